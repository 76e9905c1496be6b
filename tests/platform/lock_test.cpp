// The game directory's lock: exclusive between any two holders, on a file
// that could be opened for writing or only for reading, touching no byte of
// the file and leaving no file behind, kept while other descriptors of the
// file come and go, and dropped with its holder, however that ends.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/env.h"
#include "platform/errors.h"
#include "support/game_builder.h"

#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace murvendi {
namespace {

using testing::TempDir;
namespace fs = testing::fs;

struct Locked {
  TempDir dir;
  fs::path file = dir.path() / "QXCFIG.DAT";
  Locked() { testing::write_file(file, "the game's configuration"); }
  int lock(std::unique_ptr<FileLock>* out) { return Env::Default()->lock(file.string(), out); }
};

TEST(GameLock, ExcludesEveryOtherLockUntilReleased) {
  Locked l;
  std::unique_ptr<FileLock> first, second;
  ASSERT_EQ(l.lock(&first), 0);
  ASSERT_TRUE(first);
  EXPECT_EQ(l.lock(&second), E_LOCK_HELD);
  EXPECT_FALSE(second);
  first.reset();
  EXPECT_EQ(l.lock(&second), 0);
}

// A holder that could only read the file and one that could write it
// exclude each other, either way round.
TEST(GameLock, AReadOnlyFileIsLockedAndExcludesAWritableOne) {
  for (bool read_only_first : {true, false}) {
    Locked l;
    const fs::perms ro = fs::perms::owner_read | fs::perms::group_read;
    const fs::perms rw = ro | fs::perms::owner_write;
    std::unique_ptr<FileLock> first, second;
    fs::permissions(l.file, read_only_first ? ro : rw);
    ASSERT_EQ(l.lock(&first), 0) << read_only_first;
    fs::permissions(l.file, read_only_first ? rw : ro);
    EXPECT_EQ(l.lock(&second), E_LOCK_HELD) << read_only_first;
    fs::permissions(l.file, rw);
  }
}

// The tools hold the lock shared, a night exclusively: tools read along
// with each other; a night that finds only tools keeps its place and gets
// the game once they have gone, and while it waits it turns away another
// night and (where the system can tell) new tools. Whether the file could
// be written or only read by either holder makes no difference.
TEST(GameLock, ToolsShareItAndANightWaitsForThemInItsPlace) {
  const fs::perms ro = fs::perms::owner_read | fs::perms::group_read;
  const fs::perms rw = ro | fs::perms::owner_write;
  for (bool tool_read_only : {false, true}) {
    for (bool night_read_only : {false, true}) {
      SCOPED_TRACE(std::string("tool ") + (tool_read_only ? "ro" : "rw") + ", night " +
                   (night_read_only ? "ro" : "rw"));
      Locked l;
      Env& env = *Env::Default();
      std::unique_ptr<FileLock> tool, tool2, night, other, late;
      fs::permissions(l.file, tool_read_only ? ro : rw);
      ASSERT_EQ(env.lock_shared(l.file.string(), &tool), 0);
      ASSERT_EQ(env.lock_shared(l.file.string(), &tool2), 0);
      fs::permissions(l.file, night_read_only ? ro : rw);
      ASSERT_EQ(l.lock(&night), E_LOCK_SHARED);
      ASSERT_TRUE(night);
      EXPECT_EQ(night->retry(), E_LOCK_SHARED);
      EXPECT_EQ(l.lock(&other), E_LOCK_HELD) << "a waiting night is a night";
      EXPECT_FALSE(other);
#ifndef _WIN32
      EXPECT_EQ(env.lock_shared(l.file.string(), &late), E_LOCK_HELD) << "a new tool waits behind the night";
#endif
      tool.reset();
      EXPECT_EQ(night->retry(), E_LOCK_SHARED) << "one tool still reads";
      tool2.reset();
      EXPECT_EQ(night->retry(), 0);
      EXPECT_EQ(night->retry(), 0);
      EXPECT_EQ(env.lock_shared(l.file.string(), &late), E_LOCK_HELD);
      EXPECT_EQ(l.lock(&other), E_LOCK_HELD);
      night.reset();
      EXPECT_EQ(env.lock_shared(l.file.string(), &late), 0);
      fs::permissions(l.file, rw);
    }
  }
}

TEST(GameLock, TouchesNoByteLeavesNoFileAndStaysWhileTheFileIsOpenedAndClosed) {
  Locked l;
  auto listing = [&] {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(l.dir.path())) names.push_back(e.path().filename().string());
    return names;
  };
  const std::vector<std::string> before = listing();
  std::unique_ptr<FileLock> held, other;
  ASSERT_EQ(l.lock(&held), 0);
  // The night opens and closes the file many times while it holds the lock.
  for (OpenMode mode : {OpenMode::ReadOnly, OpenMode::Update, OpenMode::ReadOnly}) {
    std::unique_ptr<File> f;
    ASSERT_EQ(Env::Default()->open(l.file.string(), mode, &f), 0);
    char buf[64];
    std::size_t got = 0;
    EXPECT_EQ(f->read_at(0, buf, sizeof buf, &got), 0) << "the lock keeps no reader out";
    EXPECT_EQ(std::string(buf, got), "the game's configuration");
    EXPECT_EQ(f->close(), 0);
  }
  EXPECT_EQ(l.lock(&other), E_LOCK_HELD);
  EXPECT_EQ(listing(), before);
  held.reset();
  EXPECT_EQ(listing(), before);
  EXPECT_EQ(testing::read_file(l.file), "the game's configuration");
}

TEST(GameLock, WhatCannotBeLockedSaysWhy) {
  TempDir dir;
  std::unique_ptr<FileLock> out;
  EXPECT_EQ(Env::Default()->lock((dir.path() / "NONE.DAT").string(), &out), E_FILE_NOT_FOUND);
  EXPECT_EQ(Env::Default()->lock((dir.path() / "NO" / "NONE.DAT").string(), &out), E_PATH_NOT_FOUND);
  EXPECT_EQ(Env::Default()->lock(dir.path().string(), &out), E_ACCESS_DENIED) << "a directory";
  EXPECT_FALSE(out);
}

#ifndef _WIN32
// The operating system drops the lock of a killed process: there is no
// stale lock for an operator to clean up.
TEST(GameLock, IsDroppedWhenItsHolderIsKilled) {
  Locked l;
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    std::unique_ptr<FileLock> held;
    char ok = l.lock(&held) == 0 ? 'y' : 'n';
    if (::write(ready[1], &ok, 1) != 1) ::_exit(1);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char ok = 0;
  ASSERT_EQ(::read(ready[0], &ok, 1), 1);
  ::close(ready[0]);
  EXPECT_EQ(ok, 'y');
  std::unique_ptr<FileLock> mine;
  EXPECT_EQ(l.lock(&mine), E_LOCK_HELD) << "held by the child";
  ::kill(pid, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_EQ(l.lock(&mine), 0);
}
#endif

}  // namespace
}  // namespace murvendi
