// Names beside the program, and the program's DOS-style names on this file
// system: backslashes, and directories and files found whatever their case.

#include "platform/path.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/env.h"
#include "support/game_builder.h"

namespace murvendi {
namespace {

using testing::read_file;
using testing::TempDir;
using testing::write_file;

TEST(Path, NameBesideProgram) {
  struct {
    const char* program;
    const char* ext;
    const char* name;
  } cases[] = {
      {"C:\\DOORS\\MURVENDI.EXE", "CFG", "C:\\DOORS\\MURVENDI.CFG"},
      {"C:\\DOORS\\MURVENDI.EXE", "LOG", "C:\\DOORS\\MURVENDI.LOG"},
      {"/opt/bin/murvendi", "CFG", "/opt/bin/murvendi.CFG"},
      {"/opt/v1.2/murvendi", "CFG", "/opt/v1.2/murvendi.CFG"},   // a dot in a directory is no extension
      {"/opt/v1.23/murvendi", "CFG", "/opt/v1.23/murvendi.CFG"},
      {"C:\\V1.EXE\\MURV", "LOG", "C:\\V1.EXE\\MURV.LOG"},
      {"/opt/bin/MURVENDI.EXE", "", "/opt/bin/MURVENDI."},       // the empty extension of "."
      {"/opt/bin/murvendi", "", "/opt/bin/murvendi."},
      {"/opt/bin/MURVENDI.EXE", "INI", "/opt/bin/MURVENDI.INI"},
      {"/opt/bin/murvendi.x", "CFG", "/opt/bin/murvendi.x.CFG"},  // only a three-character extension
      {"/opt/bin/a.exe", "CFG", "/opt/bin/a.CFG"},
      {"MURVENDI.EXE", "CFG", "MURVENDI.CFG"},
  };
  for (const auto& c : cases) EXPECT_EQ(name_beside_program(c.program, c.ext), c.name) << c.program;
}

TEST(Path, Iequals) {
  EXPECT_TRUE(iequals("QxSect.Dat", "QXSECT.DAT"));
  EXPECT_FALSE(iequals("QXSECT.DAT", "QXSECT.DA"));
  EXPECT_FALSE(iequals("\xE4", "\xC4"));  // only ASCII letters fold
}

#ifndef _WIN32
std::string rel(const TempDir& d, const std::string& p) {
  std::string s = p;
  std::string base = d.path().string() + "/";
  if (s.rfind(base, 0) == 0) s.erase(0, base.size());
  return s;
}

TEST(Path, CaseInsensitiveLookup) {
  TempDir d;
  const auto& p = d.path();
  testing::fs::create_directories(p / "Game" / "Data");
  testing::fs::create_directories(p / "game");  // exact match for "game"
  write_file(p / "Game" / "Data" / "qxsect.dat", "s");
  write_file(p / "Game" / "Data" / "QxSect.Dat", "S");
  write_file(p / "Game" / "Data" / "qxuser.DAT", "u");
  write_file(p / "Game" / "Data" / "QXPLAN.DAT", "p");
  write_file(p / "Game" / "Data" / "QxPlan.dat", "q");
  const std::string b = p.string() + "\\";
  struct {
    std::string name, found;
  } cases[] = {
      {b + "GAME\\DATA\\QXUSER.DAT", "Game/Data/qxuser.DAT"},
      {b + "Game\\Data\\qxuser.dat", "Game/Data/qxuser.DAT"},
      {b + "game\\DATA\\QXUSER.DAT", "game/DATA/QXUSER.DAT"},  // the exact "game" wins and holds nothing
      {b + "GAME\\DATA\\QXPLAN.DAT", "Game/Data/QXPLAN.DAT"},  // exact file name wins
      {b + "GAME\\DATA\\qxplan.DAT", "Game/Data/QXPLAN.DAT"},  // first in byte order
      {b + "GAME\\DATA\\QXSECT.DAT", "Game/Data/QxSect.Dat"},  // "Q" sorts before "q"
      {b + "GAME\\DATA\\NEW.LOG", "Game/Data/NEW.LOG"},        // a missing file keeps its name
      {b + "GAME\\DATA\\", "Game/Data/"},
      {p.string() + "/GAME/DATA/QXUSER.DAT", "Game/Data/qxuser.DAT"},
  };
  for (const auto& c : cases) EXPECT_EQ(rel(d, resolve_posix_path(c.name)), c.found) << c.name;
}

TEST(Path, OpenFindsAndCreatesByTheSameRule) {
  TempDir d;
  testing::fs::create_directories(d.path() / "Logs");
  write_file(d.path() / "Logs" / "qxgame.log", "old\r\n");
  Env& env = *Env::Default();
  const std::string b = d.path().string() + "\\LOGS\\";
  EXPECT_TRUE(env.exists(b + "QXGAME.LOG"));
  EXPECT_FALSE(env.exists(b + "MURVENDI.LOG"));

  std::unique_ptr<File> f;
  ASSERT_EQ(env.open(b + "QXGAME.LOG", OpenMode::Update, &f), 0);
  ASSERT_EQ(f->write_at(5, "new\r\n", 5), 0);
  ASSERT_EQ(f->close(), 0);
  EXPECT_EQ(read_file(d.path() / "Logs" / "qxgame.log"), "old\r\nnew\r\n");

  // A created file keeps the name it was given, in the directory found.
  ASSERT_EQ(env.open(b + "MurvENDI.LOG", OpenMode::Create, &f), 0);
  ASSERT_EQ(f->close(), 0);
  EXPECT_TRUE(testing::fs::exists(d.path() / "Logs" / "MurvENDI.LOG"));
  EXPECT_FALSE(testing::fs::exists(d.path() / "LOGS"));
  // And is found again under any case; Create keeps an existing file.
  ASSERT_EQ(env.open(b + "murvendi.log", OpenMode::Create, &f), 0);
  ASSERT_EQ(f->write_at(0, "x", 1), 0);
  ASSERT_EQ(f->close(), 0);
  EXPECT_EQ(read_file(d.path() / "Logs" / "MurvENDI.LOG"), "x");
  EXPECT_EQ(std::distance(testing::fs::directory_iterator(d.path() / "Logs"), testing::fs::directory_iterator()), 2);
}
#endif

}  // namespace
}  // namespace murvendi
