// Damaged and strange game files, one case each, on the fault games: the
// night must end as stated, never crash, never read or write outside a
// record, never grow or shrink a record file, carry every byte it does not
// own through untouched, and write only values of their domains. A night
// that stops leaves every file of the game as it was.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "hostdata/records.h"
#include "support/fault_games.h"
#include "support/game_builder.h"
#include "log/run_log_texts.h"
#include "support/record_domains.h"
#include "support/text_search.h"

namespace murvendi::testing {
namespace {

// Bases, by name in fault_games().
enum Base : std::size_t { DEPLOYED = 0, SHIPS = 1, PLANET_FIGHTERS = 2, PLAYER_CREDITS = 3, PLANET_CREDITS = 4 };

const char* const kDataFiles[] = {QXUSER_DAT, QXSHIP_DAT, QXSECT_DAT, QXPLAN_DAT, MURVENDI_DAT, QXCFIG_DAT};

struct Outcome {
  NightResult result;
  fs::path root;  // where the night ran (gone by now), for its log's names
  std::map<std::string, std::string> before, after;  // the game directory's files
  Game game_before, game_after;
  bool has(const std::string& text) const { return any_line_has(result.log, text); }
  bool data_unchanged() const {
    for (const char* f : kDataFiles) {
      if (before.count(f) && before.at(f) != after.at(f)) return false;
    }
    return true;
  }
};

struct HostileCase {
  const char* name;
  Base base;
  // Damages the game before it is written; files is the directory's bytes
  // after writing, to be damaged further (zero lengths, tails).
  std::function<void(FaultGame&)> damage;
  std::function<void(std::map<std::string, std::string>&)> damage_files;
  int exit_code;
  std::function<void(const Outcome&)> check;
};

Outcome run_case(const HostileCase& c) {
  FaultGame g = fault_games()[c.base];
  if (c.damage) c.damage(g);
  TempDir dir;
  lay_out(dir.path(), g);
  fs::path gd = game_dir(dir.path());
  if (c.damage_files) {
    std::map<std::string, std::string> files = snapshot_files(gd);
    c.damage_files(files);
    replace_files(gd, files);
  }
  Outcome o;
  o.root = dir.path();
  o.before = snapshot_files(gd);
  o.game_before = read_game(gd);
  o.result = run_night_in(dir.path(), g.setup);
  // Only this night's lines: those of earlier runs end before the first
  // end-of-file mark.
  std::string earlier = g.run_log.substr(0, g.run_log.find('\x1a'));
  std::size_t earlier_lines = 0;
  for (std::size_t pos = 0; (pos = earlier.find("\r\n", pos)) != std::string::npos; pos += 2) ++earlier_lines;
  o.result.log.erase(o.result.log.begin(), o.result.log.begin() + static_cast<std::ptrdiff_t>(earlier_lines));
  o.after = snapshot_files(gd);
  o.game_after = read_game(gd);
  // The console names files under the test's own directory.
  for (std::string& line : o.result.console) line = relative_to(dir.path(), line);
  for (std::string& line : o.result.log) line = relative_to(dir.path(), line);
  return o;
}

double nan_value() { return std::numeric_limits<double>::quiet_NaN(); }
double inf_value() { return std::numeric_limits<double>::infinity(); }

// A 6-byte real of the largest exponent and every fraction bit set, with
// the sign given: just below 2^127 in magnitude.
void largest_real(Real48& r, bool negative) {
  std::uint8_t b[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, static_cast<std::uint8_t>(negative ? 0xFF : 0x7F)};
  std::memcpy(r.b, b, 6);
}

// Whole records of each data file holding `tail` extra bytes at the end.
void add_tails(std::map<std::string, std::string>& files, const std::string& tail) {
  for (const char* f : kDataFiles) files[f] += tail;
}

// Shorter than the shortest record (76 bytes), so it is a partial one in
// every file.
std::string partial_tail() {
  std::string t;
  for (int i = 0; i < 61; ++i) t += static_cast<char>(0xA5 ^ i);
  return t;
}

// Planet 3 made the home planet, holding these credits.
void damaged_home(FaultGame& g, double credits) {
  PLANDATA& home = g.game.planet(3);
  home.PLANNAME.set("Murvendal");
  home.ACTIVE = 1;
  home.LOCATION = 1;
  home.OWNER = M_MURVENDI;
  home.CREDITS = credits;
}

// What the same night stores on a sound home planet that held no credits:
// the share of the loot that a damaged amount starts again from, or has
// added to it as it stands. Taken from a second night rather than worked
// out from the loot, so that the rule is checked, not copied.
double home_share(const Outcome& o) {
  EXPECT_TRUE(o.has("...planet 3 identified as Murvendal..."));
  static const double share = [] {
    HostileCase sound{"SoundHome", PLAYER_CREDITS, [](FaultGame& g) { damaged_home(g, 0.0); }, nullptr, 0, nullptr};
    Outcome clean = run_case(sound);
    EXPECT_EQ(clean.result.exit_code, 0);
    EXPECT_TRUE(clean.has(" credits from Eve Salto in 10..."));
    return double{clean.game_after.planets[3].CREDITS};
  }();
  // The loot is some credits of Eve Salto's, and a share of them is stored.
  EXPECT_GT(share, 0.0);
  return share;
}

// The night stopped at its read of a sector beyond the sector file.
bool stopped_reading_sector(const Outcome& o, int sector) {
  const std::string& last = o.result.console.back();
  const std::string tail = std::string(QXSECT_DAT) + " (record " + std::to_string(sector) + ")";
  return last.rfind("Runtime error 100: read past the end of ROOT", 0) == 0 && last.size() > tail.size() &&
         last.compare(last.size() - tail.size(), tail.size(), tail) == 0;
}

bool record_unchanged(const Outcome& o, const char* file, std::size_t record_size, std::size_t n) {
  const std::string& a = o.before.at(file);
  const std::string& b = o.after.at(file);
  return a.compare(n * record_size, record_size, b, n * record_size, record_size) == 0;
}

const std::vector<HostileCase>& cases() {
  static const std::vector<HostileCase> all = {
      // ---- Empty files and files of record 0 alone: the first read of the
      // survey is past the end, before anything is written.
      {"ZeroLengthSectors", DEPLOYED, nullptr, [](auto& f) { f[QXSECT_DAT].clear(); }, 100,
       [](const Outcome& o) { EXPECT_TRUE(o.data_unchanged()); }},
      {"ZeroLengthPlayers", DEPLOYED, nullptr, [](auto& f) { f[QXUSER_DAT].clear(); }, 100,
       [](const Outcome& o) { EXPECT_TRUE(o.data_unchanged()); }},
      {"ZeroLengthRaceShips", DEPLOYED, nullptr, [](auto& f) { f[MURVENDI_DAT].clear(); }, 100,
       [](const Outcome& o) {
         EXPECT_TRUE(o.data_unchanged());
         EXPECT_FALSE(o.has("...increasing Nav. Haz."));
       }},
      // The game configuration is first read by the home-world upkeep,
      // after the raid, whose changes are dropped with the rest.
      {"ZeroLengthGameConfiguration", PLANET_CREDITS, nullptr, [](auto& f) { f[QXCFIG_DAT].clear(); }, 100,
       [](const Outcome& o) {
         EXPECT_TRUE(o.has(" credits from Planet 1 in 10..."));
         EXPECT_EQ(o.after.at(QXCFIG_DAT), "");
       }},
      {"OnlyRecordZeroSectors", DEPLOYED, [](FaultGame& g) { g.game.sectors.resize(1); }, nullptr, 100,
       [](const Outcome& o) { EXPECT_TRUE(o.data_unchanged()); }},
      {"OnlyRecordZeroShips", DEPLOYED, [](FaultGame& g) { g.game.ships.resize(1); }, nullptr, 100,
       [](const Outcome& o) { EXPECT_TRUE(o.data_unchanged()); }},
      {"OnlyRecordZeroPlanets", DEPLOYED, [](FaultGame& g) { g.game.planets.resize(1); }, nullptr, 100,
       [](const Outcome& o) { EXPECT_TRUE(o.data_unchanged()); }},
      {"OnlyRecordZeroPlayers", DEPLOYED, [](FaultGame& g) { g.game.users.resize(1); }, nullptr, 100,
       [](const Outcome& o) { EXPECT_TRUE(o.data_unchanged()); }},
      {"OnlyRecordZeroRaceShips", DEPLOYED, [](FaultGame& g) { g.game.murvs.resize(1); }, nullptr, 100,
       [](const Outcome& o) { EXPECT_TRUE(o.data_unchanged()); }},
      // Message files that are missing lose their records; the log keeps them.
      {"MissingMessageFiles", DEPLOYED, nullptr,
       [](auto& f) {
         f.erase(QXOPENG_DAT);
         f.erase(QXSMF_DAT);
       },
       0,
       [](const Outcome& o) {
         EXPECT_EQ(o.after.count(QXOPENG_DAT), 0u);
         EXPECT_EQ(o.after.count(QXSMF_DAT), 0u);
         EXPECT_TRUE(o.has("...Daily-Log: "));
         EXPECT_TRUE(o.has("...PersMsg (from "));
       }},
      // ---- A partial last record: the whole records are the file, the tail
      // is carried through untouched, and the night is the same as without it.
      {"PartialLastRecords", DEPLOYED, nullptr, [](auto& f) { add_tails(f, partial_tail()); }, 0,
       [](const Outcome& o) {
         FaultGame g = fault_games()[DEPLOYED];
         TempDir clean;
         lay_out(clean.path(), g);
         NightResult r = run_night_in(clean.path(), g.setup);
         // The same night, in another directory.
         auto named = [](std::vector<std::string> log, const fs::path& root) {
           for (std::string& line : log) line = relative_to(root, line);
           return log;
         };
         EXPECT_EQ(named(r.log, clean.path()), named(o.result.log, o.root));
         auto want = snapshot_files(game_dir(clean.path()));
         for (const char* f : kDataFiles) {
           const std::string& got = o.after.at(f);
           ASSERT_EQ(got.size(), want[f].size() + partial_tail().size()) << f;
           EXPECT_EQ(got.substr(0, want[f].size()), want[f]) << f;
           EXPECT_EQ(got.substr(want[f].size()), partial_tail()) << f;
         }
       }},
      // ---- Texts whose length byte exceeds the field: read as the field's
      // capacity, never beyond it, and carried through where not rewritten.
      {"TextLengthsAboveCapacity", PLAYER_CREDITS,
       [](FaultGame& g) {
         USERDATA& eve = g.game.user(5);
         std::memset(eve.GAMENAME.chars, 'E', sizeof eve.GAMENAME.chars);
         eve.GAMENAME.len = 255;
         MURVDATA& m = g.game.murv(1);
         std::memset(m.MURVNAME.chars, 'K', sizeof m.MURVNAME.chars);
         m.MURVNAME.len = 200;
         m.CORBOMITE = 5;
         g.game.murv(2).LOCATION = 0;  // so that the thief is race ship 1
         g.game.sector(15).NEBULA.len = 99;
       },
       nullptr, 0,
       [](const Outcome& o) {
         const std::string k25(25, 'K'), e41(41, 'E');
         EXPECT_TRUE(o.has("..." + k25 + " robs ")) << "thief's name cut to its field";
         EXPECT_TRUE(o.has(" credits from " + e41 + " in 10..."));
         EXPECT_EQ(int{o.game_after.users[5].GAMENAME.len}, 255);
         EXPECT_EQ(int{o.game_after.murvs[1].MURVNAME.len}, 200);
         EXPECT_EQ(std::memcmp(&o.game_after.sectors[15].NEBULA, &o.game_before.sectors[15].NEBULA, 42), 0);
       }},
      // ---- Fighter counts at the 32-bit limits and negative.
      {"FighterCountsAtTheLimits", SHIPS,
       [](FaultGame& g) {
         g.game.ship(2).FIGHTERS = std::numeric_limits<std::int32_t>::max();
         g.game.ship(3).FIGHTERS = -5;
         g.game.sector(1).FIGHTERS = std::numeric_limits<std::int32_t>::min();  // the home sector, a player's
         g.game.planet(1).FIGHTERS = std::numeric_limits<std::int32_t>::min();  // the home planet
         SECTDATA& s = g.game.sector(7);
         s.FIGHTERS = std::numeric_limits<std::int32_t>::min();
         s.FOWNER = 2;
       },
       nullptr, 0,
       [](const Outcome& o) {
         EXPECT_TRUE(o.has(" fighters from Ship 2 in 10..."));
         EXPECT_FALSE(o.has(" fighters from Ship 3 in 10...")) << "a negative count is nothing to steal";
         EXPECT_TRUE(record_unchanged(o, QXSHIP_DAT, sizeof(SHIPDATA), 3));
         EXPECT_TRUE(record_unchanged(o, QXSECT_DAT, sizeof(SECTDATA), 7)) << "never a deserter";
         EXPECT_GE(std::int32_t{o.game_after.sectors[1].FIGHTERS}, 807500);
         EXPECT_GE(std::int32_t{o.game_after.planets[1].FIGHTERS}, 103500);
       }},
      {"DeployedFightersAtTheTop", DEPLOYED,
       [](FaultGame& g) { g.game.sector(10).FIGHTERS = std::numeric_limits<std::int32_t>::max(); }, nullptr, 0,
       [](const Outcome& o) {
         EXPECT_TRUE(o.has(" fighters from the deployed fighters in 10..."));
         EXPECT_LT(std::int32_t{o.game_after.sectors[10].FIGHTERS}, std::numeric_limits<std::int32_t>::max());
       }},
      // A damaged corbomite count of the thief gets the reward added as it stands.
      {"RaceShipCorbomiteNegative", DEPLOYED,
       [](FaultGame& g) {
         g.game.murv(1).CORBOMITE = -1768515946;
         g.game.murv(2).LOCATION = 0;  // so that the thief is race ship 1
       },
       nullptr, 0,
       [](const Outcome& o) {
         EXPECT_TRUE(o.has("...rewarding Kzar Tolvak with extra corbomite (now: -1768515912)..."));
         EXPECT_EQ(std::int32_t{o.game_after.murvs[1].CORBOMITE}, -1768515912);
       }},
      {"RaceShipCorbomiteAtTheBottom", DEPLOYED,
       [](FaultGame& g) {
         g.game.murv(1).CORBOMITE = std::numeric_limits<std::int32_t>::min();
         g.game.murv(2).LOCATION = 0;
       },
       nullptr, 0,
       [](const Outcome& o) {
         EXPECT_TRUE(o.has("...rewarding Kzar Tolvak with extra corbomite (now: -2147483614)..."));
         EXPECT_EQ(std::int32_t{o.game_after.murvs[1].CORBOMITE}, -2147483614);
       }},
      // ---- Credits: damaged doubles are no treasure and are never written;
      // huge ones lose the capped amount.
      {"PlanetCreditsNaN", PLANET_CREDITS, [](FaultGame& g) { g.game.planet(1).CREDITS = nan_value(); }, nullptr, 0,
       [](const Outcome& o) {
         EXPECT_FALSE(o.has("credits from Planet 1"));
         EXPECT_TRUE(record_unchanged(o, QXPLAN_DAT, sizeof(PLANDATA), 1));
       }},
      {"PlanetCreditsInfinite", PLANET_CREDITS, [](FaultGame& g) { g.game.planet(1).CREDITS = inf_value(); }, nullptr,
       0,
       [](const Outcome& o) {
         EXPECT_FALSE(o.has("credits from Planet 1"));
         EXPECT_TRUE(record_unchanged(o, QXPLAN_DAT, sizeof(PLANDATA), 1));
       }},
      {"PlanetCreditsNegative", PLANET_CREDITS, [](FaultGame& g) { g.game.planet(1).CREDITS = -1e12; }, nullptr, 0,
       [](const Outcome& o) {
         EXPECT_FALSE(o.has("credits from Planet 1"));
         EXPECT_TRUE(record_unchanged(o, QXPLAN_DAT, sizeof(PLANDATA), 1));
       }},
      {"PlanetCreditsHuge", PLANET_CREDITS, [](FaultGame& g) { g.game.planet(1).CREDITS = 1e300; }, nullptr, 0,
       [](const Outcome& o) {
         EXPECT_TRUE(o.has("...Kzar Tolvak robs 2000000000 credits from Planet 1 in 10..."));
         double c = o.game_after.planets[1].CREDITS;
         EXPECT_EQ(c, 1e300 - 2e9);
       }},
      {"PlayerCreditsLargestReal", PLAYER_CREDITS, [](FaultGame& g) { largest_real(g.game.user(5).CREDITS, false); },
       nullptr, 0,
       [](const Outcome& o) {
         EXPECT_TRUE(o.has(" robs 2000000000 credits from Eve Salto in 10..."));
         double c = o.game_after.users[5].CREDITS.get();
         EXPECT_TRUE(std::isfinite(c) && c > 1e38);
       }},
      {"PlayerCreditsLargestNegativeReal", PLAYER_CREDITS,
       [](FaultGame& g) { largest_real(g.game.user(5).CREDITS, true); }, nullptr, 0,
       [](const Outcome& o) {
         EXPECT_FALSE(o.has("credits from Eve Salto"));
         EXPECT_TRUE(record_unchanged(o, QXUSER_DAT, sizeof(USERDATA), 5));
       }},
      // ---- Numbers outside their ranges.
      {"LocationsOutsideTheUniverse", SHIPS,
       [](FaultGame& g) {
         g.game.ship(2).LOCATION = 0;
         g.game.ship(3).LOCATION = 65535;
         g.game.ship(4).SHIPACTIVE = 1;
         g.game.ship(4).LOCATION = 5001;
         PLANDATA& p = g.game.planet(3);
         p.PLANNAME.set("Drifter");
         p.ACTIVE = 1;
         p.OWNER = 1;
         p.LOCATION = 0;
         p.FIGHTERS = 90000000;
         USERDATA& u = g.game.user(1);
         u.LOCATION = 7000;
         u.CREDITS.set(1e11);
       },
       nullptr, 0,
       [](const Outcome& o) {
         // Nothing out there is valued; the desertion's sector is all that is left.
         EXPECT_TRUE(o.has(" fighters from the deployed fighters in 15..."));
         for (std::size_t n : {2u, 3u, 4u}) EXPECT_TRUE(record_unchanged(o, QXSHIP_DAT, sizeof(SHIPDATA), n));
         EXPECT_TRUE(record_unchanged(o, QXPLAN_DAT, sizeof(PLANDATA), 3));
         EXPECT_TRUE(record_unchanged(o, QXUSER_DAT, sizeof(USERDATA), 1));
       }},
      // A location inside the universe but beyond the sector file: the raid
      // reads the sector it drew, past the end, before it writes anything.
      {"LocationBeyondTheSectorFile", SHIPS,
       [](FaultGame& g) {
         g.game.ship(2).LOCATION = 4000;
         g.game.ship(3).SHIPACTIVE = 0;
       },
       nullptr, 100,
       [](const Outcome& o) {
         EXPECT_TRUE(o.has("...target-sector: 4000..."));
         EXPECT_TRUE(o.data_unchanged());
       }},
      {"WarpsOutsideTheUniverse", DEPLOYED,
       [](FaultGame& g) {
         g.game.sector(15).WARP3 = 65535;
         g.game.sector(15).WARP4 = 5001;
         g.game.sector(14).WARP3 = 9999;
       },
       nullptr, 0, [](const Outcome& o) { EXPECT_TRUE(o.has("...fighters deserted to the Murvendi...")); }},
      {"OwnersOutOfRange", PLANET_FIGHTERS,
       [](FaultGame& g) {
         g.game.planet(3).OWNER = 60000;  // no such player
         SECTDATA& s = g.game.sector(1);  // the home sector, a special owner's
         s.FIGHTERS = 10;
         s.FOWNER = 65530;
       },
       nullptr, 0,
       [](const Outcome& o) {
         EXPECT_TRUE(o.has("...PersMsg (from 65532 to 60000): \"~5We detected ~1"));
         EXPECT_TRUE(o.has("...PersMsg (from 65535 to 65530): \"~5We confiscated your deployed fighters"));
       }},
      {"HazardsOutOfRange", SHIPS,
       [](FaultGame& g) {
         g.game.sector(10).NAVHAZ = 250;
         g.game.sector(1).NAVHAZ = 255;
       },
       nullptr, 0,
       [](const Outcome& o) {
         EXPECT_TRUE(o.has("...increasing Nav. Haz. in sector 10 (now: 100)..."));
         EXPECT_EQ(int{o.game_after.sectors[10].NAVHAZ}, 100);
         EXPECT_EQ(int{o.game_after.sectors[1].NAVHAZ}, 100);
       }},
      // ---- The home sector: a configuration that names sector 0 leaves the
      // home world alone rather than write record 0 of the sector file,
      // which is no sector; the rest of the night goes on.
      {"HomeSectorZero", SHIPS, [](FaultGame& g) { g.game.config.MURVENDAL = 0; }, nullptr, 0,
       [](const Outcome& o) {
         EXPECT_TRUE(o.has("...Murvendi-sector 0 invalid, Murvendal not kept..."));
         EXPECT_FALSE(o.has("...resetting Murvendal-defense..."));
         EXPECT_EQ(o.before.at(QXPLAN_DAT), o.after.at(QXPLAN_DAT));
         EXPECT_TRUE(record_unchanged(o, QXSECT_DAT, sizeof(SECTDATA), 0));
         EXPECT_TRUE(o.has("...fighters deserted to the Murvendi..."));
       }},
      // A home sector beyond the sector file: the home-sector upkeep reads
      // it past the end of the file, and the night stops with the game as
      // it was (the home planet's upkeep before it included).
      {"HomeSectorBeyondTheSectorFile", DEPLOYED, [](FaultGame& g) { g.game.config.MURVENDAL = 4000; }, nullptr, 100,
       [](const Outcome& o) {
         EXPECT_TRUE(o.has("...resetting Murvendal-defense..."));
         EXPECT_TRUE(stopped_reading_sector(o, 4000));
       }},
      // A move to a sector that the configuration allows but the sector
      // file does not hold: the move begins, and its read of the new home
      // sector stops the night.
      {"MoveBeyondTheSectorFile", DEPLOYED,
       [](FaultGame& g) {
         g.game.config.MAXSECTORS = 5000;
         g.setup.args = {"!", "3000"};
       },
       nullptr, 100,
       [](const Outcome& o) {
         EXPECT_TRUE(o.has("...moving Murvendal from 1 to the new sector 3000..."));
         EXPECT_TRUE(stopped_reading_sector(o, 3000));
       }},
      // A warp of the new home sector to a sector beyond the file: marking
      // it reads past the end, late in the move.
      {"NewHomeWarpBeyondTheSectorFile", DEPLOYED, [](FaultGame& g) { g.game.sector(5).WARP3 = 4000; }, nullptr, 100,
       [](const Outcome& o) {
         EXPECT_TRUE(o.has("...moving other things to the new Murvendal-area..."));
         EXPECT_TRUE(stopped_reading_sector(o, 4000));
       }},
      // Home planet credits that are not a number or infinite start again
      // from the loot; negative ones get their share added as they stand.
      {"HomePlanetCreditsNaN", PLAYER_CREDITS, [](FaultGame& g) { damaged_home(g, nan_value()); }, nullptr, 0,
       [](const Outcome& o) { EXPECT_EQ(double{o.game_after.planets[3].CREDITS}, home_share(o)); }},
      {"HomePlanetCreditsInfinite", PLAYER_CREDITS, [](FaultGame& g) { damaged_home(g, -inf_value()); }, nullptr, 0,
       [](const Outcome& o) { EXPECT_EQ(double{o.game_after.planets[3].CREDITS}, home_share(o)); }},
      {"HomePlanetCreditsNegative", PLAYER_CREDITS, [](FaultGame& g) { damaged_home(g, -1e12); }, nullptr, 0,
       [](const Outcome& o) { EXPECT_EQ(double{o.game_after.planets[3].CREDITS}, -1e12 + home_share(o)); }},
      {"VisitorsOnOtherPlanets", SHIPS,
       [](FaultGame& g) {
         g.game.user(4).ONPLANET = 65535;
         g.game.ship(1).ONPLANET = 9999;
       },
       nullptr, 0,
       [](const Outcome& o) {
         EXPECT_FALSE(o.has("...evicting "));
         EXPECT_TRUE(record_unchanged(o, QXUSER_DAT, sizeof(USERDATA), 4));
       }},
  };
  return all;
}

class HostileFiles : public ::testing::TestWithParam<std::size_t> {};

TEST_P(HostileFiles, NightEndsAsStatedAndWritesNoGarbage) {
  const HostileCase& c = cases()[GetParam()];
  Outcome o = run_case(c);
  EXPECT_EQ(o.result.exit_code, c.exit_code) << (o.result.console.empty() ? "" : o.result.console.back());
  if (c.exit_code == 0) {
    ASSERT_GE(o.result.log.size(), 2u);
    EXPECT_EQ(o.result.log[o.result.log.size() - 2], "...done.");
  } else if (c.exit_code > 1) {
    ASSERT_FALSE(o.result.console.empty());
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "Runtime error %03d: ", c.exit_code);
    EXPECT_EQ(o.result.console.back().rfind(prefix, 0), 0u) << o.result.console.back();
    for (const std::string& l : o.result.log) EXPECT_NE(l, "...done.");
  }
  if (c.exit_code != 0) {
    // A stopped night leaves the game as it was, byte for byte.
    EXPECT_EQ(o.before, o.after);
    ASSERT_FALSE(o.result.log.empty());
    EXPECT_EQ(o.result.log.back(), stopped_unwritten_line(o.result.console.back()));
  }
  // No record file grows or shrinks, and none is created.
  for (const char* f : kDataFiles) {
    ASSERT_EQ(o.before.count(f), o.after.count(f)) << f;
    if (o.before.count(f)) {
      EXPECT_EQ(o.before.at(f).size(), o.after.at(f).size()) << f;
    }
  }
  Domains d{o.game_before.users.empty() ? 0 : o.game_before.users.size() - 1, o.game_before.config.MAXSECTORS};
  for (const std::string& bad : written_out_of_domain(o.game_before, o.game_after, d)) ADD_FAILURE() << bad;
  c.check(o);
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileFiles, ::testing::Range<std::size_t>(0, cases().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) { return cases()[info.param].name; });

}  // namespace
}  // namespace murvendi::testing
