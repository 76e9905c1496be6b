// The tools read the real game only while they hold its lock: a night that
// holds it makes them wait a little, then give up with the nightly
// program's own line.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "platform/env.h"
#include "platform/errors.h"
#include "rehearsal/scratch_game.h"
#include "support/game_builder.h"

namespace murvendi::tools {
namespace {

TEST(ToolGameLock, WaitsForTheNightThenGivesUpWithItsLine) {
  testing::TempDir dir;
  testing::write_file(dir.path() / "QXCFIG.DAT", "cfg");
  std::unique_ptr<FileLock> night;
  ASSERT_EQ(Env::Default()->lock((dir.path() / "QXCFIG.DAT").string(), &night), 0);
  try {
    hold_game(dir.path(), 300);
    ADD_FAILURE() << "read a game that a night holds";
  } catch (const ToolError& e) {
    EXPECT_EQ(e.message, "ERROR: Another run holds the game in " + dir.path().string() + "!");
  }
  // A night that ends while the tool waits lets it in.
  std::thread ends([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    night.reset();
  });
  std::unique_ptr<FileLock> held = hold_game(dir.path(), 5000);
  ends.join();
  EXPECT_TRUE(held);
  // Tools read along; a night finds only tools, and waits its turn.
  EXPECT_TRUE(hold_game(dir.path(), 0));
  std::unique_ptr<FileLock> other;
  EXPECT_EQ(Env::Default()->lock((dir.path() / "QXCFIG.DAT").string(), &other), E_LOCK_SHARED);
}

TEST(ToolGameLock, AWritingToolWaitsForToolsAndNightsAlike) {
  testing::TempDir dir;
  testing::write_file(dir.path() / "QXCFIG.DAT", "cfg");
  std::unique_ptr<FileLock> reader = hold_game(dir.path(), 0);
  ASSERT_TRUE(reader);
  EXPECT_THROW(hold_game_alone(dir.path(), 200), ToolError);
  std::thread ends([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    reader.reset();
  });
  std::unique_ptr<FileLock> alone = hold_game_alone(dir.path(), 5000);
  ends.join();
  ASSERT_TRUE(alone);
  EXPECT_THROW(hold_game(dir.path(), 0), ToolError) << "no tool reads a game that is being written";
}

TEST(ToolGameLock, NothingToLockWhereThereIsNoGame) {
  testing::TempDir dir;
  EXPECT_FALSE(hold_game(dir.path(), 0));
}

}  // namespace
}  // namespace murvendi::tools
