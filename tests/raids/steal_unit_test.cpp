// The raid called on its own: the clock stamps of its messages, what it
// hands over, and a file failure in the middle of it.

#include "raids/steal.h"

#include <gtest/gtest.h>

#include "base/stop.h"
#include "raids/raid_messages.h"
#include "support/direct_run.h"
#include "support/games.h"
#include "support/seeds.h"
#include "support/surveyed_run.h"
#include "text/format.h"

namespace murvendi::testing {
namespace {

// Seed 1 draws 0.87509 and 0.77345 first (support/seeds.h): the survey's
// and the target list's draw points, u x weight + 1, fall within every
// weight from 9 on, so the one target there is robbed.
constexpr std::uint32_t ROBS_THE_ONE_TARGET = 1;

std::string stamp(const PMESSDATA& m) { return m.TIME.str() + " " + m.DATE.str(); }
std::string stamp(const MESSDATA& m) { return m.TIME.str() + " " + m.DATE.str(); }

TEST(StealUnit, EachMessageReadsTheClockAnewOnlyAtItsFirstLine) {
  DirectRun u;
  u.env.tick_ms = 1000;
  u.run.cfg.LOWERLIMIT = 1000;
  Game g = raid_game();
  player(g, 2, 4, 5e6);
  u.write(g);
  u.run.rng.state = ROBS_THE_ONE_TARGET;
  std::uint16_t sector = 0;
  STEAL(u.run.game, u.run.cfg, u.run.log, u.run.rng, sector);
  Game after = u.read();
  ASSERT_EQ(after.messages.size(), 4u);
  ASSERT_EQ(after.news.size(), 2u);
  const auto& m = after.messages;
  EXPECT_FALSE(m[0].TIME.str().empty());
  EXPECT_EQ(stamp(m[1]), stamp(m[0]));
  EXPECT_NE(stamp(m[2]), stamp(m[1]));  // the report line is a message of its own
  EXPECT_EQ(stamp(m[3]), stamp(m[2]));
  EXPECT_NE(stamp(after.news[0]), stamp(m[3]));
  EXPECT_EQ(stamp(after.news[1]), stamp(after.news[0]));
}

TEST(StealUnit, CorporationCopiesShareTheStampOfTheirFirstMember) {
  DirectRun u;
  u.env.tick_ms = 1000;
  u.run.cfg.LOWERLIMIT = 1000;
  Game g = raid_game();
  planet(g, 1, 4, corporation_code(3), 0, 1, 5e6).PLANNAME.set("Vault");
  player(g, 1, 9, 0).CORP = 3;  // player 1 is a member: his copy reads the clock
  player(g, 3, 9, 0).CORP = 3;
  u.write(g);
  u.run.rng.state = ROBS_THE_ONE_TARGET;
  std::uint16_t sector = 0;
  STEAL(u.run.game, u.run.cfg, u.run.log, u.run.rng, sector);
  Game after = u.read();
  ASSERT_EQ(after.messages.size(), 10u);
  const auto& m = after.messages;
  for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(std::uint16_t{m[i].TTO}, i % 2 == 0 ? 1 : 3) << i;
  for (std::size_t i : {1u, 2u, 3u}) EXPECT_EQ(stamp(m[i]), stamp(m[0])) << i;
  EXPECT_NE(stamp(m[4]), stamp(m[3]));
  for (std::size_t i : {5u, 6u, 7u, 8u, 9u}) EXPECT_EQ(stamp(m[i]), stamp(m[4])) << i;
}

// A warning to a corporation reaches the members that the raid's survey
// noted and, of the players rewritten since, those who are members now: one
// who joined since is warned, one who left or is gone is not, as a scan of
// the player file finds them. A member in no sector is a member all the same.
TEST(StealUnit, TheWarnedMembersComeFromTheSurveyAndTheRecordsRewrittenSince) {
  Game g = raid_game();
  player(g, 1, 9, 0).CORP = 3;  // a member throughout
  player(g, 2, 9, 0).CORP = 5;  // joins since
  player(g, 3, 9, 0).CORP = 3;  // leaves since
  player(g, 4, 9, 0).CORP = 3;  // deleted since
  player(g, 5, 9, 0).CORP = 3;
  g.user(5).ACTIVE = 0;         // comes back since
  player(g, 6, 0, 0).CORP = 3;  // in no sector
  SurveyedAndScanned runs = surveyed_and_scanned(
      g,
      [](const murvendi::Game& game) {
        rewrite_record<USERDATA>(game, 2, [](USERDATA& p) { p.CORP = 3; });
        rewrite_record<USERDATA>(game, 3, [](USERDATA& p) { p.CORP = 0; });
        rewrite_record<USERDATA>(game, 4, [](USERDATA& p) { p.ACTIVE = 0; });
        rewrite_record<USERDATA>(game, 5, [](USERDATA& p) { p.ACTIVE = 1; });
      },
      [](murvendi::Night& n, const SurveyedLocations* surveyed) {
        warn_owner(n.game, n.log, corporation_code(3), 9, ReportLine{M_FEDERATION, "~5A report"}, {}, surveyed);
      });
  EXPECT_EQ(message_recipients(runs.after[0]), (std::vector<std::uint16_t>{1, 2, 5, 6, 1, 2, 5, 6, 1, 2, 5, 6}));
  EXPECT_EQ(message_recipients(runs.after[1]), message_recipients(runs.after[0]));
  EXPECT_EQ(runs.logs[0], runs.logs[1]);
}

TEST(StealUnit, HandsOverTheLootOnlyAfterATheft) {
  // Ships 4 (active, in the sector, 100 fighters), 7 (no fighters) and 9
  // (inactive): only ship 4 is robbed, and what it lost is handed over.
  DirectRun u;
  u.run.cfg.LOWERLIMIT = 1000;
  Game g = raid_game();
  ship(g, 4, 3, 100).OWNER = 2;
  ship(g, 7, 3, 0).OWNER = 2;
  ship(g, 9, 3, 50, 0).OWNER = 2;
  u.write(g);
  u.run.rng.state = ROBS_THE_ONE_TARGET;
  std::uint16_t sector = 0;
  Loot loot = STEAL(u.run.game, u.run.cfg, u.run.log, u.run.rng, sector);
  Game after = u.read();
  std::int32_t left = after.ships[4].FIGHTERS;
  EXPECT_EQ(sector, 3);
  EXPECT_EQ(loot.STEAL_MURVENDI, "Kzar Tolvak");
  EXPECT_EQ(loot.STEAL_TYPE, T_SHPFI);
  EXPECT_EQ(loot.STEAL_AMOUNT, 100 - left);
  EXPECT_EQ(std::int32_t{after.ships[7].FIGHTERS}, 0);
  EXPECT_EQ(std::int32_t{after.ships[9].FIGHTERS}, 50);

  for (bool sector_found : {false, true}) {
    DirectRun v;
    v.run.cfg.LOWERLIMIT = sector_found ? 1 : 1000;
    Game h = raid_game();
    player(h, 1, 5, 600);  // worth a raid at 1, too little to be drawn as a target
    v.write(h);
    v.run.rng.state = ROBS_THE_ONE_TARGET;  // the sector, when it is worth a raid
    std::uint16_t sector = 9999;
    Loot none = STEAL(v.run.game, v.run.cfg, v.run.log, v.run.rng, sector);
    EXPECT_EQ(v.log().back(), sector_found ? "...no target selected..." : "...no target-sector selected...");
    EXPECT_EQ(sector, sector_found ? 5 : 0);
    EXPECT_EQ(none.STEAL_MURVENDI, "");
    EXPECT_EQ(none.STEAL_TYPE, T_NONE);
    EXPECT_EQ(none.STEAL_AMOUNT, 0.0);
  }
}

TEST(StealUnit, ASharePastTheWholeTakesNoMoreThanIsHeld) {
  // Rates of 100 with a spread of 100: shares from 0.5 to 1.5.
  for (bool credits : {false, true}) {
    DirectRun u;
    u.run.cfg.LOWERLIMIT = 1000;
    u.run.cfg.FIGHTERRATELOW = u.run.cfg.FIGHTERRATEHIGH = u.run.cfg.FIGHTERRATERAND = 100;
    u.run.cfg.CREDITRATELOW = u.run.cfg.CREDITRATEHIGH = u.run.cfg.CREDITRATERAND = 100;
    Game g = raid_game();
    if (credits) {
      player(g, 2, 4, 5000.5);
    } else {
      deploy(g, 4, 25, 2);
    }
    u.write(g);
    // Weights of 5: a draw point u x 5 + 1 within them takes u up to 0.8;
    // then the thief, and a share above 1 takes u above 0.5.
    u.run.rng.state = seed_where([](Rng& r) {
      bool hit = r.uniform() <= 0.8 && r.uniform() <= 0.8;
      r.below(1);
      return hit && r.uniform() > 0.5;
    });
    std::uint16_t sector = 0;
  Loot loot = STEAL(u.run.game, u.run.cfg, u.run.log, u.run.rng, sector);
    Game after = u.read();
    if (credits) {
      EXPECT_EQ(after.users[2].CREDITS.get(), 0.5);
      EXPECT_EQ(loot.STEAL_AMOUNT, 5000);
    } else {
      EXPECT_EQ(std::int32_t{after.sectors[4].FIGHTERS}, 0);
      EXPECT_EQ(loot.STEAL_AMOUNT, 25);
    }
  }
}

TEST(StealUnit, AShipTotalBeyondThirtyTwoBitsIsWrittenWhole) {
  DirectRun u;
  u.run.cfg.LOWERLIMIT = 1000;
  Game g = raid_game();
  for (std::size_t n = 1; n <= 4; ++n) ship(g, n, 2, 2000000000).OWNER = 3;
  u.write(g);
  // 8e9 fighters: weight 1.6e9 for the sector and the pool.
  u.run.rng.state = ROBS_THE_ONE_TARGET;
  std::uint16_t sector = 0;
  Loot loot = STEAL(u.run.game, u.run.cfg, u.run.log, u.run.rng, sector);
  Game after = u.read();
  double T = 0;
  for (std::size_t n = 1; n <= 4; ++n) T += 2000000000.0 - after.ships[n].FIGHTERS;
  EXPECT_GT(T, 2147483647.0);
  EXPECT_EQ(loot.STEAL_AMOUNT, T);
  ASSERT_EQ(after.news.size(), 2u);
  EXPECT_EQ(after.news[1].MESSAGE.str(), "~EI found " + whole_number(T) + " abandoned fighters on some ships...");
  EXPECT_EQ(u.log()[3], "...-t.fighters overall: 8000000000 f., t.credits overall: 0 c. ...");
}

// The nth operation (from 1) of its kind that touched file, as the
// journal numbers it.
std::uint64_t nth_on(const FaultEnv& f, FileOp op, const char* file, int which) {
  for (const OpRecord& r : f.journal()) {
    if (r.op == op && r.name.find(file) != std::string::npos && --which == 0) return r.nth;
  }
  return 0;
}

TEST(StealUnit, AFailedRewriteEndsTheRaidAndKeepsWhatWasWritten) {
  Game g = raid_game();
  ship(g, 2, 3, 100).OWNER = 2;
  ship(g, 5, 3, 300).OWNER = 4;
  std::uint32_t seed = ROBS_THE_ONE_TARGET;
  std::uint64_t second_ship_write = 0;
  {
    DirectRun dry;
    dry.run.cfg.LOWERLIMIT = 1000;
    dry.faults.keep_journal = true;
    dry.write(g);
    dry.run.rng.state = seed;
    std::uint16_t sector = 0;
    STEAL(dry.run.game, dry.run.cfg, dry.run.log, dry.run.rng, sector);
    second_ship_write = nth_on(dry.faults, FileOp::Write, QXSHIP_DAT, 2);
    ASSERT_NE(second_ship_write, 0u);
  }
  DirectRun u;
  u.run.cfg.LOWERLIMIT = 1000;
  u.write(g);
  u.run.rng.state = seed;
  u.faults.fail(FileOp::Write, second_ship_write, E_WRITE_FAILED);
  std::uint16_t sector = 0;
  try {
    STEAL(u.run.game, u.run.cfg, u.run.log, u.run.rng, sector);
    FAIL() << "no error";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number, E_WRITE_FAILED);
  }
  Game after = u.read();
  EXPECT_LT(std::int32_t{after.ships[2].FIGHTERS}, 100);  // the first ship stays robbed
  EXPECT_EQ(std::int32_t{after.ships[5].FIGHTERS}, 300);
  EXPECT_EQ(int{after.sectors[3].NAVHAZ}, 7);
  EXPECT_EQ(after.messages.size(), 4u);  // the first owner's warning only
  EXPECT_TRUE(after.news.empty());
  EXPECT_EQ(sector, 3) << "the sector drawn is known of a raid that stopped";
}

}  // namespace
}  // namespace murvendi::testing
