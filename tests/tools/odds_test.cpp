// murvendi-tool odds: tonight's chances from the nightly program's own
// survey and weighting steps.

#include <gtest/gtest.h>

#include <sstream>

#include "homeworld/desert.h"
#include "mini_json.h"
#include "night_tools_fixture.h"
#include "rehearsal/odds.h"
#include "run/config_reader.h"
#include "support/games.h"
#include "targets/weights.h"
#include "support/text_search.h"
#include "support/command_run.h"

namespace murvendi::testing {
namespace {

// The tests write a small game into a temporary directory, run compute_odds on it with a
// configuration parsed from a string, and check first the fields of the result and then the text
// printed from them. One test needs no game: it sets walk_chances beside the draws of
// weighted_walk. The last one goes through odds_command, for its exit codes and its two output
// forms. A configuration line that does not parse fails the test but does not end it, so later
// failures may only follow from that one.
Config config_of(const std::string& text) {
  Config cfg;
  ConfigProblem p = parse_config_text(text, cfg);
  EXPECT_EQ(p.line, 0) << p.message;
  return cfg;
}

std::string text_of(const tools::Odds& o) {
  std::ostringstream s;
  tools::print_odds(o, s);
  return s.str();
}

TEST(Odds, SectorsOfWeights3And5AndTheChanceOfNone) {
  ToolGame t;
  Game g = open_space(30);
  player(g, 1, 10, 3000.0);  // value 3000: weight 3 with LOWERLIMIT 1000
  player(g, 2, 20, 5001.0);  // weight 5 (5000 would weigh 4.999..., truncated 4)
  player(g, 3, 25, 999.0);   // below LOWERLIMIT: not listed
  t.write(g, "");
  tools::Odds o = tools::compute_odds(config_of("LOWERLIMIT=1000\r\nACTIVATIONRATE=25\r\n"), t.game().string());

  EXPECT_DOUBLE_EQ(o.raid, 0.25);
  ASSERT_EQ(o.sectors.size(), 2u);
  EXPECT_EQ(o.sectors[0].sector, 10);
  EXPECT_EQ(o.sectors[0].weight, 3);
  EXPECT_EQ(o.sectors[0].value, 3000);
  EXPECT_EQ(o.sectors[0].size_class, 1);  // 3 x LOWERLIMIT: "2-3"
  EXPECT_EQ(o.sectors[1].sector, 20);
  EXPECT_EQ(o.sectors[1].weight, 5);
  EXPECT_EQ(o.sectors[1].size_class, 2);  // "4-7"
  EXPECT_EQ(o.weight_total, 8);
  // The draw point lies in [1, 9): sector 10 takes (1, 3], sector 20 (3, 8],
  // and (8, 9) finds none.
  EXPECT_DOUBLE_EQ(o.sectors[0].chance, 2.0 / 8);
  EXPECT_DOUBLE_EQ(o.sectors[1].chance, 5.0 / 8);
  EXPECT_DOUBLE_EQ(o.no_sector, 1.0 / 8);
  // One count for each size class: sector 10 is the one in class 1, sector 20 the one in class 2.
  // The sector of player 3, below LOWERLIMIT, is counted in none, not even in class 0.
  EXPECT_EQ(o.classes, (std::array<std::uint16_t, 6>{0, 1, 1, 0, 0, 0}));

  std::string text = text_of(o);
  EXPECT_TRUE(has(text, "25.000% of the nights")) << text;
  // The blanks are part of the check: sector, value, class and weight stand in columns of fixed
  // width, so a change of the table's layout fails here.
  EXPECT_TRUE(has(text, "    10             3000  2-3             3")) << text;
  EXPECT_TRUE(has(text, "25.000%")) << text;
  EXPECT_TRUE(has(text, "62.500%")) << text;
  EXPECT_TRUE(has(text, "12.500%")) << text;
}

// Checks the closed formula against a count. For {0, 3, 0, 5} the total is 8, and as in the test
// above the 3 gets 2/8, the 5 gets 5/8 and nobody 1/8, while the zeros get nothing.
TEST(Odds, TheChancesAreTheShareOfDrawsThatTheWalkGivesEachEntry) {
  // The nightly draw itself, at every 1/800 of the uniform range.
  const std::vector<std::vector<double>> cases = {{0, 3, 0, 5}, {1}, {0, 0}, {4, 1, 1, 2}, {2000000000.5, 2}};
  for (const std::vector<double>& weights : cases) {
    WalkChances c = walk_chances(weights);
    double total = 0;
    for (double w : weights) total += w;
    // With {0, 0} the sum is 0; the draw still needs a range, so the total is never taken below 1.
    if (total < 1) total = 1;
    // One slot more than there are entries: the last counts the draws that find none.
    std::vector<int> hits(weights.size() + 1, 0);
    const int steps = 800;
    for (int k = 0; k < steps; ++k) {
      // The middle of each step, so u runs from 0.000625 to 0.999375 and never falls on 0 or 1.
      double u = (k + 0.5) / steps;
      // The walk numbers its entries from 1 and returns 0 when it finds none, hence the shift by
      // one for the slots of hits.
      std::size_t e = weighted_walk(weights, draw_point_at(u, total));
      ++hits[e == 0 ? weights.size() : e - 1];
    }
    double sum = c.none;
    for (std::size_t i = 0; i < weights.size(); ++i) {
      // A share counted on a grid of 800 points can be off by about one point, so the tolerance is
      // 1/800. The sum of the chances below has no such error and is held to 1e-12.
      EXPECT_NEAR(c.entry[i], hits[i] / double(steps), 1.0 / steps) << "entry " << i;
      sum += c.entry[i];
    }
    EXPECT_NEAR(c.none, hits.back() / double(steps), 1.0 / steps);
    EXPECT_NEAR(sum, 1.0, 1e-12);
  }
}

// Sector 2 holds a citadel of level 4, sector 3 is reached from it, sector
// 5 leads into it; sector 7 holds a citadel of level 2, which guards
// nothing. All four hold a player's fighters.
Game shielded_game() {
  Game g = open_space(12);
  // One warp out of the guarded sector and one into it, neither with a way back, so that each
  // direction of the shield is tested by itself.
  g.sector(2).WARP1 = 3;
  g.sector(5).WARP1 = 2;
  for (std::uint16_t s : std::initializer_list<std::uint16_t>{2, 3, 5, 7, 9}) deploy(g, s, 20000, 4);
  // The fighters belong to player 4 and the planet to player 9: the shield is expected to hold
  // although the owners differ.
  planet(g, 1, 2, 9, 0, 4, 0).PLANNAME.set("Fort Ember");
  planet(g, 2, 7, 9, 0, 2, 0).PLANNAME.set("Hut");
  return g;
}

TEST(Odds, ShieldedSectorsAreNamedWithThePlanetThatShieldsThem) {
  ToolGame t;
  t.write(shielded_game(), "");
  tools::Odds o = tools::compute_odds(config_of(""), t.game().string());

  ASSERT_EQ(o.shielded.size(), 3u);
  EXPECT_EQ(o.shielded[0].sector, 2);
  ASSERT_EQ(o.shielded[0].in_sector.size(), 1u);
  EXPECT_EQ(o.shielded[0].in_sector[0].planet, 1u);
  EXPECT_EQ(o.shielded[0].in_sector[0].name, "Fort Ember");
  // Entry 1 is sector 3 and entry 2 is sector 5. No planet stands in them, so in_sector stays
  // empty and next_door names the planet together with the sector it stands in.
  for (std::size_t i : {1u, 2u}) {
    EXPECT_TRUE(o.shielded[i].in_sector.empty());
    ASSERT_EQ(o.shielded[i].next_door.size(), 1u);
    EXPECT_EQ(o.shielded[i].next_door[0].planet, 1u);
    EXPECT_EQ(o.shielded[i].next_door[0].sector, 2);
    EXPECT_TRUE(o.shielded[i].would_count);
  }
  EXPECT_EQ(o.shielded[1].sector, 3);
  EXPECT_EQ(o.shielded[2].sector, 5);

  // The candidates are the unshielded groups: sectors 7 and 9.
  ASSERT_EQ(o.candidates.size(), 2u);
  EXPECT_EQ(o.candidates[0].sector, 7);
  EXPECT_EQ(o.candidates[1].sector, 9);
  // Just the 20000 fighters each of sectors 7 and 9; the 60000 in the three shielded sectors are
  // left out.
  EXPECT_EQ(o.TOTAL, 40000);

  std::string text = text_of(o);
  EXPECT_TRUE(has(text, "  sector 2 (20000 fighters of player 4):\n    planet 1 \"Fort Ember\" (citadel 4, player 9) stands in it\n"))
      << text;
  EXPECT_TRUE(has(text, "  sector 5 (20000 fighters of player 4):\n    planet 1 \"Fort Ember\" (citadel 4, player 9) "
                        "stands next door, in sector 2\n"))
      << text;
  // The planet in sector 7 shields nothing, so its name must not turn up anywhere in the report.
  EXPECT_FALSE(has(text, "\"Hut\"")) << text;
}

TEST(Odds, TheDesertionsRateAndEachCandidatesChance) {
  ToolGame t;
  Game g = open_space(12);
  deploy(g, 3, 200000, 4);
  deploy(g, 8, 55000, 65525);  // a corporation's
  deploy(g, 9, 70000, M_MURVENDI);  // the race's own: no target
  t.write(g, "");
  tools::Odds o = tools::compute_odds(config_of(""), t.game().string());

  // 200000 + 55000: a corporation's fighters count as targets, the 70000 of the race itself do
  // not.
  EXPECT_EQ(o.TOTAL, 255000);
  EXPECT_FALSE(o.below_minimum);
  EXPECT_DOUBLE_EQ(o.rate, 0.2 + 0.5 * 0.8);  // 60% with the defaults
  ASSERT_EQ(o.candidates.size(), 2u);
  // 2 to the power log10 of the count: 2^5.30103 = 39.42 and 2^4.74036 =
  // 26.73, so weights 39 and 26, 65 in all; the draw point runs from 1 to
  // 66, so the first unit of the first weight and the last unit past the
  // total find nobody.
  EXPECT_EQ(o.candidates[0].weight, 39);
  EXPECT_EQ(o.candidates[1].weight, 26);
  EXPECT_DOUBLE_EQ(o.candidates[0].drawn, 38.0 / 65);
  EXPECT_DOUBLE_EQ(o.candidates[1].drawn, 26.0 / 65);
  EXPECT_DOUBLE_EQ(o.no_candidate, 1.0 / 65);
  // The chance to be drawn times the rate, here 0.4 x 0.6 = 0.24.
  EXPECT_DOUBLE_EQ(o.candidates[1].deserts, 26.0 / 65 * 0.6);
  // The sum over both candidates, (38 + 26)/65 x 0.6, or about 59.1%; the 1/65 that finds nobody
  // is what keeps it below the rate.
  EXPECT_DOUBLE_EQ(o.desertion, 64.0 / 65 * 0.6);
  EXPECT_EQ(o.candidates[1].owner, 65525);

  std::string text = text_of(o);
  EXPECT_TRUE(has(text, "Dynamic rate: 60.000%")) << text;
  EXPECT_TRUE(has(text, "corporation 1")) << text;
}

TEST(Odds, TooFewTargetFightersMeanNoDesertionTonight) {
  ToolGame t;
  Game g = open_space(12);
  deploy(g, 3, 9999, 4);
  t.write(g, "");
  tools::Odds o = tools::compute_odds(config_of(""), t.game().string());
  EXPECT_TRUE(o.below_minimum);
  ASSERT_EQ(o.candidates.size(), 1u);
  // Below the minimum the group is still listed, but its chance is 0 and the whole probability
  // goes to no_candidate.
  EXPECT_EQ(o.candidates[0].drawn, 0);
  EXPECT_EQ(o.no_candidate, 1);
  EXPECT_EQ(o.desertion, 0);
  EXPECT_TRUE(has(text_of(o), "too few, nothing deserts tonight"));
}

TEST(Odds, TheCommandPrintsTextOrJsonAndReportsWhatItCannotRead) {
  ToolGame t;
  // QXPATH names another place on purpose: the game that is read must be the DIR of the command
  // line, whatever the configuration says.
  t.write(shielded_game(), "QXPATH=C:\\ELSEWHERE\r\nACTIVATIONRATE=40\r\n");
  auto before = snapshot_files(t.game());
  Ran text = run_command(tools::odds_command, {t.game().string(), "--config", t.config()});
  EXPECT_EQ(text.exit_code, 0) << text.err;
  EXPECT_TRUE(has(text.out, "40.000% of the nights")) << text.out;

  Ran j = run_command(tools::odds_command, {t.game().string(), "--json", "--config=" + t.config()});
  ASSERT_EQ(j.exit_code, 0) << j.err;
  json::Value doc = json::parse(j.out);
  EXPECT_DOUBLE_EQ(doc["raid"]["chance"].number, 0.4);
  EXPECT_EQ(doc["desertion"]["shielded"].items.size(), 3u);
  EXPECT_EQ(doc["desertion"]["shielded"].items[0]["in_sector"].items[0]["name"].text, "Fort Ember");
  EXPECT_EQ(snapshot_files(t.game()), before);

  // The first line is good, so the message must count lines and name the second. An unusable
  // configuration gives exit code 1.
  write_file(t.root.path() / "bad.cfg", "ACTIVATIONRATE=100\r\nLOWERLIMIT=0\r\n");
  Ran bad = run_command(tools::odds_command, {t.game().string(), "--config", (t.root.path() / "bad.cfg").string()});
  EXPECT_EQ(bad.exit_code, 1);
  EXPECT_TRUE(has(bad.err, "line 2: LOWERLIMIT=0: Value out of range!")) << bad.err;

  // Comes after the runs that need a whole game. A game on which the night would stop gives exit
  // code 3, with the warning on standard output instead of the odds.
  fs::remove(t.game() / "QXUSER.DAT");
  Ran missing = run_command(tools::odds_command, {t.game().string(), "--config", t.config()});
  EXPECT_EQ(missing.exit_code, 3);
  EXPECT_TRUE(has(missing.out, "WARNING: " + (t.game() / "QXUSER.DAT").string() +
                                   " does not exist: tonight's run stops with Runtime error 002 when it reads it.\n"))
      << missing.out;
  EXPECT_TRUE(has(missing.out, "No odds: tonight's run would stop")) << missing.out;

  // Wrong command lines give 2: no DIR, two of them, and --force, which preview takes but odds
  // does not.
  EXPECT_EQ(run_command(tools::odds_command, {}).exit_code, 2);
  EXPECT_EQ(run_command(tools::odds_command, {"a", "b"}).exit_code, 2);
  EXPECT_EQ(run_command(tools::odds_command, {"a", "--force"}).exit_code, 2);
}

}  // namespace
}  // namespace murvendi::testing
