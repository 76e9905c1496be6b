#include "targets/select_sector.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>

#include "base/stop.h"
#include "hostdata/layouts.h"
#include "support/direct_run.h"
#include "support/games.h"
#include "text/format.h"

namespace murvendi::testing {
namespace {

TEST(CountTsize, AValueOnABoundCountsInTheHigherClass) {
  struct Case {
    double v;
    std::size_t cls;
  };
  for (Case c : {Case{1000, 0}, Case{1999.999, 0}, Case{2000, 1}, Case{3999.5, 1}, Case{4000, 2}, Case{7999, 2},
                 Case{8000, 3}, Case{16000, 4}, Case{31999, 4}, Case{32000, 5}, Case{1e15, 5}}) {
    SizeClasses k{1000};
    COUNT_TSIZE(k, c.v);
    std::array<std::uint16_t, 6> want{};
    want[c.cls] = 1;
    EXPECT_EQ(k.counters, want) << c.v;
  }
}

TEST(CountTsize, BoundsDoNotDependOnTheFactor) {
  // 20 x LOWERLIMIT is in the fifth class whatever DOUBLECHANCEFAC is.
  SizeClasses k{31e6};
  COUNT_TSIZE(k, 20 * 31e6);
  COUNT_TSIZE(k, 1.999 * 31e6);
  COUNT_TSIZE(k, 2 * 31e6);
  EXPECT_EQ(k.counters, (std::array<std::uint16_t, 6>{1, 1, 0, 0, 1, 0}));
}

TEST(SelectSector, SurveysOnlyWhatCanBeStolen) {
  DirectRun u(1);
  u.run.cfg.LOWERLIMIT = 1000;  // FIGHTERCREDITS 200, DOUBLECHANCEFAC 2
  Game g = raid_game(12);
  deploy(g, 1, 5, 3);        // the home sector is valued like any other: 1000
  g.config.STARDOCK = 2;
  deploy(g, 2, 10, 3);       // a player's: 2000, exactly 2 x LOWERLIMIT
  deploy(g, 3, 50, 65535);   // the race's own
  deploy(g, 4, 50, 65526);   // a special owner
  deploy(g, 5, 7, 65525);    // corporation 1: 1400
  deploy(g, 6, 40, 0);       // nobody's
  g.sector(2).FTYPE = F_TOLL;  // the mode plays no part
  ship(g, 1, 7, 10);         // two ships in 7: 40 fighters, two items
  ship(g, 2, 7, 30);
  g.ship(2).OWNER = 65535;   // a ship's owner plays no part
  ship(g, 3, 7, 1000, 0);    // inactive
  ship(g, 4, 0, 1000);       // nowhere
  ship(g, 5, 5001, 1000);    // beyond the universe
  planet(g, 1, 8, 3, 5, 0, 1e6);       // no citadel: fighters only, 1000
  planet(g, 2, 8, 65535, 100, 3, 1e6);  // the race's planet
  planet(g, 3, 8, 3, 100, 3, 1e6).ACTIVE = 0;
  planet(g, 4, 9, 4, 0, 1, 5000);       // citadel with credits
  planet(g, 5, 0, 3, 100, 3, 1e6);
  planet(g, 6, 9, 4, 0, 2, std::numeric_limits<double>::quiet_NaN());
  planet(g, 7, 10, 4, 0, 2, std::numeric_limits<double>::infinity());
  planet(g, 8, 10, 0, 100, 2, 1e6);     // no owner
  player(g, 1, 9, 2500);                 // 9: 7500 in all
  player(g, 2, 9, 1e9).ACTIVE = 0;
  player(g, 3, 0, 1e9);
  player(g, 4, 6000, 1e9);
  u.write(g);
  auto before = snapshot_files(u.game());

  SelectedSector chosen = SELECT_SECTOR(u.run.game, u.run.cfg, u.run.log, u.run.rng);
  std::uint16_t s = chosen.sector;

  EXPECT_EQ(chosen.figures.ALLFIGH, 5 + 10 + 7 + 10 + 30 + 5);
  EXPECT_EQ(chosen.figures.MAXFIGH, 30);
  EXPECT_EQ(chosen.figures.ALLCRED, 7500);
  EXPECT_EQ(chosen.figures.MAXCRED, 5000);
  // Weights 1, 2, 1 (1.4), 8, 1, 7 (7.5) of sectors 1, 2, 5, 7, 8, 9: total
  // 20, running sums 1, 3, 4, 12, 13, 20. Seed 1 draws 0.87509
  // (support/seeds.h): the point 18.50 falls to sector 9.
  EXPECT_EQ(s, 9);
  EXPECT_EQ(u.log(), (std::vector<std::string>{
                         "...-Target-Sectors-Analyse:...",
                         "...-TSize:TSec. 1:3, 2-3:1, 4-7:1, 8-15:1, 16-31:0, >=32:0...",
                         "...-max.fighter-target: 30 f., max.credit-target: 5000 c. ...",
                         "...-t.fighters overall: 67 f., t.credits overall: 7500 c. ...",
                         "...-random-range: 20, random selected: 18...",
                     }));
  EXPECT_EQ(u.env.console, u.log());  // every line echoed
  EXPECT_EQ(snapshot_files(u.game()), before);
}

TEST(SelectSector, EveryDrawPointFindsItsSector) {
  // One sector of weight 3 (3 x LOWERLIMIT): drawn unless u x 3 + 1 > 3,
  // that is u > 2/3. The first draws of seeds 1 to 8 (support/seeds.h).
  struct Case {
    std::uint32_t seed;
    double u;
    std::uint16_t sector;
  };
  for (Case c : {Case{1, 0.875090, 0}, Case{2, 0.198842, 4}, Case{3, 0.445319, 4}, Case{4, 0.957354, 0},
                 Case{5, 0.958454, 0}, Case{6, 0.744377, 0}, Case{7, 0.160119, 4}, Case{8, 0.479984, 4}}) {
    DirectRun u(c.seed);
    u.run.cfg.LOWERLIMIT = 1000;
    Game g = raid_game();
    player(g, 1, 4, 3000);
    u.write(g);
    EXPECT_EQ(SELECT_SECTOR(u.run.game, u.run.cfg, u.run.log, u.run.rng).sector, c.sector)
        << "seed " << c.seed << ", u " << c.u;
  }
}

TEST(SelectSector, NoQualifyingSectorLogsAllLinesAndGivesZero) {
  DirectRun u;
  Game g = raid_game();
  deploy(g, 2, 1000, 3);  // 200,000 credits, far below 31,000,000
  deploy(g, 3, 9000000, 65535);
  player(g, 1, 5, 30999999);
  u.write(g);
  EXPECT_EQ(SELECT_SECTOR(u.run.game, u.run.cfg, u.run.log, u.run.rng).sector, 0);
  EXPECT_EQ(u.log(), (std::vector<std::string>{
                         "...-Target-Sectors-Analyse:...",
                         "...-TSize:TSec. 1:0, 2-3:0, 4-7:0, 8-15:0, 16-31:0, >=32:0...",
                         "...-max.fighter-target: 1000 f., max.credit-target: 30999999 c. ...",
                         "...-t.fighters overall: 1000 f., t.credits overall: 30999999 c. ...",
                         "...-random-range: 1, random selected: 1...",
                     }));
}

TEST(SelectSector, NothingCountedLeavesTheMaximaAtOne) {
  DirectRun u;
  u.write(raid_game());
  SelectedSector chosen = SELECT_SECTOR(u.run.game, u.run.cfg, u.run.log, u.run.rng);
  EXPECT_EQ(chosen.sector, 0);
  EXPECT_EQ(chosen.figures.ALLFIGH, 0.0);
  EXPECT_EQ(chosen.figures.ALLCRED, 0.0);
  EXPECT_EQ(chosen.figures.MAXFIGH, 1.0);
  EXPECT_EQ(chosen.figures.MAXCRED, 1.0);
  EXPECT_EQ(u.log()[2], "...-max.fighter-target: 1 f., max.credit-target: 1 c. ...");
}

TEST(SelectSector, FactorFourWeighsTwentyTimesTheLimitFour) {
  DirectRun u;
  u.run.cfg.DOUBLECHANCEFAC = 4;
  Game g = raid_game();
  player(g, 1, 6, 20 * 31e6);
  u.write(g);
  SELECT_SECTOR(u.run.game, u.run.cfg, u.run.log, u.run.rng);
  auto log = u.log();
  EXPECT_EQ(log[1], "...-TSize:TSec. 1:0, 2-3:0, 4-7:0, 8-15:0, 16-31:1, >=32:0...");
  EXPECT_EQ(log[4].rfind("...-random-range: 4, random selected: ", 0), 0u) << log[4];
}

TEST(SelectSector, BigFiguresAreWrittenWhole) {
  DirectRun u(1);
  u.run.cfg.LOWERLIMIT = 1;
  u.run.cfg.FIGHTERCREDITS = 1;
  Game g = raid_game();
  deploy(g, 2, 2000000000, 3);
  deploy(g, 3, 2000000000, 4);
  // Weights of 2,000,000,000 or more keep their fraction.
  player(g, 1, 4, 2500000000.5);
  player(g, 2, 5, 2500000000.5);
  u.write(g);
  SELECT_SECTOR(u.run.game, u.run.cfg, u.run.log, u.run.rng);
  auto log = u.log();
  EXPECT_EQ(log[1], "...-TSize:TSec. 1:0, 2-3:0, 4-7:0, 8-15:0, 16-31:0, >=32:4...");
  EXPECT_EQ(log[2], "...-max.fighter-target: 2000000000 f., max.credit-target: > 2 bil. c. ...");
  EXPECT_EQ(log[3], "...-t.fighters overall: 4000000000 f., t.credits overall: > 2 bil. c. ...");
  // Seed 1: 0.87509 x 9,000,000,001 + 1 = 7,875,812,681.87.
  EXPECT_EQ(log[4], "...-random-range: 9000000001, random selected: 7875812681...");
}

// The number that follows `key` in a log line.
double number_after(const std::string& line, const std::string& key) {
  std::size_t at = line.find(key);
  if (at == std::string::npos) {
    ADD_FAILURE() << "no " << key << " in " << line;
    return 0;
  }
  return std::stod(line.substr(at + key.size()));
}

TEST(SelectSector, WeightsFromTwoBillionAreUsedAsTheyAre) {
  // 101 credits over a limit of 1 by a factor of 1.1 weigh 2 to the power
  // log base 1.1 of 101, 377,145,701,517,987.46 (in decimal arithmetic, as
  // in the weights' tests): neither truncated nor cut to two thousand
  // million. Seed 1 draws 0.87509: the point is 330,036,544,246,769.79.
  DirectRun u(1);
  u.run.cfg.LOWERLIMIT = 1;
  u.run.cfg.DOUBLECHANCEFAC = 1.1;
  Game g = raid_game();
  player(g, 1, 6, 101);
  u.write(g);
  EXPECT_EQ(SELECT_SECTOR(u.run.game, u.run.cfg, u.run.log, u.run.rng).sector, 6);
  const std::string line = u.log()[4];
  // Doubles hold these within a few rounding steps of 1e-16 each.
  EXPECT_NEAR(number_after(line, "random-range: "), 377145701517987.46, 100) << line;
  EXPECT_NEAR(number_after(line, "random selected: "), 330036544246769.79, 100) << line;
}

TEST(SelectSector, SectorsAfterFiveThousandAreNotRead) {
  DirectRun u(1);
  u.run.cfg.LOWERLIMIT = 1;
  Game g = raid_game(MAX_SECTOR + 2);
  deploy(g, MAX_SECTOR, 1, 3);
  deploy(g, MAX_SECTOR + 1, 777, 3);
  deploy(g, MAX_SECTOR + 2, 888, 3);
  g.ship(1).SHIPACTIVE = 1;
  g.ship(1).LOCATION = MAX_SECTOR + 1;
  g.ship(1).FIGHTERS = 999;
  u.write(g);
  // The only weight is 200; seed 1's point is 0.87509 x 200 + 1 = 176.0.
  SelectedSector chosen = SELECT_SECTOR(u.run.game, u.run.cfg, u.run.log, u.run.rng);
  EXPECT_EQ(chosen.sector, MAX_SECTOR);
  EXPECT_EQ(chosen.figures.ALLFIGH, 1.0);
}

TEST(SelectSector, AFileOfRecordZeroAloneOrMissingEndsTheRun) {
  struct Case {
    const char* file;
    bool remove;
    int number;
  };
  for (Case c : {Case{QXSECT_DAT, false, E_READ_PAST_END}, Case{QXSHIP_DAT, false, E_READ_PAST_END},
                 Case{QXPLAN_DAT, false, E_READ_PAST_END}, Case{QXUSER_DAT, false, E_READ_PAST_END},
                 Case{QXPLAN_DAT, true, E_FILE_NOT_FOUND}}) {
    DirectRun u;
    Game g = raid_game();
    g.user(1).ACTIVE = 1;
    g.ship(1).SHIPACTIVE = 1;
    g.planet(1).ACTIVE = 1;
    u.write(g);
    if (c.remove) {
      fs::remove(u.game() / c.file);
    } else {
      write_file(u.game() / c.file, read_file(u.game() / c.file).substr(0, record_info_for_file(c.file)->size));
    }
    try {
      SELECT_SECTOR(u.run.game, u.run.cfg, u.run.log, u.run.rng);
      ADD_FAILURE() << c.file << ": no error";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.number, c.number) << c.file;
    }
    EXPECT_TRUE(u.log().empty()) << c.file;
  }
}

}  // namespace
}  // namespace murvendi::testing
