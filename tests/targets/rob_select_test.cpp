#include "targets/rob_select.h"

#include <gtest/gtest.h>

#include <limits>

#include "base/stop.h"
#include "hostdata/layouts.h"
#include "support/direct_run.h"
#include "support/games.h"
#include "targets/select_sector.h"

namespace murvendi::testing {
namespace {

struct Entry {
  std::uint8_t typ;
  std::uint16_t id;
  double number;
  bool operator==(const Entry&) const = default;
};

std::vector<Entry> entries(const std::vector<TARGENTR>& list) {
  std::vector<Entry> out;
  for (const TARGENTR& e : list) out.push_back({e.TYP, e.ID, e.NUMBER});
  return out;
}

void PrintTo(const Entry& e, std::ostream* os) { *os << "{" << int{e.typ} << ", " << e.id << ", " << e.number << "}"; }

// Sector 4 holds one of every kind of target, and things that are none.
Game crowded_sector() {
  Game g = raid_game();
  deploy(g, 4, 5000, 3);
  ship(g, 1, 4, 0);          // no fighters: no pool yet
  ship(g, 2, 4, 50, 0);      // inactive
  ship(g, 3, 4, 10);
  ship(g, 4, 4, 30).OWNER = 0;  // ships are not owner-tested
  ship(g, 5, 5, 70);         // elsewhere
  planet(g, 1, 4, 3, 7, 1, 5000);     // fighters, then credits
  planet(g, 2, 4, 3, 3, 0, 9999);     // no citadel: fighters only
  planet(g, 3, 4, 65534, 9, 1, 9999);  // special owner
  planet(g, 4, 4, 3, 0, 1, 0);        // nothing in it
  planet(g, 5, 4, 65525, 2, 1, std::numeric_limits<double>::quiet_NaN());
  planet(g, 6, 4, 3, 0, 1, std::numeric_limits<double>::infinity());
  planet(g, 7, 4, 3, 9, 1, 9999).ACTIVE = 0;
  planet(g, 8, 5, 3, 9, 1, 9999);
  player(g, 1, 4, 999);
  player(g, 2, 4, 5000).ACTIVE = 0;
  player(g, 3, 4, 0);
  player(g, 4, 4, 2500000);
  player(g, 5, 5, 2500000);
  return g;
}

TEST(RobSelect, ListsEveryTargetInItsOrder) {
  DirectRun u;
  u.write(crowded_sector());
  std::vector<TARGENTR> list;
  collect_targets(u.run.game, 4, list);
  EXPECT_EQ(entries(list), (std::vector<Entry>{
                               {T_DEPFI, 0, 5000},
                               {T_SHPFI, 0, 40},
                               {T_PLNFI, 1, 7},
                               {T_PLNCR, 1, 5000},
                               {T_PLNFI, 2, 3},
                               {T_PLNFI, 5, 2},
                               {T_USRCR, 1, 999},
                               {T_USRCR, 4, 2500000},
                           }));
  EXPECT_TRUE(u.log().empty());
}

TEST(RobSelect, ValuesWeighsLogsAndDraws) {
  DirectRun u(1);
  u.write(crowded_sector());
  auto before = snapshot_files(u.game());
  std::vector<TARGENTR> list;
  // Values 1,000,000, 8000, 1400, 5000, 600, 400, 999, 2,500,000;
  // weights 1000, 8, 1, 5, 0, 0, 0, 2500, running sums up to 1014, then
  // 3514. Seed 1 draws 0.87509 (support/seeds.h): the point 3076.07 falls
  // to the last entry.
  std::vector<double> weights{1000, 8, 1, 5, 0, 0, 0, 2500};
  std::uint16_t x = ROB_SELECT(u.run.game, u.run.cfg, u.run.log, u.run.rng, 4, list);
  EXPECT_EQ(x, 8);
  ASSERT_EQ(list.size(), 8u);
  for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(list[i].NUMBER, weights[i]) << i;
  EXPECT_EQ(u.log(), (std::vector<std::string>{
                         "...-Target-Sector-Analyse (8 targets):...",
                         "...-target-values: min 400, max 2500000, sum 3516399, ave 439549...",
                         "...-random-range: 3514, random selected: 3076...",
                     }));
  EXPECT_EQ(u.env.console, u.log());
  EXPECT_EQ(snapshot_files(u.game()), before);
}

TEST(RobSelect, TheDocumentedExampleDraw) {
  // 5000 deployed fighters, ships with 10 and 30, a player with 2,500,000:
  // weights 1000, 8 and 2500, total 3508. The point u x 3508 + 1 takes the
  // fighters up to 1000, the ships up to 1008, the player up to 3508, and
  // nothing above: the first seeds of each (support/seeds.h).
  struct Case {
    std::uint32_t seed;
    double point;
    std::uint16_t entry;
  };
  for (Case c : {Case{2, 698.54, 1}, Case{3190, 1003.63, 2}, Case{1, 3070.82, 3}, Case{13201, 3508.44, 0}}) {
    DirectRun u(c.seed);
    Game g = raid_game();
    deploy(g, 2, 5000, 7);
    ship(g, 1, 2, 10);
    ship(g, 2, 2, 30);
    player(g, 1, 2, 2500000);
    u.write(g);
    std::vector<TARGENTR> list;
    EXPECT_EQ(ROB_SELECT(u.run.game, u.run.cfg, u.run.log, u.run.rng, 2, list), c.entry) << "draw point " << c.point;
  }
}

TEST(RobSelect, NothingWorthAThousandCreditsIsNeverDrawn) {
  DirectRun u;
  Game g = raid_game();
  deploy(g, 4, 900000, 65535);  // the race's own fighters are no target
  ship(g, 1, 4, 0);
  player(g, 1, 4, 999);
  u.write(g);
  std::vector<TARGENTR> list;
  EXPECT_EQ(ROB_SELECT(u.run.game, u.run.cfg, u.run.log, u.run.rng, 4, list), 0);
  EXPECT_EQ(entries(list), (std::vector<Entry>{{T_USRCR, 1, 0}}));
  EXPECT_EQ(u.log(), (std::vector<std::string>{
                         "...-Target-Sector-Analyse (1 targets):...",
                         "...-target-values: min 999, max 999, sum 999, ave 999...",
                         "...-random-range: 1, random selected: 1...",
                     }));
}

TEST(RobSelect, AnEmptyListAveragesZero) {
  DirectRun u;
  u.write(raid_game());
  std::vector<TARGENTR> list;
  EXPECT_EQ(ROB_SELECT(u.run.game, u.run.cfg, u.run.log, u.run.rng, 3, list), 0);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(u.log(), (std::vector<std::string>{
                         "...-Target-Sector-Analyse (0 targets):...",
                         "...-target-values: min -1, max 0, sum 0, ave 0...",
                         "...-random-range: 1, random selected: 1...",
                     }));
}

TEST(RobSelect, HugeValuesKeepWholeWeights) {
  DirectRun u(1);
  Game g = raid_game();
  planet(g, 1, 6, 3, 0, 1, 5e12 + 999);
  u.write(g);
  std::vector<TARGENTR> list;
  // Seed 1: 0.87509 x 5,000,000,000 + 1 = 4,375,451,489.89.
  EXPECT_EQ(ROB_SELECT(u.run.game, u.run.cfg, u.run.log, u.run.rng, 6, list), 1);
  EXPECT_EQ(list[0].NUMBER, 5e9);
  auto log = u.log();
  EXPECT_EQ(log[1], "...-target-values: min > 2 bil., max > 2 bil., sum > 2 bil., ave > 2 bil....");
  EXPECT_EQ(log[2], "...-random-range: 5000000000, random selected: 4375451489...");
}

TEST(RobSelect, CapacityKeepsBothEntriesOfAPlanetTogether) {
  struct Case {
    int ships;       // 0 or 1: whether the ship pool takes a place
    int planets;     // planets with two entries each, then one more
    bool last_planet_listed;
    int players;     // players after the planets
    std::size_t size;
  };
  // Sector entry + 999 planets = 1999: the next planet is passed over, a
  // player still fits. Sector + pool + 998 planets = 1998: one more planet fits.
  for (Case c : {Case{0, 999, false, 2, 2000}, Case{1, 998, true, 1, 2000}}) {
    DirectRun u;
    Game g = raid_game();
    deploy(g, 2, 10, 3);
    if (c.ships) ship(g, 1, 2, 5);
    std::size_t n = 1;
    for (; n <= static_cast<std::size_t>(c.planets) + 1; ++n) planet(g, n, 2, 3, 1, 1, 1000);
    for (int p = 1; p <= c.players; ++p) player(g, static_cast<std::size_t>(p), 2, 1000 + p);
    u.write(g);
    std::vector<TARGENTR> list;
    collect_targets(u.run.game, 2, list);
    ASSERT_EQ(list.size(), c.size);
    const TARGENTR& last = list.back();
    if (c.last_planet_listed) {
      EXPECT_EQ(last.TYP, T_PLNCR);
      EXPECT_EQ(last.ID, c.planets + 1);
    } else {
      EXPECT_EQ(last.TYP, T_USRCR);  // the first player, not the second
      EXPECT_EQ(last.ID, 1);
      EXPECT_EQ(list[1998].TYP, T_PLNCR);
      EXPECT_EQ(list[1998].ID, c.planets);
    }
  }
}

// Where the survey counted each record serves the list of any sector: the
// same entries in the same order as a scan of the files, the capacity's cut
// included. Locations of files that have changed their length since are
// passed over for a scan.
TEST(RobSelect, TheSurveysLocationsListWhatAScanLists) {
  Game capacity = raid_game();
  for (std::size_t n = 1; n <= 1000; ++n) planet(capacity, n, 2, 3, 1, 1, 1000);
  for (std::size_t p = 1; p <= 3; ++p) player(capacity, p, 2, 1000.0 + static_cast<double>(p));
  ship(capacity, 1, 2, 5);
  for (const Game& g : {crowded_sector(), capacity}) {
    DirectRun u;
    u.write(g);
    const SectorValues surveyed = survey_sector_values(u.run.game, u.run.cfg);
    for (std::uint16_t sector = 1; sector <= 6; ++sector) {
      std::vector<TARGENTR> scanned, found;
      collect_targets(u.run.game, sector, scanned);
      collect_targets(u.run.game, sector, found, &surveyed.located);
      EXPECT_EQ(entries(found), entries(scanned)) << "sector " << sector;
    }
  }
  DirectRun u;
  u.write(crowded_sector());
  SurveyedLocations stale = survey_sector_values(u.run.game, u.run.cfg).located;
  Game grown = crowded_sector();
  ship(grown, 6, 4, 11);
  player(grown, 6, 4, 777);
  u.write(grown);
  std::vector<TARGENTR> scanned, found;
  collect_targets(u.run.game, 4, scanned);
  collect_targets(u.run.game, 4, found, &stale);
  EXPECT_EQ(entries(found), entries(scanned));
  EXPECT_EQ(entries(found).back(), (Entry{T_USRCR, 6, 777}));
}

TEST(RobSelect, FileErrorsEndTheRun) {
  struct Case {
    const char* file;
    std::uint16_t sector;
    int number;
  };
  for (Case c : {Case{QXSHIP_DAT, 2, E_READ_PAST_END}, Case{QXPLAN_DAT, 2, E_READ_PAST_END},
                 Case{QXUSER_DAT, 2, E_READ_PAST_END}, Case{nullptr, 11, E_READ_PAST_END},
                 Case{QXSECT_DAT, 2, E_FILE_NOT_FOUND}}) {
    DirectRun u;
    u.write(raid_game());
    if (c.file && c.number == E_FILE_NOT_FOUND) fs::remove(u.game() / c.file);
    if (c.file && c.number == E_READ_PAST_END) {
      write_file(u.game() / c.file, read_file(u.game() / c.file).substr(0, record_info_for_file(c.file)->size));
    }
    std::vector<TARGENTR> list;
    try {
      ROB_SELECT(u.run.game, u.run.cfg, u.run.log, u.run.rng, c.sector, list);
      ADD_FAILURE() << (c.file ? c.file : "sector 11") << ": no error";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.number, c.number);
    }
    EXPECT_TRUE(u.log().empty());
  }
}

}  // namespace
}  // namespace murvendi::testing
