// Directories found once per night: the same names as a fresh lookup, kept
// only while a scope lives, and never for the last part of a name.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/env.h"
#include "platform/path.h"
#include "support/game_builder.h"

#ifndef _WIN32

namespace murvendi {
namespace {

using testing::TempDir;
using testing::write_file;
namespace fs = testing::fs;

std::string rel(const TempDir& d, const std::string& p) {
  std::string s = p;
  std::string base = d.path().string() + "/";
  if (s.rfind(base, 0) == 0) s.erase(0, base.size());
  return s;
}

TEST(DirectoryCache, FindsWhatAFreshLookupFinds) {
  TempDir d;
  const auto& p = d.path();
  fs::create_directories(p / "Game" / "Data");
  fs::create_directories(p / "game");  // exact match for "game", holding nothing
  fs::create_directories(p / "GAMe" / "Data");  // sorts before "Game"
  write_file(p / "Game" / "Data" / "qxuser.DAT", "u");
  write_file(p / "GAMe" / "Data" / "QXUSER.DAT", "U");
  const std::string b = p.string() + "\\";
  const std::string names[] = {
      b + "GAME\\DATA\\QXUSER.DAT", b + "Game\\Data\\qxuser.dat", b + "game\\DATA\\QXUSER.DAT",
      b + "GAME\\DATA\\", b + "NONE\\DATA\\QXUSER.DAT", p.string() + "/GAME/DATA/QXUSER.DAT",
  };
  std::vector<std::string> fresh;
  for (const std::string& n : names) fresh.push_back(rel(d, resolve_posix_path(n)));
  EXPECT_EQ(fresh[0], "GAMe/Data/QXUSER.DAT");
  EXPECT_EQ(fresh[2], "game/DATA/QXUSER.DAT");
  EXPECT_EQ(fresh[4], "NONE/DATA/QXUSER.DAT");

  DirectoryCacheScope scope;
  for (int round = 0; round < 2; ++round) {  // filling the memory, then from it
    for (std::size_t i = 0; i < std::size(names); ++i) {
      EXPECT_EQ(rel(d, resolve_posix_path(names[i])), fresh[i]) << names[i] << " round " << round;
    }
  }
}

TEST(DirectoryCache, RemembersDirectoriesUntilTheOutermostScopeEnds) {
  TempDir d;
  const auto& p = d.path();
  fs::create_directories(p / "Game");
  write_file(p / "Game" / "QXUSER.DAT", "u");
  const std::string name = p.string() + "\\GAME\\QXUSER.DAT";
  {
    DirectoryCacheScope outer;
    EXPECT_EQ(rel(d, resolve_posix_path(name)), "Game/QXUSER.DAT");
    {
      DirectoryCacheScope inner;
      EXPECT_EQ(rel(d, resolve_posix_path(name)), "Game/QXUSER.DAT");
    }
    // An empty exact "GAME" would win a fresh lookup; within the scope the
    // directory found first stays.
    fs::create_directories(p / "GAME");
    EXPECT_EQ(rel(d, resolve_posix_path(name)), "Game/QXUSER.DAT");
  }
  EXPECT_EQ(rel(d, resolve_posix_path(name)), "GAME/QXUSER.DAT");
}

TEST(DirectoryCache, LooksUpTheLastPartEveryTime) {
  TempDir d;
  const auto& p = d.path();
  fs::create_directories(p / "Logs");
  const std::string name = p.string() + "\\LOGS\\MURVENDI.LOG";
  DirectoryCacheScope scope;
  EXPECT_EQ(rel(d, resolve_posix_path(name)), "Logs/MURVENDI.LOG");  // not there: as given
  write_file(p / "Logs" / "murvendi.log", "");
  EXPECT_EQ(rel(d, resolve_posix_path(name)), "Logs/murvendi.log");
  EXPECT_TRUE(Env::Default()->exists(name));
}

// Names that share their directories, and names that only look alike (one
// from the root, one from the working directory), each find their own.
TEST(DirectoryCache, EachWayOfDirectoriesFindsItsOwn) {
  TempDir d;
  const auto& p = d.path();
  fs::create_directories(p / "Game");
  write_file(p / "Game" / "qxuser.dat", "u");
  write_file(p / "Game" / "QXSHIP.DAT", "s");
  const std::string b = p.string() + "\\GAME\\";
  DirectoryCacheScope scope;
  EXPECT_EQ(rel(d, resolve_posix_path(b + "QXUSER.DAT")), "Game/qxuser.dat");
  EXPECT_EQ(rel(d, resolve_posix_path(b + "QXSHIP.DAT")), "Game/QXSHIP.DAT");
  EXPECT_EQ(rel(d, resolve_posix_path(b + "QXSECT.DAT")), "Game/QXSECT.DAT");
  EXPECT_EQ(rel(d, resolve_posix_path(b)), "Game/");
  EXPECT_EQ(resolve_posix_path("\\MURVENDI-NONE.DAT"), "/MURVENDI-NONE.DAT");
  EXPECT_EQ(resolve_posix_path("MURVENDI-NONE.DAT"), "MURVENDI-NONE.DAT");
  EXPECT_EQ(resolve_posix_path("\\"), "/");
}

// Makes an exact "GAME" beside the game's "game" at the night's first look
// at the sectors, after the start-up checks have found the game.
class DirectoryMaker : public EnvWrapper {
 public:
  DirectoryMaker(Env* target, fs::path dir) : EnvWrapper(target), dir_(std::move(dir)) {}
  int open(const std::string& name, OpenMode mode, std::unique_ptr<File>* out) override {
    if (!made_ && name.size() >= 10 && name.compare(name.size() - 10, 10, "QXSECT.DAT") == 0) {
      fs::create_directories(dir_);
      made_ = true;
    }
    return EnvWrapper::open(name, mode, out);
  }
  bool made() const { return made_; }

 private:
  fs::path dir_;
  bool made_ = false;
};

TEST(DirectoryCache, ANightFindsItsDirectoriesOnce) {
  TempDir root;
  testing::Game g = testing::basic_game();
  g.user(1);  // a record past record 0 in every file the night scans
  g.ship(1);
  g.planet(1);
  testing::write_game(testing::game_dir(root.path()), g);
  // The game's file as the night names it: the configuration reader
  // upper-cases the game directory.
  std::string qx = root.path().string() + "\\GAME\\QXCFIG.DAT";
  for (char& c : qx) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  ASSERT_TRUE(Env::Default()->exists(qx));
  ScratchEnv scratch;
  DirectoryMaker env(&scratch, root.path() / "GAME");
  testing::NightSetup setup;
  setup.args = {"!"};
  setup.seed = 7;
  testing::NightResult r = testing::run_night_on(root.path(), setup, scratch, env);
  ASSERT_TRUE(env.made());
  // A fresh lookup would now take the empty exact "GAME" and miss the files.
  EXPECT_EQ(r.exit_code, 0);
  ASSERT_GE(r.log.size(), 2u);
  EXPECT_EQ(r.log[r.log.size() - 2], "...done.");
  // The night's memory ends with the night.
  EXPECT_FALSE(Env::Default()->exists(qx));
}

}  // namespace
}  // namespace murvendi

#endif
