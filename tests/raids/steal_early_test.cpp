// Raids that end before anything is taken, end to end.

#include <gtest/gtest.h>

#include "support/raid_night.h"

namespace murvendi::testing {
namespace {

// Four fighters are worth 800 credits and Bob holds 199, so neither place reaches the limit. The
// log still counts both in its totals, but each size class stays at 0 and the range falls back to
// 1.
TEST(StealEarly, NoQualifyingSector) {
  RaidNight n;
  deploy(n.game, 4, 4, 2);         // 800 credits, below LOWERLIMIT 1000
  n.game.user(2).CREDITS.set(199);  // Bob in 9 with Alice and the others
  n.seed = 7;
  n.run();
  n.expect_raid_log({
      "...-Target-Sectors-Analyse:...",
      "...-TSize:TSec. 1:0, 2-3:0, 4-7:0, 8-15:0, 16-31:0, >=32:0...",
      "...-max.fighter-target: 4 f., max.credit-target: 199 c. ...",
      "...-t.fighters overall: 4 f., t.credits overall: 199 c. ...",
      "...-random-range: 1, random selected: 1...",
      "...no target-sector selected...",
  });
  n.expect_messages({}, {});
  // A raid that ends here must not raise the navigation hazard either.
  EXPECT_EQ(n.raid_changes(), std::vector<std::string>{});
}

TEST(StealEarly, NoTargetInTheSector) {
  RaidNight n;
  // This replaces the night's configuration instead of adding to it. A limit of 1 also makes the
  // weight equal to the value: 500 credits weigh 500 in the choice of sector.
  n.config = "LOWERLIMIT=1\r\n";
  n.game.user(1).LOCATION = 4;
  n.game.user(1).CREDITS.set(500);  // worth a raid at 1, but weighs 0 as a target
  // Only the sector draw needs a fitting seed; the target draw has a range of 1, since the one
  // candidate weighs 0.
  n.seed = seed_where([](Rng& r) { return draw(r, 500) <= 500; });
  Rng r{*n.seed};
  double R1 = draw(r, 500);
  n.run();
  // The value of 500 still shows in the target figures, though it gives the candidate no chance of
  // being chosen.
  n.expect_raid_log({
      "...-Target-Sectors-Analyse:...",
      "...-TSize:TSec. 1:0, 2-3:0, 4-7:0, 8-15:0, 16-31:0, >=32:1...",
      "...-max.fighter-target: 1 f., max.credit-target: 500 c. ...",
      "...-t.fighters overall: 0 f., t.credits overall: 500 c. ...",
      "...-random-range: 500, random selected: " + num(R1) + "...",
      "...target-sector: 4...",
      "...-Target-Sector-Analyse (1 targets):...",
      "...-target-values: min 500, max 500, sum 500, ave 500...",
      "...-random-range: 1, random selected: 1...",
      "...no target selected...",
  });
  n.expect_messages({}, {});
  EXPECT_EQ(n.raid_changes(), std::vector<std::string>{});
}

}  // namespace
}  // namespace murvendi::testing
