/*
 * Runs SELECT_MURVENDI on small games written to disk and checks what it leaves behind: the
 * returned name, the log lines and the game files. The tests change basic_game in memory, write it
 * and then make the call. The survey of the records comes first and logs how many are active, a
 * LOCATION of 0 counting as inactive. Random picks follow only if a ship is active, and a reward
 * only if a pick succeeds and the last argument is true.
 */
#include "targets/thief.h"

#include <gtest/gtest.h>

#include "base/stop.h"
#include "support/direct_run.h"
#include "support/games.h"
#include "support/seeds.h"

namespace murvendi::testing {
namespace {

std::int32_t corbomite(const Game& g, std::size_t n) { return g.murvs[n].CORBOMITE; }

TEST(SelectMurvendi, AllInactiveGivesTheFallbackWithoutADraw) {
  DirectRun u;
  Game g = basic_game();
  // Records 2 and 3 below get a name but no LOCATION, and the log counts them as inactive along
  // with record 1: a name does not make a ship active.
  g.murv(1).LOCATION = 0;
  g.murv(2).MURVNAME.set("Idle One");
  g.murv(3).MURVNAME.set("Idle Two");
  u.write(g);
  auto before = snapshot_files(u.game());
  std::uint32_t state = u.run.rng.state;

  EXPECT_EQ(SELECT_MURVENDI(u.run.game, u.run.cfg, u.run.log, u.run.rng, true), "Zeckach Shaudchuath");
  EXPECT_EQ(u.run.rng.state, state);
  EXPECT_EQ(u.log(), (std::vector<std::string>{"...-Murvendi-Analyse: 0 aktive, 3 inactiv..."}));
  EXPECT_EQ(snapshot_files(u.game()), before);
}

// The cap applies to the sum, not to the reward: 965 + 34 stays at 999, 966 + 34 just reaches
// 1000, and a ship holding 1500 drops to 1000. A reward of 0 still gets its log line.
TEST(SelectMurvendi, RewardIsAddedAndCappedAtOneThousand) {
  struct Case {
    std::int32_t held;
    std::uint16_t reward;
    std::int32_t after;
  };
  // A negative count, which the game never writes, gets the reward added as
  // it stands.
  for (Case c : {Case{0, 34, 34}, Case{990, 34, 1000}, Case{1500, 34, 1000}, Case{1000, 0, 1000},
                 Case{700, 0, 700}, Case{966, 34, 1000}, Case{965, 34, 999}, Case{-50, 34, -16},
                 Case{-10, 1000, 990}, Case{-2147483647 - 1, 34, -2147483614}}) {
    DirectRun u;
    u.run.cfg.MURVREWARDCORB = c.reward;
    Game g = basic_game();
    g.murv(1).CORBOMITE = c.held;
    g.murv(2).MURVNAME.set("Resting");  // inactive, counted only
    u.write(g);

    EXPECT_EQ(SELECT_MURVENDI(u.run.game, u.run.cfg, u.run.log, u.run.rng, true), "Kzar Tolvak");
    Game after = u.read();
    EXPECT_EQ(corbomite(after, 1), c.after) << c.held << " + " << c.reward;
    // With the expected count put into the game as written, no differing field may remain, so
    // CORBOMITE of record 1 is the only thing the call changed.
    g.murvs[1].CORBOMITE = c.after;
    EXPECT_EQ(changed_fields(g, after).size(), 0u);
    EXPECT_EQ(u.log(), (std::vector<std::string>{
                           "...-Murvendi-Analyse: 1 aktive, 1 inactiv...",
                           "...rewarding Kzar Tolvak with extra corbomite (now: " + std::to_string(c.after) + ")...",
                       }));
  }
}

TEST(SelectMurvendi, WithoutRewardTheFileIsNeverWritten) {
  DirectRun u;
  Game g = basic_game();
  g.murv(1).CORBOMITE = 5;
  u.write(g);
  auto before = snapshot_files(u.game());
  EXPECT_EQ(SELECT_MURVENDI(u.run.game, u.run.cfg, u.run.log, u.run.rng, false), "Kzar Tolvak");
  EXPECT_EQ(snapshot_files(u.game()), before);
  EXPECT_EQ(u.log(), (std::vector<std::string>{"...-Murvendi-Analyse: 1 aktive, 0 inactiv..."}));
}

TEST(SelectMurvendi, AnEmptyNameIsReturnedAsIs) {
  DirectRun u;
  Game g = basic_game();
  g.murv(1).MURVNAME.set("");
  u.write(g);
  // The empty name belongs to an active ship that was picked and rewarded, so it must not be taken
  // for a failed search and replaced by the fallback.
  EXPECT_EQ(SELECT_MURVENDI(u.run.game, u.run.cfg, u.run.log, u.run.rng, true), "");
  EXPECT_EQ(u.log().back(), "...rewarding  with extra corbomite (now: 34)...");
}

TEST(SelectMurvendi, TheStoredNameOfTwentyFiveCharactersIsKept) {
  DirectRun u;
  Game g = basic_game();
  g.murv(1).MURVNAME.set("Abcdefghijklmnopqrstuvwxy");
  u.write(g);
  EXPECT_EQ(SELECT_MURVENDI(u.run.game, u.run.cfg, u.run.log, u.run.rng, false), "Abcdefghijklmnopqrstuvwxy");
}

// Replays the thief's draws: at most 255 picks from 1..1000, looking for
// the one active ship, 500.
bool finds_ship_500(Rng& r) {
  for (int i = 0; i < 255; ++i) {
    // Must use up draws just as SELECT_MURVENDI does, one a pick and none after the hit, or the
    // seeds chosen with it no longer lead to a hit and a miss.
    if (1 + r.below(1000) == 500) return true;
  }
  return false;
}

TEST(SelectMurvendi, AfterTwoHundredFiftyFiveMissesTheFallbackAndNoReward) {
  // One active ship among 1000: the 255 draws miss it about three times in four.
  std::uint32_t hit = seed_where(finds_ship_500);
  std::uint32_t miss = seed_where([](Rng& r) { return !finds_ship_500(r); });
  for (std::uint32_t seed : {hit, miss}) {
    DirectRun u;
    Game g = basic_game();
    g.murv(1).LOCATION = 0;
    // Touching record 1000 stretches the file to that number, which gives the picks their range of
    // 1..1000.
    g.murv(1000).LOCATION = 0;
    g.murv(500).LOCATION = 7;
    g.murv(500).MURVNAME.set("Needle");
    u.write(g);
    u.run.rng.state = seed;
    std::string name = SELECT_MURVENDI(u.run.game, u.run.cfg, u.run.log, u.run.rng, true);
    Game after = u.read();
    if (seed == hit) {
      EXPECT_EQ(name, "Needle");
      EXPECT_EQ(corbomite(after, 500), 34);
      EXPECT_EQ(u.log().size(), 2u);
    } else {
      EXPECT_EQ(name, "Zeckach Shaudchuath");
      EXPECT_EQ(corbomite(after, 500), 0);
      // The survey did count the active ship, so here the fallback comes from the failed picks and
      // not from an empty count.
      EXPECT_EQ(u.log(), (std::vector<std::string>{"...-Murvendi-Analyse: 1 aktive, 999 inactiv..."}));
    }
  }
}

TEST(SelectMurvendi, AFileOfRecordZeroAloneIsAReadPastTheEnd) {
  DirectRun u;
  Game g = basic_game();
  // Only record 0 is left, which the survey skips: its first read, of record 1, already fails,
  // before the analysis line is logged.
  g.murvs.resize(1);
  u.write(g);
  try {
    SELECT_MURVENDI(u.run.game, u.run.cfg, u.run.log, u.run.rng, true);
    FAIL() << "no error";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number, E_READ_PAST_END);
  }
  EXPECT_TRUE(u.log().empty());
}

}  // namespace
}  // namespace murvendi::testing
