// The sample game: the same seed gives the same bytes, every file is whole
// records from record 0 on, and the universe is consistent and rich enough
// for a raid and a desertion under the default settings.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <set>

#include "hostdata/layouts.h"
#include "gamefiles/sample_game.h"
#include "support/game_builder.h"

namespace murvendi {
namespace {

using testing::fs::path;
using testing::Game;
using testing::TempDir;
using tools::SampleOptions;

// The name lets one temporary directory hold several games side by side, as the seed test needs.
// The subdirectory is created first, then filled.
path write_sample(const TempDir& dir, const SampleOptions& o, const char* name = "game") {
  path p = dir.path() / name;
  testing::fs::create_directories(p);
  tools::write_sample_game(p, tools::make_sample_game(o));
  return p;
}

// The default game, the smallest the game allows, a small one without
// corporations, and the stress universe of the benchmarks.
std::vector<SampleOptions> shapes() {
  return {
      SampleOptions{},
      // sectors, players, planets, ships, race ships, corporations, seed
      SampleOptions{1, 1, 1, 1, 1, 0, 3},
      SampleOptions{2, 2, 2, 1, 1, 0, 4},
      SampleOptions{40, 10, 12, 5, 3, 0, 5},
      SampleOptions{5000, 10000, 20000, 20000, 1000, 40, 6},
  };
}

std::string shape_name(const SampleOptions& o) {
  return std::to_string(o.sectors) + " sectors, " + std::to_string(o.players) + " players, seed " +
         std::to_string(o.seed);
}

TEST(SampleGame, SameSeedSameBytesOtherSeedOtherBytes) {
  TempDir dir;
  SampleOptions o;
  path a = write_sample(dir, o, "a");
  path b = write_sample(dir, o, "b");
  o.seed = 2;
  path c = write_sample(dir, o, "c");
  auto files_a = testing::snapshot_files(a);
  EXPECT_EQ(files_a.size(), 9u);
  EXPECT_EQ(files_a, testing::snapshot_files(b));
  auto files_c = testing::snapshot_files(c);
  // Only files whose records vary with the seed are compared. The two files without records are
  // empty whatever the seed, so asking them to differ would fail.
  for (const char* f : {QXSECT_DAT, QXUSER_DAT, QXPLAN_DAT, QXSHIP_DAT, MURVENDI_DAT}) {
    EXPECT_NE(files_a[f], files_c[f]) << f;
  }
}

TEST(SampleGame, EveryFileIsWholeRecordsFromRecord0) {
  for (const SampleOptions& o : shapes()) {
    SCOPED_TRACE(shape_name(o));
    TempDir dir;
    path game = write_sample(dir, o);
    auto files = testing::snapshot_files(game);
    // Listed in the order of record_infos(), which the index i follows, so a new or moved record
    // type needs its count put in the same place here. The added 1 is record 0: the one-sector
    // shape gives a sector file of 2 records. The single-record file has no such extra, and the
    // last two start with no records.
    const std::size_t expected[] = {o.players + 1u, o.ships + 1u, o.sectors + 1u, o.planets + 1u,
                                    o.race_ships + 1u, 1u, 0u, 0u};
    std::size_t i = 0;
    for (const RecordInfo& info : record_infos()) {
      SCOPED_TRACE(info.file);
      // This has to stop the test, because files[...] on a missing name would add an empty entry.
      // For the two files expected to hold no records, that entry would pass both size checks
      // below.
      ASSERT_EQ(files.count(info.file), 1u);
      const std::string& bytes = files[info.file];
      EXPECT_EQ(bytes.size() % info.size, 0u);
      EXPECT_EQ(bytes.size() / info.size, expected[i]);
      ++i;
    }
    ASSERT_EQ(files.count(QXGAME_LOG), 1u);
    EXPECT_NE(files[QXGAME_LOG].find("\r\n"), std::string::npos);
    // Record 0 of the numbered files is no game record: all zero bytes.
    for (const char* f : {QXUSER_DAT, QXSHIP_DAT, QXSECT_DAT, QXPLAN_DAT, MURVENDI_DAT}) {
      const RecordInfo* info = record_info_for_file(f);
      std::string zero(info->size, '\0');
      EXPECT_EQ(files[f].substr(0, info->size), zero) << f;
    }
  }
}

// Owner codes share one 16-bit number: 0 for nobody, players from 1 up, corporations counting down
// from 65525, special codes at the top. A corporation passes only if the game has that many, so
// 65525, corporation 1, fails in a shape without corporations. Special codes other than the race
// and the mercenary fail too.
bool owner_in_range(std::uint16_t code, const SampleOptions& o) {
  return code == 0 || code <= o.players || code == M_MURVENDI || code == M_MERCENARY ||
         (is_corporation_code(code) && corporation_of(code) <= static_cast<int>(o.corporations));
}

// Collects the used warp slots in slot order. A slot holding 0 is skipped wherever it stands, so
// the result can be empty.
std::vector<std::uint16_t> warps_of(const SECTDATA& s) {
  std::vector<std::uint16_t> w;
  for (std::uint16_t x : {s.WARP1, s.WARP2, s.WARP3, s.WARP4, s.WARP5, s.WARP6}) {
    if (x != 0) w.push_back(x);
  }
  return w;
}

TEST(SampleGame, UniverseIsConsistent) {
  for (const SampleOptions& o : shapes()) {
    SCOPED_TRACE(shape_name(o));
    TempDir dir;
    Game g = testing::read_game(write_sample(dir, o));
    const std::uint16_t n = g.config.MAXSECTORS;
    ASSERT_EQ(n, o.sectors);
    // The vector has a slot for record 0, so a sector's number is its index. The loops below rely
    // on that.
    ASSERT_EQ(g.sectors.size(), std::size_t{n} + 1);

    // Warps: 1 to 6 per sector, in range, no repeats, and every sector
    // reachable from sector 1.
    std::size_t arcs = 0, two_way = 0;
    // s has 16 bits, so the loop ends only while n is below 65535; the accepted limit of 5000
    // sectors keeps it there.
    for (std::uint16_t s = 1; s <= n; ++s) {
      std::vector<std::uint16_t> w = warps_of(g.sectors[s]);
      // One warp is required even in the one-sector shape, where the range checks leave a warp
      // from sector 1 to itself as the only possibility.
      ASSERT_GE(w.size(), 1u) << "sector " << s;
      ASSERT_LE(w.size(), 6u) << "sector " << s;
      EXPECT_EQ(std::set<std::uint16_t>(w.begin(), w.end()).size(), w.size()) << "sector " << s;
      for (std::uint16_t t : w) {
        ASSERT_GE(t, 1);
        ASSERT_LE(t, n) << "sector " << s;
        ++arcs;
        // Each arc is looked up from its far end, so two sectors joined both ways add 2 to arcs
        // and 2 to two_way, while a one-way warp adds 1 to arcs alone.
        std::vector<std::uint16_t> back = warps_of(g.sectors[t]);
        if (std::find(back.begin(), back.end(), s) != back.end()) ++two_way;
      }
    }
    // Breadth-first search along the warps in their own direction. A sector is marked when it is
    // queued, not when it is taken out, so it enters the queue once and reached counts distinct
    // sectors.
    std::vector<bool> seen(std::size_t{n} + 1, false);
    std::deque<std::uint16_t> queue{1};
    seen[1] = true;
    std::size_t reached = 1;
    while (!queue.empty()) {
      std::uint16_t s = queue.front();
      queue.pop_front();
      for (std::uint16_t t : warps_of(g.sectors[s])) {
        if (!seen[t]) {
          seen[t] = true;
          ++reached;
          queue.push_back(t);
        }
      }
    }
    EXPECT_EQ(reached, std::size_t{n});
    // Tiny maps are left out of the ratio. Multiplying instead of dividing keeps it in whole
    // numbers: of 100 arcs, 80 leading back would fail and 81 pass.
    if (n >= 40) {
      EXPECT_GT(two_way * 10, arcs * 8) << two_way << " of " << arcs << " warps two-way";
    }

    // The home world where the configuration says.
    const std::uint16_t home = g.config.MURVENDAL;
    ASSERT_GE(home, 1);
    ASSERT_LE(home, n);
    int homes = 0;
    for (const PLANDATA& p : g.planets) {
      // Skipping inactive records also passes over record 0. The count is kept so that a second
      // world of this name fails as well as a missing one.
      if (p.ACTIVE == 0 || !p.PLANNAME.equals("Murvendal")) continue;
      ++homes;
      EXPECT_EQ(std::uint16_t{p.LOCATION}, home);
      EXPECT_EQ(std::uint16_t{p.OWNER}, M_MURVENDI);
      EXPECT_EQ(int{p.CITLEVEL}, 7);
    }
    EXPECT_EQ(homes, 1);
    EXPECT_EQ(std::uint16_t{g.sectors[home].FOWNER}, M_MURVENDI);
    EXPECT_GT(std::int32_t{g.sectors[home].FIGHTERS}, 0);

    // Owners and locations in range.
    for (std::uint16_t s = 1; s <= n; ++s) {
      const SECTDATA& d = g.sectors[s];
      EXPECT_TRUE(owner_in_range(d.FOWNER, o)) << "sector " << s;
      EXPECT_TRUE(owner_in_range(d.MOWNER, o)) << "sector " << s;
      EXPECT_GE(std::int32_t{d.FIGHTERS}, 0);
      if (d.FIGHTERS > 0) {
        EXPECT_NE(std::uint16_t{d.FOWNER}, 0) << "sector " << s;
      }
      EXPECT_LE(int{d.NAVHAZ}, 100);
    }
    ASSERT_EQ(g.users.size(), std::size_t{o.players} + 1);
    for (std::size_t p = 1; p < g.users.size(); ++p) {
      const USERDATA& u = g.users[p];
      EXPECT_GE(std::uint16_t{u.LOCATION}, 1);
      EXPECT_LE(std::uint16_t{u.LOCATION}, n);
      EXPECT_LE(std::uint32_t{u.CORP}, o.corporations);
      EXPECT_GE(u.CREDITS.get(), 0.0);
      // 0 means no current ship. Otherwise the link must hold from both ends: the number has to be
      // an existing ship record, checked before it is used as an index, and that ship has to name
      // this player as its owner.
      if (u.CURSHIP != 0) {
        ASSERT_LT(std::size_t{u.CURSHIP}, g.ships.size());
        EXPECT_EQ(std::size_t{g.ships[u.CURSHIP].OWNER}, p);
      }
      if (u.ONPLANET != 0) {
        ASSERT_LT(std::size_t{u.ONPLANET}, g.planets.size());
        EXPECT_EQ(std::uint16_t{g.planets[u.ONPLANET].LOCATION}, std::uint16_t{u.LOCATION});
      }
    }
    for (std::size_t s = 1; s < g.ships.size(); ++s) {
      const SHIPDATA& d = g.ships[s];
      EXPECT_TRUE(owner_in_range(d.OWNER, o) && d.OWNER != 0 && d.OWNER != M_MURVENDI) << "ship " << s;
      EXPECT_GE(std::uint16_t{d.LOCATION}, 1);
      EXPECT_LE(std::uint16_t{d.LOCATION}, n);
    }
    for (std::size_t q = 1; q < g.planets.size(); ++q) {
      const PLANDATA& d = g.planets[q];
      EXPECT_TRUE(owner_in_range(d.OWNER, o)) << "planet " << q;
      EXPECT_GE(std::uint16_t{d.LOCATION}, 1);
      EXPECT_LE(std::uint16_t{d.LOCATION}, n);
      EXPECT_LE(int{d.CITLEVEL}, 7);
    }
    bool active_race_ship = false;
    for (std::size_t r = 1; r < g.murvs.size(); ++r) {
      const MURVDATA& m = g.murvs[r];
      // 0 is allowed here, unlike for the ships above, and marks a race ship that is not active.
      // One active ship is required, so in the shapes with a single race ship it has to be that
      // one.
      EXPECT_LE(std::uint16_t{m.LOCATION}, n);
      EXPECT_LE(std::uint16_t{m.DESTINATION}, n);
      EXPECT_GT(m.MURVNAME.size(), 0u);
      if (m.LOCATION != 0) active_race_ship = true;
    }
    EXPECT_TRUE(active_race_ship);
  }
}

// The default sample shows every kind of thing the nightly run deals with.
TEST(SampleGame, DefaultGameHasEveryKind) {
  TempDir dir;
  Game g = testing::read_game(write_sample(dir, SampleOptions{}));
  std::set<int> active, corp_members, citadels;
  double least = 1e300, most = 0;
  for (std::size_t p = 1; p < g.users.size(); ++p) {
    active.insert(g.users[p].ACTIVE != 0);
    if (g.users[p].CORP != 0) corp_members.insert(static_cast<int>(p));
    least = std::min(least, g.users[p].CREDITS.get());
    most = std::max(most, g.users[p].CREDITS.get());
  }
  EXPECT_EQ(active, (std::set<int>{0, 1}));
  EXPECT_FALSE(corp_members.empty());
  // A difference of 4 in base-10 logarithms means the richest player has at least 10,000 times the
  // credits of the poorest, as 1,000,000 against 100.
  EXPECT_GE(std::log10(most) - std::log10(least), 4.0) << least << " to " << most;

  std::set<std::string> planet_owners, fighter_owners;
  auto kind = [](std::uint16_t code) -> std::string {
    if (code == 0) return "nobody";
    if (code == M_MURVENDI) return "race";
    if (code == M_MERCENARY) return "mercenary";
    if (is_corporation_code(code)) return "corporation";
    return "player";
  };
  for (std::size_t q = 1; q < g.planets.size(); ++q) {
    const PLANDATA& d = g.planets[q];
    if (d.ACTIVE == 0) continue;
    planet_owners.insert(kind(d.OWNER));
    // Planets of the race are left out because its home world has citadel level 7, which would add
    // a value to the set compared below.
    if (d.OWNER != M_MURVENDI) citadels.insert(d.CITLEVEL);
  }
  EXPECT_EQ(planet_owners, (std::set<std::string>{"nobody", "race", "corporation", "player"}));
  EXPECT_EQ(citadels, (std::set<int>{0, 1, 2, 3, 4, 5, 6}));
  for (std::size_t s = 1; s < g.sectors.size(); ++s) {
    if (g.sectors[s].FIGHTERS > 0) fighter_owners.insert(kind(g.sectors[s].FOWNER));
  }
  EXPECT_EQ(fighter_owners, (std::set<std::string>{"race", "mercenary", "corporation", "player"}));
  std::set<bool> race_active;
  for (std::size_t r = 1; r < g.murvs.size(); ++r) race_active.insert(g.murvs[r].LOCATION != 0);
  EXPECT_EQ(race_active, (std::set<bool>{false, true}));
}

// Worked out here from the game's rules, independently of the nightly code:
// sector values for a raid (owned fighters at 200 credits, citadel planets'
// and active players' credits), and the player fighters that no citadel of
// level 3 or more guards.
TEST(SampleGame, DefaultGameIsWorthARaidAndADesertion) {
  for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    SampleOptions o;
    o.seed = seed;
    TempDir dir;
    Game g = testing::read_game(write_sample(dir, o));
    const std::size_t n = g.sectors.size() - 1;
    std::vector<double> value(n + 1, 0.0);
    for (std::size_t s = 1; s <= n; ++s) {
      if (owner_qualifies(g.sectors[s].FOWNER)) value[s] += 200.0 * g.sectors[s].FIGHTERS;
    }
    for (const SHIPDATA& d : g.ships) {
      if (d.SHIPACTIVE != 0 && d.LOCATION >= 1 && d.LOCATION <= n) value[d.LOCATION] += 200.0 * d.FIGHTERS;
    }
    for (const PLANDATA& d : g.planets) {
      // The location test protects the index into value. Fighters count with or without a citadel,
      // credits only with one: 50,000 fighters and 5,000,000 credits add 15,000,000 at citadel
      // level 1 and 10,000,000 at level 0.
      if (d.ACTIVE == 0 || !owner_qualifies(d.OWNER) || d.LOCATION < 1 || d.LOCATION > n) continue;
      value[d.LOCATION] += 200.0 * d.FIGHTERS;
      if (d.CITLEVEL != 0) value[d.LOCATION] += d.CREDITS;
    }
    for (const USERDATA& u : g.users) {
      if (u.ACTIVE != 0 && u.LOCATION >= 1 && u.LOCATION <= n) value[u.LOCATION] += u.CREDITS.get();
    }
    EXPECT_GE(std::count_if(value.begin(), value.end(), [](double v) { return v >= 31000000.0; }), 3);

    std::vector<bool> citadel(n + 1, false), shielded(n + 1, false);
    for (const PLANDATA& d : g.planets) {
      if (d.ACTIVE != 0 && d.CITLEVEL > 2 && d.LOCATION >= 1 && d.LOCATION <= n) citadel[d.LOCATION] = true;
    }
    // Protection passes along a warp whichever way it points, so both ends are tested. With a
    // citadel in sector 5, a one-way warp from 5 to 9 protects 9, and a one-way warp from 12 to 5
    // protects 12. The citadel flags must be complete before this loop, because it looks ahead to
    // sectors it has not reached.
    for (std::size_t s = 1; s <= n; ++s) {
      for (std::uint16_t t : warps_of(g.sectors[s])) {
        if (citadel[s]) shielded[t] = true;
        if (citadel[t]) shielded[s] = true;
      }
      if (citadel[s]) shielded[s] = true;
    }
    std::int64_t targets = 0;
    for (std::size_t s = 1; s <= n; ++s) {
      const SECTDATA& d = g.sectors[s];
      // Codes from 65526 up are the special owners, so the race and the mercenary drop out here
      // while players and corporations both count.
      if (!shielded[s] && d.FIGHTERS > 0 && d.FOWNER != 0 && d.FOWNER < 65526) targets += d.FIGHTERS;
    }
    EXPECT_GT(targets, 10000);
  }
}

TEST(SampleGame, OptionsWithinTheGamesLimits) {
  struct Case {
    std::uint32_t SampleOptions::*field;
    std::uint32_t value;
    const char* problem;  // nullptr: accepted
  };
  // Values on both sides of a limit are tried. Player numbers end at 65269 because 65270 is
  // already a corporation's code.
  const Case cases[] = {
      {&SampleOptions::sectors, 1, nullptr},
      {&SampleOptions::sectors, 5000, nullptr},
      {&SampleOptions::sectors, 0, "--sectors must be from 1 to 5000, not 0"},
      {&SampleOptions::sectors, 5001, "--sectors must be from 1 to 5000, not 5001"},
      {&SampleOptions::players, 65269, nullptr},
      {&SampleOptions::players, 65270, "--players must be from 1 to 65269, not 65270"},
      {&SampleOptions::players, 0, "--players must be from 1 to 65269, not 0"},
      {&SampleOptions::planets, 65535, nullptr},
      {&SampleOptions::planets, 65536, "--planets must be from 1 to 65535, not 65536"},
      {&SampleOptions::ships, 0, "--ships must be from 1 to 65535, not 0"},
      {&SampleOptions::race_ships, 65536, "--race-ships must be from 1 to 65535, not 65536"},
      {&SampleOptions::corporations, 0, nullptr},
      {&SampleOptions::corporations, 255, nullptr},
      {&SampleOptions::corporations, 256, "--corporations must be from 0 to 255, not 256"},
  };
  for (const Case& c : cases) {
    // Fresh defaults for each case leave the field under test as the only possible cause of a
    // message.
    SampleOptions o;
    o.*c.field = c.value;
    EXPECT_EQ(tools::sample_options_problem(o), c.problem ? c.problem : "") << c.value;
  }
  // Generation checks the limits itself and throws instead of trimming the value, so a caller that
  // skips sample_options_problem still gets no game.
  SampleOptions bad;
  bad.sectors = 6000;
  EXPECT_THROW(tools::make_sample_game(bad), std::invalid_argument);
}

TEST(SampleGame, ReplacesGameFilesOfOtherCaseAndKeepsOtherFiles) {
  TempDir dir;
  // Where file names differ by case, this old file would stay beside the new one if it were not
  // removed, and the directory would hold two sector files.
  testing::write_file(dir.path() / "qxsect.dat", "old");
  testing::write_file(dir.path() / "notes.txt", "mine");
  tools::write_sample_game(dir.path(), tools::make_sample_game(SampleOptions{}));
  auto files = testing::snapshot_files(dir.path());
  EXPECT_EQ(files.count("qxsect.dat"), 0u);
  EXPECT_EQ(files["notes.txt"], "mine");
  EXPECT_EQ(files[QXSECT_DAT].size(), 1001u * sizeof(SECTDATA));
}

}  // namespace
}  // namespace murvendi
