// OpenMode::ReuseEmpty: the one way the night writes into a file that was
// there before it, the empty journal an earlier night left; anything else
// at the name is refused, and a missing name says so.

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <memory>
#include <string>

#include "platform/env.h"
#include "platform/errors.h"
#include "support/game_builder.h"

namespace murvendi {
namespace {

using testing::TempDir;
using testing::read_file;
using testing::write_file;
namespace fs = testing::fs;

std::string dir_name(const fs::path& p) { return p.string() + "\\"; }

// The file is stored in upper case and asked for in lower case, so the open has to find the
// existing one by the program's case rule; the bytes are then read back under the stored name.
TEST(ReuseEmpty, TakesAnEmptyFileOfOneNameForWriting) {
  TempDir dir;
  write_file(dir.path() / "MURVENDI.JNL", "");
  std::unique_ptr<File> f;
  ASSERT_EQ(Env::Default()->open(dir_name(dir.path()) + "murvendi.jnl", OpenMode::ReuseEmpty, &f), 0);
  ASSERT_EQ(f->write_at(0, "journal", 7), 0);
  ASSERT_EQ(f->close(), 0);
  EXPECT_EQ(read_file(dir.path() / "MURVENDI.JNL"), "journal");
}

TEST(ReuseEmpty, RefusesAnythingElseAtTheNameAndLeavesItAlone) {
  TempDir dir;
  const std::string d = dir_name(dir.path());
  write_file(dir.path() / "FULL.JNL", "x");
  fs::create_directories(dir.path() / "DIR.JNL");
  write_file(dir.path() / "TWICE.JNL", "");
  // Both names lead to one empty file, so a test of size alone would accept TWICE.JNL; its link
  // count of 2 is what sets it apart.
  fs::create_hard_link(dir.path() / "TWICE.JNL", dir.path() / "OTHER.NAM");
  struct Case {
    std::string name;
    int error;
  };
  std::vector<Case> cases = {
      {d + "NONE.JNL", E_FILE_NOT_FOUND},
      {d + "NO\\NONE.JNL", E_PATH_NOT_FOUND},
      {d + "FULL.JNL", E_ACCESS_DENIED},
      {d + "DIR.JNL", E_ACCESS_DENIED},
      {d + "TWICE.JNL", E_ACCESS_DENIED},
  };
#ifndef _WIN32
  write_file(dir.path() / "TARGET", "");
  fs::create_symlink(dir.path() / "TARGET", dir.path() / "LINK.JNL");
  // The target NOWHERE is not made here, so an open that followed the link and created its target
  // would leave a file for the check at the end to find.
  fs::create_symlink(dir.path() / "NOWHERE", dir.path() / "DANGLING.JNL");
  // An ordinary blocking open of a FIFO for writing alone waits for a reader, and none comes here,
  // so the refusal must arrive without that wait.
  ASSERT_EQ(::mkfifo((dir.path() / "FIFO.JNL").c_str(), 0600), 0);
  write_file(dir.path() / "LOCKED.JNL", "");
  fs::permissions(dir.path() / "LOCKED.JNL", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  cases.push_back({d + "LINK.JNL", E_ACCESS_DENIED});
  cases.push_back({d + "DANGLING.JNL", E_ACCESS_DENIED});
  cases.push_back({d + "FIFO.JNL", E_ACCESS_DENIED});
  cases.push_back({d + "LOCKED.JNL", E_ACCESS_DENIED});
#endif
  for (const Case& c : cases) {
    std::unique_ptr<File> f;
    EXPECT_EQ(Env::Default()->open(c.name, OpenMode::ReuseEmpty, &f), c.error) << c.name;
    EXPECT_FALSE(f) << c.name;
  }
  // An open that truncated first and refused afterwards would give the right error and still lose
  // this byte.
  EXPECT_EQ(read_file(dir.path() / "FULL.JNL"), "x");
  EXPECT_TRUE(fs::is_directory(dir.path() / "DIR.JNL"));
#ifndef _WIN32
  EXPECT_FALSE(fs::exists(dir.path() / "NOWHERE")) << "a link is never followed";
  EXPECT_TRUE(fs::is_symlink(dir.path() / "LINK.JNL"));
#endif
}

}  // namespace
}  // namespace murvendi
