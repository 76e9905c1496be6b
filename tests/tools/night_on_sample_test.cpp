// A forced night on a fresh default sample game runs to its end.

#include <gtest/gtest.h>

#include "gamefiles/sample_game.h"
#include "support/game_builder.h"

namespace murvendi {
namespace {

TEST(NightOnSample, ForcedNightRunsToDone) {
  testing::TempDir root;
  testing::fs::path game = testing::game_dir(root.path());
  testing::fs::create_directories(game);
  tools::write_sample_game(game, tools::make_sample_game(tools::SampleOptions{}));

  testing::NightSetup setup;
  setup.args = {"!"};
  setup.seed = 12345;
  testing::NightResult r = testing::run_night_in(root.path(), setup);
  EXPECT_EQ(r.exit_code, 0);
  ASSERT_GE(r.log.size(), 3u);
  EXPECT_EQ(r.log[r.log.size() - 2], "...done.");
  EXPECT_EQ(r.log.back(), "");
  ASSERT_FALSE(r.console.empty());
  EXPECT_EQ(r.console.back(), "...done.");
}

}  // namespace
}  // namespace murvendi
