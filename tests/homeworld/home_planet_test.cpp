// The home planet: found, returned, rebuilt or missing, re-invaded, its
// defences reset with one draw per stock, today's loot stored with its caps.
// Nights run without a raid (the activation roll fails), so what changes is
// the home world's doing alone; every test lists every changed field.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "homeworld/murvendal.h"
#include "support/changes.h"
#include "support/direct_run.h"
#include "support/games.h"
#include "support/log_lines.h"
#include "support/seeds.h"
#include "support/surveyed_run.h"

namespace murvendi::testing {
namespace {

constexpr const char* PLAN = "QXPLAN.DAT";
constexpr const char* SECT = "QXSECT.DAT";

const std::string QUIET = "...nothing to steal today...";
const std::string DONE = "...done.";

// The quiet nights here take seed 1: with one race ship the captain takes
// its second draw, and a rebuilt planet's four stocks and the home sector's
// fighters the next five (support/seeds.h).

// A restored level lies within S percent of M, centred on M, truncated:
// M (1 - S / 200) + M u S / 100 for the default spread of 10 percent.

const std::vector<std::string> NO_DESERTION = {"...-deployed-fighters-analyse (targets, 0 fighters):...",
                                               "...no deployed fighters desert, less than min. ..."};

TEST(HomePlanet, FoundInTheHomeSectorStopsTheSearchAndOnlyStampsIt) {
  TempDir root;
  Game g = home_game();
  guarded_home_sector(g, 1);
  // An inactive planet of the name is a free record, and a name in other
  // case is another planet.
  g.planet(1) = settled_home("Murvendal", 1);
  g.planet(1).ACTIVE = 0;
  g.planet(2) = settled_home("murvendal", 1);
  g.planet(2).OWNER = 5;
  g.planet(3) = settled_home("Murvendal", 1);
  g.planet(4) = settled_home("Murvendal", 1);  // after the stop: never looked at
  write_game(game_dir(root.path()), g);

  NightResult r = run_night_in(root.path(), quiet_night());
  ASSERT_EQ(r.exit_code, 0);
  EXPECT_EQ(lines_between(r.log, QUIET, DONE),
            join({QUIET, "...-Murvendi-Analyse: 1 aktive, 0 inactiv...", "...planet 3 identified as Murvendal...",
                  "...resetting Murvendal-defense..."},
                 NO_DESERTION));
  EXPECT_EQ(changed_fields(g, read_game(game_dir(root.path()))), night_changes(stamped(3)));
}

TEST(HomePlanet, ReturnedFromAnotherSectorTakesTheHighestNamedRecordAndReinvades) {
  TempDir root;
  Game g = home_game();
  guarded_home_sector(g, 1);
  g.planet(1) = settled_home("Rock", 2);
  g.planet(1).OWNER = 7;
  g.planet(2) = settled_home("Murvendal", 4);
  g.planet(3) = settled_home("Murvendal", 1);
  g.planet(3).ACTIVE = 0;
  g.planet(4) = settled_home("Murvendal", 8);
  g.planet(5) = settled_home("Murvendal", 6);
  g.planet(5).OWNER = 3;  // taken by a player out there
  g.planet(6) = settled_home("Tiny", 9);
  write_game(game_dir(root.path()), g);

  NightResult r = run_night_in(root.path(), quiet_night());
  ASSERT_EQ(r.exit_code, 0);
  EXPECT_EQ(lines_between(r.log, QUIET, DONE),
            join({QUIET, "...-Murvendi-Analyse: 1 aktive, 0 inactiv...",
                  "...returning Murvendal (5) from 6 to the Murvendi-sector 1...",
                  "...Murvendal was invaded, reinvading...",
                  "...Daily-Log: \"~1The Murvendi~6 reinvaded~2 Murvendal\"...", "...resetting Murvendal-defense..."},
                 NO_DESERTION));
  Game after = read_game(game_dir(root.path()));
  EXPECT_EQ(changed_fields(g, after),
            night_changes({change(PLAN, 5, "DATE", 0, TODAY), change(PLAN, 5, "TIME", 0, NOW),
                           change(PLAN, 5, "LOCATION", 6, 1), change(PLAN, 5, "OWNER", 3, 65535),
                           "QXOPENG.DAT 0 added"}));
  ASSERT_EQ(after.news.size(), 1u);
  EXPECT_EQ(after.news[0].MESSAGE.str(), "~1The Murvendi~6 reinvaded~2 Murvendal");
  EXPECT_EQ(after.news[0].TIME.str(), "03:15:42 AM");
  EXPECT_EQ(after.news[0].DATE.str(), "12/22/38");
}

TEST(HomePlanet, ReinvadedInTheHomeSector) {
  TempDir root;
  Game g = home_game();
  guarded_home_sector(g, 1);
  g.planet(1) = settled_home("Murvendal", 1);
  g.planet(1).OWNER = corporation_code(4);
  write_game(game_dir(root.path()), g);

  NightResult r = run_night_in(root.path(), quiet_night());
  ASSERT_EQ(r.exit_code, 0);
  EXPECT_EQ(lines_between(r.log, "...planet 1 identified as Murvendal...", "...resetting Murvendal-defense..."),
            (std::vector<std::string>{"...planet 1 identified as Murvendal...", "...Murvendal was invaded, reinvading...",
                                      "...Daily-Log: \"~1The Murvendi~6 reinvaded~2 Murvendal\"..."}));
  Game after = read_game(game_dir(root.path()));
  EXPECT_EQ(changed_fields(g, after),
            night_changes(join(stamped(1), {change(PLAN, 1, "OWNER", 65522, 65535), "QXOPENG.DAT 0 added"})));
  ASSERT_EQ(after.news.size(), 1u);
  EXPECT_EQ(after.news[0].MESSAGE.str(), "~1The Murvendi~6 reinvaded~2 Murvendal");
}

TEST(HomePlanet, NoFreeRecordEndsTheUpkeepAndTheNightGoesOn) {
  TempDir root;
  Game g = home_game();
  g.planet(1) = settled_home("Rock", 2);
  g.planet(2) = settled_home("Murvendal", 1);
  g.planet(2).ACTIVE = 2;  // any non-zero byte is an existing planet
  g.planet(2).PLANNAME.set("Murvendal!");
  g.planet(1).CITLEVEL = 0;  // no guard: the group below is a desertion target
  g.planet(2).CITLEVEL = 0;
  // A player's group in the home sector: the sector's upkeep would take it.
  g.sector(1).FIGHTERS = 5000;
  g.sector(1).FOWNER = 2;
  write_game(game_dir(root.path()), g);

  NightResult r = run_night_in(root.path(), quiet_night());
  ASSERT_EQ(r.exit_code, 0);
  EXPECT_EQ(lines_between(r.log, QUIET, DONE),
            (std::vector<std::string>{QUIET, "...-Murvendi-Analyse: 1 aktive, 0 inactiv...",
                                      "...Murvendal destroyed, currently no free RECORD to create a new one...",
                                      "...-deployed-fighters-analyse (targets, 5000 fighters):...",
                                      "...no deployed fighters desert, less than min. ..."}));
  EXPECT_EQ(r.log.back(), "");
  EXPECT_EQ(changed_fields(g, read_game(game_dir(root.path()))), night_changes({}));
}

TEST(HomePlanet, RebuiltInTheLowestInactiveRecordWithADrawnCaptain) {
  TempDir root;
  Game g = home_game();
  g.planet(1) = settled_home("Rock", 3);
  // Left-overs of a destroyed planet: the rebuild starts from zero bytes.
  PLANDATA& old = g.planet(2);
  old.PLANNAME.set("Old Rock");
  old.CREATORNAME.set("Someone");
  old.LOCATION = 9;
  old.OWNER = 4;
  old.ORGANICS = 77;
  old.CREDITS = 5.5;
  old.ENDPAD[0] = 0xAB;
  g.planet(3) = zeroed<PLANDATA>();
  write_game(game_dir(root.path()), g);

  NightResult r = run_night_in(root.path(), quiet_night());
  ASSERT_EQ(r.exit_code, 0);
  EXPECT_EQ(lines_between(r.log, QUIET, DONE),
            join({QUIET, "...-Murvendi-Analyse: 1 aktive, 0 inactiv...",
                  "...Murvendal destroyed, creating new one (planet 2)...", "...resetting Murvendal-defense..."},
                 NO_DESERTION));

  // Seed 1's draws 0.77488, 0.37276, 0.03395, 0.36533 and 0.79646:
  // 12,350 + 1300 u shields, 109,250 + 11,500 u fighters, 171,000 + 18,000 u
  // ore, 2565 + 270 u colonists and 807,500 + 85,000 u fighters in the sector.
  EXPECT_EQ(changed_fields(g, read_game(game_dir(root.path()))),
            night_changes({
                // Part of the same night: the home sector is taken and guarded.
                change(SECT, 1, "NAVHAZ", 0, 8),
                change(SECT, 1, "FIGHTERS", 0, 875198),
                change(SECT, 1, "FOWNER", 0, 65535),
                change(PLAN, 2, "PLANNAME", "Old Rock", "Murvendal"),
                change(PLAN, 2, "CREATORNAME", "Someone", "Kzar Tolvak"),
                change(PLAN, 2, "DATE", 0, TODAY),
                change(PLAN, 2, "TIME", 0, NOW),
                change(PLAN, 2, "OREPOP", 0, 2663),
                change(PLAN, 2, "ORE", 0, 171611),
                change(PLAN, 2, "ORGANICS", 77, 0),
                change(PLAN, 2, "MILREAC", 0, 5),
                change(PLAN, 2, "QATMOS", 0, 30),
                change(PLAN, 2, "QSECT", 0, 10),
                change(PLAN, 2, "PLANETTYPE", 0, 3),
                change(PLAN, 2, "FIGHTERS", 0, 113536),
                change(PLAN, 2, "CITLEVEL", 0, 7),
                change(PLAN, 2, "LOCATION", 9, 1),
                change(PLAN, 2, "ACTIVE", 0, 1),
                change(PLAN, 2, "OWNER", 4, 65535),
                change(PLAN, 2, "SHIELDS", 0, 13357),
                change(PLAN, 2, "CREDITS", 5.5, 0.0),
                change(PLAN, 2, "INTERDICTOR", 0, 1),
                change(PLAN, 2, "ENDPAD", "AB" + std::string(60, '0'), std::string(62, '0')),
            }));
}

TEST(HomePlanet, RebuiltWithTodaysThiefAsCreatorAndNoCaptainDrawn) {
  DirectRun d(77);
  Game g = home_game();
  guarded_home_sector(g, 1);
  g.planet(1) = settled_home("Rock", 3);
  g.planet(2) = zeroed<PLANDATA>();
  d.write(g);

  CHECK_MURVENDAL(d.run.game, d.run.cfg, d.run.log, d.run.rng, Loot{"Vrask Thul", T_DEPFI, 1000.0},

                  d.run.options.MURVSEK);
  EXPECT_EQ(d.log(), (std::vector<std::string>{"...Murvendal destroyed, creating new one (planet 2)...",
                                                "...resetting Murvendal-defense...",
                                                "...storing some of the stolen fighters/credits on Murvendal..."}));
  Game after = d.read();
  ASSERT_EQ(after.planets.size(), 3u);  // the file never grows: record 2 was the end
  PLANDATA p = after.planets[2];
  EXPECT_EQ(p.CREATORNAME.str(), "Vrask Thul");
  EXPECT_EQ(p.PLANNAME.str(), "Murvendal");
  // Seed 77 draws 0.85755, 0.72792, 0.54648 and 0.69412 for the stocks; a
  // tenth of the 1000 fighters stolen is stored on top.
  EXPECT_EQ(std::int32_t{p.FIGHTERS}, 109250 + 8371 + 100);
  EXPECT_EQ(std::uint16_t{p.SHIELDS}, 12350 + 1114);
  EXPECT_EQ(std::int32_t{p.ORE}, 171000 + 9836);
  EXPECT_EQ(std::int32_t{p.OREPOP}, 2565 + 187);
  EXPECT_TRUE(after.news.empty());  // a rebuilt planet is the race's: no reinvasion
}

// After a raid the search starts from where its survey placed each planet
// and from the records rewritten since: it finds what a search of the whole
// file finds, whether the planet is there throughout, owned by a player,
// came or left after the survey, or is missing and rebuilt.
TEST(HomePlanet, TheSearchFromTheSurveyFindsWhatTheWholeFileGives) {
  struct Case {
    const char* name;
    std::function<void(Game&)> game;                // before the survey
    std::function<void(const murvendi::Game&)> since;  // after it
    const char* found;                              // the search's line
  };
  const Case cases[] = {
      {"there throughout, after a look-alike and a free record",
       [](Game& g) {
         g.planet(1) = settled_home("Murvendal", 4);
         g.planet(2).ACTIVE = 0;
         g.planet(3) = settled_home("murvendal", 1);
         g.planet(4) = settled_home("Murvendal", 1);
         g.planet(5) = settled_home("Murvendal", 1);
       },
       nullptr, "...planet 4 identified as Murvendal..."},
      {"taken by a player",
       [](Game& g) {
         g.planet(1) = settled_home("Rock", 2);
         g.planet(2) = settled_home("Murvendal", 1);
         g.planet(2).OWNER = 5;
       },
       nullptr, "...Murvendal was invaded, reinvading..."},
      {"came since, ahead of the one there",
       [](Game& g) {
         g.planet(1) = settled_home("Rock", 2);
         g.planet(2) = settled_home("Murvendal", 3);
         g.planet(4) = settled_home("Murvendal", 1);
       },
       [](const murvendi::Game& game) {
         rewrite_record<PLANDATA>(game, 2, [](PLANDATA& p) { p.LOCATION = 1; });
       },
       "...planet 2 identified as Murvendal..."},
      {"left since",
       [](Game& g) {
         g.planet(1) = settled_home("Rock", 2);
         g.planet(3) = settled_home("Murvendal", 1);
       },
       [](const murvendi::Game& game) {
         rewrite_record<PLANDATA>(game, 3, [](PLANDATA& p) { p.LOCATION = 6; });
       },
       "...returning Murvendal (3) from 6 to the Murvendi-sector 1..."},
      {"destroyed since",
       [](Game& g) {
         g.planet(1) = settled_home("Rock", 2);
         g.planet(3) = settled_home("Murvendal", 1);
       },
       [](const murvendi::Game& game) {
         rewrite_record<PLANDATA>(game, 3, [](PLANDATA& p) { p.ACTIVE = 0; });
       },
       "...Murvendal destroyed, creating new one (planet 2)..."},
  };
  for (const Case& c : cases) {
    Game g = home_game();
    guarded_home_sector(g, 1);
    c.game(g);
    SurveyedAndScanned runs = surveyed_and_scanned(
        g, [&](const murvendi::Game& game) { if (c.since) c.since(game); },
        [](murvendi::Night& n, const SurveyedLocations* surveyed) {
          CHECK_MURVENDAL(n.game, n.cfg, n.log, n.rng, Loot{"Vrask Thul", T_NONE, 0.0}, n.options.MURVSEK, surveyed);
        });
    EXPECT_TRUE(changed_fields(runs.after[1], runs.after[0]).empty()) << c.name;
    EXPECT_EQ(runs.logs[0], runs.logs[1]) << c.name;
    EXPECT_TRUE(has_line(runs.logs[0], c.found)) << c.name;
  }
}

TEST(HomePlanet, FileWithoutPlanetsEndsTheRunWithReadError) {
  TempDir root;
  Game g = home_game();
  g.planets.resize(1);  // planet file of record 0 alone
  write_game(game_dir(root.path()), g);

  NightResult r = run_night_in(root.path(), quiet_night());
  EXPECT_EQ(r.exit_code, 100);
  ASSERT_FALSE(r.console.empty());
  EXPECT_EQ(r.console.back().rfind("Runtime error 100", 0), 0u) << r.console.back();
  EXPECT_FALSE(has_line(r.log, DONE));
  // A stopped night writes nothing of the game, its game-log lines neither.
  EXPECT_EQ(changed_fields(g, read_game(game_dir(root.path()))), std::vector<std::string>{});
}

// ---- The defence reset ----

TEST(DefenceReset, SetsTheFixedFieldsAndTopsUpOnlyStocksBelowTheirFloors) {
  DirectRun d(4242);
  d.run.cfg.MURVENDALPLATYP = 5;
  d.run.cfg.MURVENDALCITTYP = 4;
  d.run.cfg.MURVENDALQATMOS = 50;
  d.run.cfg.MURVENDALQSECT = 60;
  d.run.cfg.MURVENDALMILREA = 70;
  Game g = home_game();
  PLANDATA& p = g.planet(1) = settled_home("Murvendal", 1);
  p.INTERDICTOR = 0;
  p.PLANETTYPE = P_VAPOROUS;
  p.CITLEVEL = 2;
  p.CITCOMPLETE = 500;
  p.QATMOS = 1;
  p.QSECT = 2;
  p.MILREAC = 3;
  p.SHIELDS = 11699;     // one below the floor of 11,700
  p.FIGHTERS = 103500;   // on the floor: kept
  p.ORE = 5000000;       // far above the minimum: kept
  p.OREPOP = -5;         // signed: below the floor
  d.write(g);

  CHECK_MURVENDAL(d.run.game, d.run.cfg, d.run.log, d.run.rng, Loot{"Vrask Thul", T_NONE, 0.0}, d.run.options.MURVSEK);

  // Seed 4242 draws 0.50840 for the shields, 0.97199 for the colonists
  // and, after the four stock draws whether they change a stock or not,
  // 0.32945 for the home sector's fighters.
  Game after = d.read();
  EXPECT_GE(std::uint16_t{after.planets[1].SHIELDS}, 12350);
  EXPECT_LT(std::uint16_t{after.planets[1].SHIELDS}, 13650);
  EXPECT_EQ(changed_fields(g, after),
            (std::vector<std::string>{
                change(SECT, 1, "NAVHAZ", 0, 8),
                change(SECT, 1, "FIGHTERS", 0, 807500 + 28003),
                change(SECT, 1, "FOWNER", 0, 65535),
                change(PLAN, 1, "DATE", 0, TODAY),
                change(PLAN, 1, "TIME", 0, NOW),
                change(PLAN, 1, "OREPOP", -5, 2565 + 262),
                change(PLAN, 1, "MILREAC", 3, 70),
                change(PLAN, 1, "QATMOS", 1, 50),
                change(PLAN, 1, "QSECT", 2, 60),
                change(PLAN, 1, "PLANETTYPE", 6, 5),
                change(PLAN, 1, "CITLEVEL", 2, 4),
                change(PLAN, 1, "CITCOMPLETE", 500, 0),
                change(PLAN, 1, "SHIELDS", 11699, 12350 + 660),
                change(PLAN, 1, "INTERDICTOR", 0, 1),
            }));
  EXPECT_EQ(d.log(), (std::vector<std::string>{"...planet 1 identified as Murvendal...", "...resetting Murvendal-defense..."}));
}

TEST(DefenceReset, InterdictorLeftAloneWhenNotConfiguredAndShieldsAreUnsigned) {
  DirectRun d(9);
  d.run.cfg.MURVENDALINTERD = false;
  Game g = home_game();
  guarded_home_sector(g, 1);
  PLANDATA& p = g.planet(1) = settled_home("Murvendal", 1);
  p.INTERDICTOR = 0;
  p.SHIELDS = 40000;  // above the floor as a 16-bit unsigned value
  d.write(g);
  CHECK_MURVENDAL(d.run.game, d.run.cfg, d.run.log, d.run.rng, Loot{"Vrask Thul", T_NONE, 0.0}, d.run.options.MURVSEK);
  EXPECT_EQ(changed_fields(g, d.read()), stamped(1));
}

TEST(DefenceReset, ShieldTargetBeyondTheWordIsCapped) {
  // A minimum of 50,000 spread over 90 percent aims at up to 72,500.
  std::uint32_t seed = seed_where([](Rng& r) { return r.uniform() > 0.9; });
  DirectRun d(seed);
  d.run.cfg.MURVENDALMINSHI = 50000;
  d.run.cfg.MURVENDALRANDOM = 90;
  Game g = home_game();
  guarded_home_sector(g, 1);
  PLANDATA& p = g.planet(1) = settled_home("Murvendal", 1);
  p.SHIELDS = 100;
  p.FIGHTERS = 1000000;
  p.ORE = 1000000;
  p.OREPOP = 100000;
  g.sector(1).FIGHTERS = 2000000;  // above the home sector's widened target too
  d.write(g);
  CHECK_MURVENDAL(d.run.game, d.run.cfg, d.run.log, d.run.rng, Loot{"Vrask Thul", T_NONE, 0.0}, d.run.options.MURVSEK);
  EXPECT_EQ(changed_fields(g, d.read()), join(stamped(1), {change(PLAN, 1, "SHIELDS", 100, 65535)}));
}

TEST(DefenceReset, DateAndTimeWordsFollowTheClock) {
  struct Case {
    ClockReading clock;
    std::uint16_t date, time;
  };
  const Case cases[] = {
      {{1988, 1, 1, 0, 0, 0, 0}, 0, 0},
      {{1988, 12, 31, 23, 59, 59, 99}, 365, 1439},
      {{2000, 2, 29, 12, 0, 30, 0}, 4442, 720},
      {{2026, 12, 22, 3, 15, 42, 17}, day_number(2026, 12, 22), 195},
      {{2099, 12, 31, 0, 1, 0, 0}, 40907, 1},
  };
  for (const Case& c : cases) {
    DirectRun d;
    d.env.clock = c.clock;
    Game g = home_game();
    guarded_home_sector(g, 1);
    g.planet(1) = settled_home("Murvendal", 1);
    g.planet(1).DATE = 1;
    g.planet(1).TIME = 2;
    d.write(g);
    CHECK_MURVENDAL(d.run.game, d.run.cfg, d.run.log, d.run.rng, Loot{"Vrask Thul", T_NONE, 0.0},
                    d.run.options.MURVSEK);
    PLANDATA p = d.read().planets[1];
    EXPECT_EQ(std::uint16_t{p.DATE}, c.date) << c.clock.year << "-" << c.clock.month << "-" << c.clock.day;
    EXPECT_EQ(std::uint16_t{p.TIME}, c.time) << c.clock.hour << ":" << c.clock.minute;
  }
  EXPECT_EQ(day_number(2000, 2, 29), 4442);
}

// ---- Loot ----

TEST(Loot, StoresItsShareWithinTheCaps) {
  struct Case {
    const char* what;
    std::uint8_t type;
    double amount;
    double credits_before, credits_after;
    std::int32_t fighters_before, fighters_after;
  };
  const Case cases[] = {
      // 7 percent of the credits; their value in fighters at half rate, 2,000, raises the fighters.
      {"8M credits of a player", T_USRCR, 8000000, 0, 560000, 1500, 2000},
      {"8M credits of a planet, more fighters held", T_PLNCR, 8000000, 100, 560100, 2500, 2500},
      {"credits up to 2,200,000 times the fighter value", T_USRCR, 1e9, 439990000, 440000000, 1500, 250000},
      {"a fortune: credits and fighters at their caps", T_PLNCR, 1e12, 0, 440000000, 0, 1000000},
      {"credits above the cap are cut to it", T_USRCR, 200, 500000000, 440000000, 10, 10},
      // A negative amount, which the game never writes, gets its share added as it stands.
      {"negative credits get the share added", T_PLNCR, 2e9, -1000, 139999000, 1500, 500000},
      {"deeply negative credits stay below zero", T_USRCR, 8000000, -1e12, -1e12 + 560000, 2500, 2500},
      {"ship fighters up to 1,000,000", T_SHPFI, 50000, 0, 0, 999000, 1000000},
      {"deployed fighters, 10 percent truncated", T_DEPFI, 1239, 0, 0, 200000, 200123},
      {"planet fighters beyond the cap", T_PLNFI, 50000, 0, 0, 1200000, 1000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DirectRun d;
    d.run.cfg.MURVENDALMINFIP = 1;  // floor 0: the top-up leaves the fighters alone
    Game g = home_game();
    guarded_home_sector(g, 1);
    PLANDATA& p = g.planet(1) = settled_home("Murvendal", 1);
    p.CREDITS = c.credits_before;
    p.FIGHTERS = c.fighters_before;
    d.write(g);
    CHECK_MURVENDAL(d.run.game, d.run.cfg, d.run.log, d.run.rng, Loot{"Vrask Thul", c.type, c.amount},
                    d.run.options.MURVSEK);
    std::vector<std::string> expected = stamped(1);
    if (c.fighters_before != c.fighters_after) {
      expected.push_back(change(PLAN, 1, "FIGHTERS", c.fighters_before, c.fighters_after));
    }
    if (c.credits_before != c.credits_after) {
      expected.push_back(change(PLAN, 1, "CREDITS", c.credits_before, c.credits_after));
    }
    EXPECT_EQ(changed_fields(g, d.read()), expected);
    EXPECT_EQ(d.log().back(), "...storing some of the stolen fighters/credits on Murvendal...");
  }
}

TEST(Loot, NothingStolenStoresNothing) {
  DirectRun d;
  Game g = home_game();
  guarded_home_sector(g, 1);
  g.planet(1) = settled_home("Murvendal", 1);
  d.write(g);
  CHECK_MURVENDAL(d.run.game, d.run.cfg, d.run.log, d.run.rng, Loot{"Vrask Thul", T_NONE, 5000}, d.run.options.MURVSEK);
  EXPECT_EQ(changed_fields(g, d.read()), stamped(1));
  EXPECT_EQ(d.log().back(), "...resetting Murvendal-defense...");
}

// ---- A name longer than the planet's name field ----

TEST(HomePlanet, LongNameIsComparedAndStoredByItsFirst41Characters) {
  const std::string name = "The Great and Terrible Homeworld of Murvendal Prime";  // 51
  const std::string kept = name.substr(0, 41);
  {
    DirectRun d;
    d.run.cfg.MURVENDALPLANAM = name;
    Game g = home_game();
    guarded_home_sector(g, 1);
    g.planet(1) = settled_home(kept.c_str(), 1);
    d.write(g);
    CHECK_MURVENDAL(d.run.game, d.run.cfg, d.run.log, d.run.rng, Loot{"Vrask Thul", T_NONE, 0.0},
                    d.run.options.MURVSEK);
    EXPECT_EQ(d.log().front(), "...planet 1 identified as " + name + "...");
    EXPECT_EQ(changed_fields(g, d.read()), stamped(1));
  }
  {
    DirectRun d;
    d.run.cfg.MURVENDALPLANAM = name;
    Game g = home_game();
    guarded_home_sector(g, 1);
    g.planet(1) = zeroed<PLANDATA>();
    d.write(g);
    CHECK_MURVENDAL(d.run.game, d.run.cfg, d.run.log, d.run.rng, Loot{"Vrask Thul", T_NONE, 0.0},
                    d.run.options.MURVSEK);
    PLANDATA p = d.read().planets[1];
    EXPECT_EQ(p.PLANNAME.str(), kept);
    EXPECT_EQ(d.log().front(), "..." + name + " destroyed, creating new one (planet 1)...");
  }
}

}  // namespace
}  // namespace murvendi::testing
