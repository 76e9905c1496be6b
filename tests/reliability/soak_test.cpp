// Consecutive nights on one game, the clock a day further each night, with
// the players doing a little between the nights. After every night the game
// must still be sound: no record file changed its size, the message files
// grew by exactly the records the run log lists, every record decodes, every
// field the program writes is within its domain, and the home planet stands
// in the home sector in the race's hands. Memory must not grow.
//
// MURVENDI_SOAK_NIGHTS sets the number of nights (200 unless set);
// scripts/soak.sh runs 10,000.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#define MURVENDI_HAVE_MALLINFO2 1
#endif

#include "hostdata/records.h"
#include "platform/scratch_env.h"
#include "run/run_main.h"
#include "support/fault_games.h"
#include "support/game_builder.h"
#include "support/record_domains.h"
#include "support/log_lines.h"
#ifdef MURVENDI_HAVE_SAMPLE_GAME
#include "gamefiles/sample_game.h"
#endif

#if defined(__SANITIZE_ADDRESS__)
#define MURVENDI_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MURVENDI_UNDER_ASAN 1
#endif
#endif

namespace murvendi::testing {
namespace {

unsigned soak_nights() {
  const char* v = std::getenv("MURVENDI_SOAK_NIGHTS");
  if (v == nullptr || *v == '\0') return 200;
  return static_cast<unsigned>(std::strtoul(v, nullptr, 10));
}

template <class R>
std::vector<R> load(const fs::path& file) {
  std::string bytes = read_file(file);
  std::vector<R> v(bytes.size() / sizeof(R));
  if (!v.empty()) std::memcpy(v.data(), bytes.data(), v.size() * sizeof(R));
  return v;
}

template <class R>
void store(const fs::path& file, const std::vector<R>& v) {
  std::string bytes(v.size() * sizeof(R), '\0');
  if (!v.empty()) std::memcpy(bytes.data(), v.data(), bytes.size());
  write_file(file, bytes);
}

// The game's own side between two nights: players earn credits, deploy
// fighters, build up planets; now and then someone takes the home planet
// or it is destroyed. Its own generator, so the nights' draws stay theirs.
struct PlayersDay {
  std::uint32_t state = 12345u;
  std::uint32_t next(std::uint32_t bound) {
    state = state * 1664525u + 1013904223u;
    return static_cast<std::uint32_t>((std::uint64_t{state >> 8} * bound) >> 24);
  }

