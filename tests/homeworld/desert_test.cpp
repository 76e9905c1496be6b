// Fighter desertion: players' and corporations' groups away from guarding
// planets are weighed and one is drawn; at the dynamic rate it changes
// sides, and its owner is told.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "base/stop.h"
#include "homeworld/desert.h"
#include "platform/env.h"
#include "support/changes.h"
#include "support/direct_run.h"
#include "support/games.h"
#include "support/log_lines.h"
#include "support/surveyed_run.h"
#include "targets/select_sector.h"

namespace murvendi::testing {
namespace {

constexpr const char* SECT = "QXSECT.DAT";

// A group's weight is 2 to the power log base 10 of its fighters,
// truncated: 1000 fighters weigh 8, 10,000 16, 25,000 21 (21.08), 255,000
// 42 (42.42), 600,000 54 (54.88), 800,000 59 (59.84), 2,000,000,000 630
// (630.80). The seeds' draws, from support/seeds.h: seed 2 draws 0.19884
// then 0.99038, seed 3 0.44532 then 0.44166, seed 10 0.43570 then 0.02522,
// seed 601 0.99939 first. The first is the sector's draw point, u x total
// weight + 1; the second the roll against the rate.
std::string range_line(const char* range, const char* selected) {
  return std::string("...-random-range: ") + range + ", random selected: " + selected + "...";
}

PLANDATA citadel(std::uint16_t location, std::uint8_t level, std::uint8_t active = 1) {
  PLANDATA p = zeroed<PLANDATA>();
  p.PLANNAME.set("Fort");
  p.LOCATION = location;
  p.CITLEVEL = level;
  p.ACTIVE = active;
  p.OWNER = 9;
  return p;
}

TEST(Desert, GuardingPlanetsShieldTheirSectorAndItsNeighboursBothWays) {
  Game g = open_space(12);
  g.planet(1) = citadel(2, 3);  // guards 2, and 3 and 4 by their warps
  g.planet(2) = citadel(5, 2);  // too weak to guard
  g.planet(3) = citadel(5, 7, 0);  // gone
  g.planet(4) = citadel(0, 7);     // nowhere: passed over
  g.planet(5) = citadel(6000, 7);  // beyond the universe: passed over
  set_warps(g.sector(2), {4});
  set_warps(g.sector(3), {2});
  set_warps(g.sector(4), {11});
  set_warps(g.sector(5), {10});
  set_warps(g.sector(9), {10, 6000});
  set_warps(g.sector(10), {5, 9});
  deploy(g, 2, 600000, 2);
  deploy(g, 3, 600000, 2);
  deploy(g, 4, 600000, 2);
  deploy(g, 5, 600000, 3);
  deploy(g, 6, 700000, M_MURVENDI);
  deploy(g, 7, 700000, 0);
  deploy(g, 8, 700000, 65526);
  deploy(g, 9, 1000, corporation_code(1));
  g.sector(5).FTYPE = F_TOLL;

  // Sectors 5 and 9 weigh 54 and 8: seed 2's point, 13.33, falls to 5.
  DirectRun d(2);
  d.run.cfg.MURVENDALFISTYP = F_OFFENS;
  d.write(g);
  DESERT(d.run.game, d.run.cfg, d.run.log, d.run.rng);

  EXPECT_EQ(d.log(), (std::vector<std::string>{
                         "...-deployed-fighters-analyse (targets, 601000 fighters):...",
                         range_line("62", "13"),
                         "...target-sector: 5...",
                         "...-dynamic desertation-rate: 100%...",
                         "...fighters deserted to the Murvendi...",
                         "...PersMsg (from 65532 to 3): \"~5Your deployed fighters in ~25~5 deserted to the Murvendi!\"...",
                     }));
  Game after = d.read();
  EXPECT_EQ(changed_fields(g, after), (std::vector<std::string>{change(SECT, 5, "FOWNER", 3, 65535),
                                                                 change(SECT, 5, "FTYPE", 1, 2), "QXSMF.DAT 0 added"}));
  ASSERT_EQ(after.messages.size(), 1u);
  PMESSDATA m = after.messages[0];
  EXPECT_EQ(std::uint16_t{m.TTO}, 3);
  EXPECT_EQ(std::uint16_t{m.TFROM}, M_FEDERATION);
  EXPECT_EQ(m.MESSAGE.str(), "~5Your deployed fighters in ~25~5 deserted to the Murvendi!");
  EXPECT_EQ(m.TIME.str(), "03:15:42 AM");
  EXPECT_EQ(m.DATE.str(), "12/22/38");
}

// After a raid, the guarding planets come from the raid's survey, and from
// the file only those the night has rewritten since: a planet that has
// become a guard guards, one that no longer is does not, as a scan finds.
TEST(Desert, TheSurveysGuardsAndThePlanetsRewrittenSinceShieldAsAScanFinds) {
  Game g = open_space(12);
  g.planet(1) = citadel(2, 3);     // guards at the survey, then is given up
  g.planet(2) = citadel(5, 2);     // too weak at the survey, then built up
  g.planet(3) = citadel(9, 4);     // guards throughout
  g.planet(4) = citadel(6000, 7);  // beyond the universe
  set_warps(g.sector(3), {2});
  set_warps(g.sector(5), {10});
  for (std::uint16_t s : {std::uint16_t{2}, std::uint16_t{3}, std::uint16_t{5}, std::uint16_t{9}, std::uint16_t{10}}) {
    deploy(g, s, 600000, 2);
  }
  DirectRun d;
  d.write(g);
  const SurveyedLocations surveyed = survey_sector_values(d.run.game, d.run.cfg).located;
  rewrite_record<PLANDATA>(d.run.game, 1, [](PLANDATA& p) { p.ACTIVE = 0; });
  rewrite_record<PLANDATA>(d.run.game, 2, [](PLANDATA& p) { p.CITLEVEL = 3; });
  DESRARR found(MAX_SECTOR + 1), scanned(MAX_SECTOR + 1);
  survey_desertion(d.run.game, d.run.cfg, found, &surveyed);
  survey_desertion(d.run.game, d.run.cfg, scanned);
  for (std::uint32_t s = 1; s <= MAX_SECTOR; ++s) {
    ASSERT_EQ(found[s].FLAGS, scanned[s].FLAGS) << "sector " << s;
    ASSERT_EQ(found[s].FIGHTERS, scanned[s].FIGHTERS) << "sector " << s;
    ASSERT_EQ(found[s].HIT, scanned[s].HIT) << "sector " << s;
  }
  EXPECT_EQ(found[2].FLAGS & GUARDED, 0);
  EXPECT_EQ(found[5].FLAGS & GUARDED, GUARDED);
  EXPECT_EQ(found[9].FLAGS & GUARDED, GUARDED);
}

TEST(Desert, ACorporationsGroupTellsEveryActiveMember) {
  Game g = open_space(4);
  deploy(g, 3, 500000, corporation_code(1));
  g.sector(3).FTYPE = F_TOLL;
  const struct {
    std::uint16_t n;
    std::uint8_t active, corp;
  } players[] = {{1, 1, 1}, {2, 1, 1}, {3, 0, 1}, {4, 1, 2}};
  for (const auto& p : players) {
    g.user(p.n).ACTIVE = p.active;
    g.user(p.n).CORP = p.corp;
  }
  // Without a survey, and with the night's survey on a night without a
  // raid, which noted no players: the members come from one scan of the
  // player file, opened once.
  const SurveyedLocations no_raid;
  for (const SurveyedLocations* surveyed : {static_cast<const SurveyedLocations*>(nullptr), &no_raid}) {
    SCOPED_TRACE(surveyed ? "the survey of a night without a raid" : "no survey");
    DirectRun d(2);  // the one group drawn, the rate certain
    d.write(g);
    d.faults.keep_journal = true;
    DESERT(d.run.game, d.run.cfg, d.run.log, d.run.rng, surveyed);

    Game after = d.read();
    EXPECT_EQ(changed_fields(g, after),
              (std::vector<std::string>{change(SECT, 3, "FOWNER", 65525, 65535), change(SECT, 3, "FTYPE", 1, 0),
                                        "QXSMF.DAT 0 added", "QXSMF.DAT 1 added"}));
    ASSERT_EQ(after.messages.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
      PMESSDATA m = after.messages[i];
      EXPECT_EQ(std::uint16_t{m.TTO}, i + 1);
      EXPECT_EQ(std::uint16_t{m.TFROM}, M_FEDERATION);
      EXPECT_EQ(m.MESSAGE.str(), "~5Your deployed fighters in ~23~5 deserted to the Murvendi!");
    }
    const std::string player_file = record_file<USERDATA>(d.run.game);
    int player_file_opens = 0;
    for (const OpRecord& r : d.faults.journal()) player_file_opens += r.op == FileOp::Open && r.name == player_file;
    EXPECT_EQ(player_file_opens, 1);
  }
}

// After a raid, the members come from its survey and from the players
// rewritten since: one who joined since is told, one who left is not, as
// the scan finds them.
TEST(Desert, AfterARaidACorporationsGroupTellsTheMembersAScanFinds) {
  Game g = open_space(4);
  deploy(g, 3, 500000, corporation_code(1));
  for (std::uint16_t n = 1; n <= 4; ++n) {
    g.user(n).ACTIVE = 1;
    g.user(n).CORP = n == 4 ? 2 : 1;
  }
  SurveyedAndScanned runs = surveyed_and_scanned(
      g,
      [](const murvendi::Game& game) {
        rewrite_record<USERDATA>(game, 2, [](USERDATA& p) { p.CORP = 2; });
        rewrite_record<USERDATA>(game, 4, [](USERDATA& p) { p.CORP = 1; });
      },
      [](murvendi::Night& n, const SurveyedLocations* surveyed) { DESERT(n.game, n.cfg, n.log, n.rng, surveyed); },
      2);  // the one group drawn, the rate certain
  EXPECT_EQ(message_recipients(runs.after[0]), (std::vector<std::uint16_t>{1, 3, 4}));
  EXPECT_TRUE(changed_fields(runs.after[1], runs.after[0]).empty());
  EXPECT_EQ(runs.logs[0], runs.logs[1]);
}

TEST(Desert, TheRateRisesFromTheMinimumToCertainty) {
  struct Case {
    const char* what;
    std::int32_t fighters;
    std::uint32_t seed;  // its roll lies on the side of the rate that the case needs
    const char* range;
    const char* selected;
    bool deserts;
    const char* rate;
  };
  const Case cases[] = {
      {"exactly the minimum goes on at the minimum rate", 10000, 2, "16", "4", false, "20%"},
      {"exactly the minimum, roll won", 10000, 10, "16", "7", true, "20%"},
      {"255,000 fighters: 0.2 + 0.5 x 0.8", 255000, 3, "42", "19", true, "60%"},
      {"255,000 fighters, roll lost", 255000, 2, "42", "9", false, "60%"},
      {"the maximum and above: certain", 800000, 2, "59", "12", true, "100%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Game g = open_space(4);
    deploy(g, 2, c.fighters, 7);
    DirectRun d(c.seed);
    d.write(g);
    DESERT(d.run.game, d.run.cfg, d.run.log, d.run.rng);

    std::vector<std::string> log = {
        "...-deployed-fighters-analyse (targets, " + std::to_string(c.fighters) + " fighters):...",
        range_line(c.range, c.selected),
        "...target-sector: 2...",
        std::string("...-dynamic desertation-rate: ") + c.rate + "...",
    };
    std::vector<std::string> changes;
    if (c.deserts) {
      log.push_back("...fighters deserted to the Murvendi...");
      log.push_back("...PersMsg (from 65532 to 7): \"~5Your deployed fighters in ~22~5 deserted to the Murvendi!\"...");
      changes = {change(SECT, 2, "FOWNER", 7, 65535), "QXSMF.DAT 0 added"};
    } else {
      log.push_back("...fighters did not desert to the Murvendi...");
    }
    EXPECT_EQ(d.log(), log);
    EXPECT_EQ(changed_fields(g, d.read()), changes);
  }
}

TEST(Desert, BelowTheMinimumNothingIsDrawn) {
  Game g = open_space(4);
  deploy(g, 2, 9000, 7);
  deploy(g, 3, 999, corporation_code(2));
  DirectRun d(5);
  d.write(g);
  DESERT(d.run.game, d.run.cfg, d.run.log, d.run.rng);
  EXPECT_EQ(d.log(), (std::vector<std::string>{"...-deployed-fighters-analyse (targets, 9999 fighters):...",
                                                "...no deployed fighters desert, less than min. ..."}));
  EXPECT_EQ(d.run.rng.state, 5u);  // no draw taken
  EXPECT_TRUE(changed_fields(g, d.read()).empty());
}

TEST(Desert, ADrawPastTheLastWeightSelectsNoSector) {
  Game g = open_space(4);
  deploy(g, 2, 10000, 7);
  // The draw point lies in [1, weight + 1): near its top it outlasts the
  // weight, as seed 601's 0.99939 x 16 + 1 = 16.99 does.
  DirectRun d(601);
  d.write(g);
  DESERT(d.run.game, d.run.cfg, d.run.log, d.run.rng);
  EXPECT_EQ(d.log(), (std::vector<std::string>{"...-deployed-fighters-analyse (targets, 10000 fighters):...",
                                                range_line("16", "16"), "...no target-sector selected..."}));
  Rng after_one{601};
  after_one.uniform();
  EXPECT_EQ(d.run.rng.state, after_one.state);  // no roll
  EXPECT_TRUE(changed_fields(g, d.read()).empty());
}

TEST(Desert, FightersBeyond32BitsAreCountedWhole) {
  // Two groups of two thousand million: a 32-bit sum would wrap below zero.
  Game g = open_space(4);
  deploy(g, 2, 2000000000, 7);
  deploy(g, 3, 2000000000, 8);
  DirectRun d(2);  // 0.19884 x 1260 + 1: the first group
  d.write(g);
  DESERT(d.run.game, d.run.cfg, d.run.log, d.run.rng);
  EXPECT_EQ(d.log(), (std::vector<std::string>{
                         "...-deployed-fighters-analyse (targets, 4000000000 fighters):...",
                         range_line("1260", "251"),
                         "...target-sector: 2...",
                         "...-dynamic desertation-rate: 100%...",
                         "...fighters deserted to the Murvendi...",
                         "...PersMsg (from 65532 to 7): \"~5Your deployed fighters in ~22~5 deserted to the Murvendi!\"...",
                     }));
  EXPECT_EQ(changed_fields(g, d.read()),
            (std::vector<std::string>{change(SECT, 2, "FOWNER", 7, 65535), "QXSMF.DAT 0 added"}));
}

TEST(Desert, ANegativeCountIsInTheTotalWithNoWeight) {
  // A damaged sector of -20,000 fighters is entered with its count: with
  // 25,000 elsewhere the total is 5,000. It weighs nothing and is never drawn.
  struct Case {
    const char* what;
    std::int32_t minimum;
    std::vector<std::string> after_analysis;
  };
  const Case cases[] = {
      {"below the default minimum of 10,000", 10000, {"...no deployed fighters desert, less than min. ..."}},
      {"exactly a minimum of 5,000: the minimum rate",
       5000,
       {range_line("21", "5"), "...target-sector: 3...", "...-dynamic desertation-rate: 20%...",
        "...fighters did not desert to the Murvendi..."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Game g = open_space(4);
    deploy(g, 2, -20000, 7);
    deploy(g, 3, 25000, 8);
    DirectRun d(2);  // the roll, 0.99038, above the rate
    d.run.cfg.DESERTMINRATFIG = c.minimum;
    d.write(g);
    DESERT(d.run.game, d.run.cfg, d.run.log, d.run.rng);
    std::vector<std::string> log = {"...-deployed-fighters-analyse (targets, 5000 fighters):..."};
    log.insert(log.end(), c.after_analysis.begin(), c.after_analysis.end());
    EXPECT_EQ(d.log(), log);
    EXPECT_TRUE(changed_fields(g, d.read()).empty());
  }
  // Its entry in the survey: the count, and a weight of 0.
  DirectRun d;
  Game g = open_space(4);
  deploy(g, 2, -20000, 7);
  d.write(g);
  DESRARR list(MAX_SECTOR + 1);
  survey_desertion(d.run.game, d.run.cfg, list);
  EXPECT_EQ(list[2].FIGHTERS, -20000);
  EXPECT_EQ(list[2].HIT, 0.0);
  EXPECT_EQ(desertion_total(list), -20000);
}

TEST(Desert, SectorsBeyondTheListAreLeftOut) {
  Game g = open_space(MAX_SECTOR + 1);
  deploy(g, MAX_SECTOR + 1, 600000, 7);  // a record after the last sector
  deploy(g, MAX_SECTOR, 20000, 8);
  set_warps(g.sector(MAX_SECTOR), {MAX_SECTOR + 1, 6000});
  g.planet(1) = citadel(MAX_SECTOR + 1, 7);  // guards nothing the list knows
  DirectRun d(2);  // the roll, 0.99038, above the rate
  d.write(g);
  DESERT(d.run.game, d.run.cfg, d.run.log, d.run.rng);
  std::vector<std::string> log = d.log();
  ASSERT_EQ(log.size(), 5u);
  EXPECT_EQ(log[0], "...-deployed-fighters-analyse (targets, 20000 fighters):...");
  EXPECT_EQ(log[2], "...target-sector: 5000...");
  // 0.2 + 10,000 / 490,000 x 0.8 = 0.2163
  EXPECT_EQ(log[3], "...-dynamic desertation-rate: 22%...");
  EXPECT_EQ(log[4], "...fighters did not desert to the Murvendi...");
  EXPECT_TRUE(changed_fields(g, d.read()).empty());
}

// The sector file can be read but not opened for writing.
class NoSectorUpdate : public EnvWrapper {
 public:
  using EnvWrapper::EnvWrapper;
  int open(const std::string& name, OpenMode mode, std::unique_ptr<File>* out) override {
    if (mode == OpenMode::Update && name.ends_with(SECT)) return E_ACCESS_DENIED;
    return EnvWrapper::open(name, mode, out);
  }
};

TEST(Desert, AFailedRewriteEndsTheRunWithItsErrorNumber) {
  Game g = open_space(4);
  deploy(g, 2, 600000, 7);
  DirectRun d(2);  // the one group drawn, the rate certain
  d.write(g);
  NoSectorUpdate env(&d.env);
  murvendi::Night run(env);
  use_config(run, d.run.cfg);
  run.rng = d.run.rng;
  try {
    DESERT(run.game, run.cfg, run.log, run.rng);
    ADD_FAILURE() << "the failed open was taken for success";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number, E_ACCESS_DENIED);
  }
  EXPECT_TRUE(changed_fields(g, d.read()).empty());
  EXPECT_EQ(d.log().back(), "...fighters deserted to the Murvendi...");
}

TEST(Desert, EveryNightAfterTheHomeWorld) {
  TempDir root;
  Game g = home_game(10);  // a ring; the home planet's citadel guards 10, 1 and 2
  guarded_home_sector(g, 1);
  g.planet(1) = settled_home("Murvendal", 1);
  deploy(g, 5, 600000, 3);
  deploy(g, 2, 600000, 4);
  write_game(game_dir(root.path()), g);

  // Seed 2: no raid (0.19884 is below 0.99); the captain, the four stocks
  // and the home sector's fighters draw the next six, then the desertion
  // draws 0.12433: 0.12433 x 54 + 1 = 7.71 for the one group.
  NightResult r = run_night_in(root.path(), quiet_night(2));
  ASSERT_EQ(r.exit_code, 0);
  EXPECT_EQ(lines_between(r.log, "...nothing to steal today...", "...done."),
            (std::vector<std::string>{
                "...nothing to steal today...",
                "...-Murvendi-Analyse: 1 aktive, 0 inactiv...",
                "...planet 1 identified as Murvendal...",
                "...resetting Murvendal-defense...",
                "...-deployed-fighters-analyse (targets, 600000 fighters):...",
                range_line("54", "7"),
                "...target-sector: 5...",
                "...-dynamic desertation-rate: 100%...",
                "...fighters deserted to the Murvendi...",
                "...PersMsg (from 65532 to 3): \"~5Your deployed fighters in ~25~5 deserted to the Murvendi!\"...",
            }));
  EXPECT_EQ(r.log.back(), "");
  EXPECT_EQ(changed_fields(g, read_game(game_dir(root.path()))),
            night_changes({change(SECT, 5, "FOWNER", 3, 65535), change("QXPLAN.DAT", 1, "DATE", 0, day_number(2026, 12, 22)),
                           change("QXPLAN.DAT", 1, "TIME", 0, 195), "QXSMF.DAT 0 added"}));
}

}  // namespace
}  // namespace murvendi::testing