  void play(const fs::path& dir, unsigned night) {
    auto users = load<USERDATA>(dir / QXUSER_DAT);
    auto sectors = load<SECTDATA>(dir / QXSECT_DAT);
    auto planets = load<PLANDATA>(dir / QXPLAN_DAT);
    auto ships = load<SHIPDATA>(dir / QXSHIP_DAT);
    const std::uint16_t players = static_cast<std::uint16_t>(users.size() - 1);

    USERDATA& u = users[1 + next(players)];
    u.CREDITS.set(u.CREDITS.get() + 1000000.0 * (1 + next(20)));
    u.LOCATION = static_cast<std::uint16_t>(1 + next(static_cast<std::uint32_t>(sectors.size() - 1)));

    SECTDATA& s = sectors[1 + next(static_cast<std::uint32_t>(sectors.size() - 1))];
    if (s.FOWNER != M_MURVENDI) {
      s.FOWNER = next(4) == 0 ? corporation_code(1 + static_cast<int>(next(2))) : static_cast<std::uint16_t>(1 + next(players));
      std::int32_t f = s.FIGHTERS;
      s.FIGHTERS = f + static_cast<std::int32_t>(1000 * (1 + next(200)));
    }

    SHIPDATA& sh = ships[1 + next(static_cast<std::uint32_t>(ships.size() - 1))];
    std::int32_t sf = sh.FIGHTERS;
    if (sf < 100000000) sh.FIGHTERS = sf + static_cast<std::int32_t>(500 * (1 + next(100)));

    PLANDATA& p = planets[1 + next(static_cast<std::uint32_t>(planets.size() - 1))];
    if (p.ACTIVE != 0 && p.OWNER != M_MURVENDI) p.CREDITS = p.CREDITS + 100000.0 * (1 + next(50));

    for (PLANDATA& home : planets) {
      if (home.OWNER != M_MURVENDI || !home.PLANNAME.equals("Murvendal")) continue;
      if (night % 37 == 0) home.OWNER = static_cast<std::uint16_t>(1 + next(players));  // invaded
      if (night % 53 == 0) home.ACTIVE = 0;                                              // destroyed
      if (night % 41 == 0) home.LOCATION = static_cast<std::uint16_t>(1 + next(static_cast<std::uint32_t>(sectors.size() - 1)));  // towed
      break;
    }
    store(dir / QXUSER_DAT, users);
    store(dir / QXSECT_DAT, sectors);
    store(dir / QXPLAN_DAT, planets);
    store(dir / QXSHIP_DAT, ships);
  }
};

// The six record files of a game directory (the message files are
// checked by their growth alone).
Game load_records(const fs::path& dir) {
  Game g;
  auto config = load<CONFIGFILE>(dir / QXCFIG_DAT);
  if (!config.empty()) g.config = config[0];
  g.users = load<USERDATA>(dir / QXUSER_DAT);
  g.ships = load<SHIPDATA>(dir / QXSHIP_DAT);
  g.sectors = load<SECTDATA>(dir / QXSECT_DAT);
  g.planets = load<PLANDATA>(dir / QXPLAN_DAT);
  g.murvs = load<MURVDATA>(dir / MURVENDI_DAT);
  return g;
}

std::size_t size_of(const fs::path& p) { return static_cast<std::size_t>(fs::file_size(p)); }

// The run log from byte `from` on, as lines.
std::vector<std::string> lines_from(const fs::path& file, std::size_t from) {
  return lines_of(read_file(file).substr(from));
}

std::size_t heap_in_use() {
#if defined(MURVENDI_HAVE_MALLINFO2) && !defined(MURVENDI_UNDER_ASAN)
  return mallinfo2().uordblks;
#else
  return 0;
#endif
}

TEST(Soak, ConsecutiveNightsKeepTheGameSound) {
  const unsigned nights = soak_nights();
  TempDir root;
  const fs::path dir = game_dir(root.path());
#ifdef MURVENDI_HAVE_SAMPLE_GAME
  tools::SampleOptions options;
  options.sectors = 300;
  options.players = 40;
  options.planets = 80;
  options.ships = 40;
  options.race_ships = 8;
  options.corporations = 4;
  options.seed = 7;
  tools::SampleGame start = tools::make_sample_game(options);
  fs::create_directories(dir);
  tools::write_sample_game(dir, start);
#else
  Game start = soak_game();
  write_game(dir, start);
#endif
  write_file(root.path() / "MURVENDI.CFG",
             "QXPATH=" + dir.string() + "\r\nLOGPATH=" + root.path().string() + "\r\n" + soak_config());
  write_file(root.path() / "MURVENDI.LOG", "");

  const char* record_files[] = {QXUSER_DAT, QXSHIP_DAT, QXSECT_DAT, QXPLAN_DAT, MURVENDI_DAT, QXCFIG_DAT};
  std::vector<std::size_t> sizes;
  for (const char* f : record_files) sizes.push_back(size_of(dir / f));
  const std::size_t players = start.users.size() - 1;

  ClockReading clock{2026, 1, 1, 3, 15, 42, 17};
  PlayersDay day;
  std::size_t log_at = 0;
  [[maybe_unused]] std::size_t heap_start = 0;
  unsigned raids = 0, desertions = 0, rebuilds = 0, moves = 0;

  for (unsigned n = 1; n <= nights; ++n) {
    SCOPED_TRACE("night " + std::to_string(n));
    day.play(dir, n);
    Game before = load_records(dir);
    std::size_t news_before = size_of(dir / QXOPENG_DAT), pers_before = size_of(dir / QXSMF_DAT);
    std::vector<std::string> args;
    if (n % 250 == 0) args.push_back("+");
    if (n % 97 == 0) args.push_back(std::to_string(1 + (n * 7) % 60));

    ScratchEnv env;
    env.clock = clock;
    env.program = (root.path() / "MURVENDI.EXE").string();
    int exit_code;
    {
      murvendi::Night run(env);
      exit_code = run_night(run, args);
    }
    ASSERT_EQ(exit_code, 0) << (env.console.empty() ? "" : env.console.back());
    advance_clock(clock, 86400000ull + 1370ull);

    std::vector<std::string> lines = lines_from(root.path() / "MURVENDI.LOG", log_at);
    log_at = size_of(root.path() / "MURVENDI.LOG");
    ASSERT_GE(lines.size(), 2u);
    ASSERT_EQ(lines[lines.size() - 2], "...done.");
    std::size_t news = 0, pers = 0;
    bool no_room = false;
    for (const std::string& l : lines) {
      news += l.rfind("...Daily-Log: ", 0) == 0;
      pers += l.rfind("...PersMsg ", 0) == 0;
      no_room = no_room || l.find("currently no free RECORD") != std::string::npos;
      raids += l.find(" steals ") != std::string::npos || l.find(" robs ") != std::string::npos;
      desertions += l == "...fighters deserted to the Murvendi...";
      rebuilds += l.find(" destroyed, creating new one") != std::string::npos;
      moves += l.find("...moving Murvendal from ") == 0;
    }

    for (std::size_t i = 0; i < sizes.size(); ++i) ASSERT_EQ(size_of(dir / record_files[i]), sizes[i]) << record_files[i];
    ASSERT_EQ(size_of(dir / QXOPENG_DAT), news_before + news * sizeof(MESSDATA));
    ASSERT_EQ(size_of(dir / QXSMF_DAT), pers_before + pers * sizeof(PMESSDATA));

    Game after = load_records(dir);
    const std::uint16_t maxsect = after.config.MAXSECTORS, home = after.config.MURVENDAL;
    std::vector<std::string> bad = written_out_of_domain(before, after, Domains{players, maxsect});
    ASSERT_TRUE(bad.empty()) << bad.front();
    bool home_planet = false;
    for (std::size_t i = 1; i < after.planets.size(); ++i) {
      const PLANDATA& p = after.planets[i];
      home_planet = home_planet || (p.ACTIVE != 0 && p.PLANNAME.equals("Murvendal") && p.LOCATION == home &&
                                    p.OWNER == M_MURVENDI);
    }
    if (!no_room) {
      ASSERT_TRUE(home_planet);
    }
    // The night's personal messages go to players and keep to their fields.
    if (pers > 0) {
      std::ifstream in(dir / QXSMF_DAT, std::ios::binary);
      in.seekg(static_cast<std::streamoff>(pers_before));
      for (std::size_t i = 0; i < pers; ++i) {
        PMESSDATA m;
        in.read(reinterpret_cast<char*>(&m), sizeof m);
        ASSERT_TRUE(m.TTO >= 1 && m.TTO <= players) << "message to " << m.TTO;
        ASSERT_LE(int{m.MESSAGE.len}, 76);
        ASSERT_EQ(int{m.DATE.len}, 8);
        ASSERT_EQ(int{m.TIME.len}, 11);
      }
    }
    if (n == 20) heap_start = heap_in_use();
  }
  // The soak is worth its nights only if they did the interesting things.
  if (nights >= 200) {
    EXPECT_GT(raids, nights / 4);
    EXPECT_GT(desertions, 0u);
    EXPECT_GT(rebuilds, 0u);
    EXPECT_GT(moves, 0u);
  }
#if defined(MURVENDI_HAVE_MALLINFO2) && !defined(MURVENDI_UNDER_ASAN)
  if (nights > 20) {
    std::size_t heap_end = heap_in_use();
    EXPECT_LT(heap_end, heap_start + 1024 * 1024) << "heap grew from " << heap_start << " to " << heap_end;
  }
#endif
}

}  // namespace
}  // namespace murvendi::testing
