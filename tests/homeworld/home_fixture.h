#pragma once
// Shared pieces of the home-world and desertion tests: a run set up by hand
// on a game directory for direct calls, the draws a night makes in order,
// and the game's day and minute words worked out from the calendar.

#include <gtest/gtest.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

#include "base/context.h"
#include "base/rng.h"
#include "platform/scratch_env.h"
#include "support/game_builder.h"
#include "text/clock.h"

// Kept in a namespace of their own, apart from other tests' helpers.
namespace murvendi::testing::hw {

// A run for calling one procedure directly: the built-in settings, the game
// in dir/game, the run log in dir, a fixed clock and seed.
struct DirectRun {
  TempDir dir;
  ScratchEnv env;
  murvendi::Run run{env};

  explicit DirectRun(std::uint32_t seed = 1) {
    run.cfg.QXPATH = game_dir(dir.path()).string() + "/";
    run.cfg.LOGPATH = (dir.path() / "MURVENDI.LOG").string();
    write_file(dir.path() / "MURVENDI.LOG", "");
    env.clock = ClockReading{2026, 12, 22, 3, 15, 42, 17};
    run.rng.state = seed;
    // As the start-up checks leave them.
    run.LDATE = date_text(env.clock);
    run.LTIME = time_text(env.clock);
  }
  void write(const Game& g) { write_game(game_dir(dir.path()), g); }
  Game read() { return read_game(game_dir(dir.path())); }
  std::vector<std::string> log() { return read_lines(dir.path() / "MURVENDI.LOG"); }
};

// basic_game with one player and one ship record, both unused: every scan
// of the night reads at least one record of each file.
inline Game home_game(std::uint16_t sectors = 10) {
  Game g = basic_game(sectors);
  g.user(1);
  g.ship(1);
  return g;
}

// A planet that the reset and the top-up leave as it is: the fixed fields
// already at the defaults, the stocks above their floors.
inline PLANDATA settled_home(const char* name, std::uint16_t location) {
  PLANDATA p = zeroed<PLANDATA>();
  p.PLANNAME.set(name);
  p.CREATORNAME.set("Old One");
  p.LOCATION = location;
  p.ACTIVE = 1;
  p.OWNER = M_MURVENDI;
  p.INTERDICTOR = 1;
  p.PLANETTYPE = P_MOUNTAIN;
  p.CITLEVEL = 7;
  p.QATMOS = 30;
  p.QSECT = 10;
  p.MILREAC = 5;
  p.SHIELDS = 20000;
  p.FIGHTERS = 300000;
  p.ORE = 200000;
  p.OREPOP = 3000;
  p.ORGANICS = 4444;
  p.CREDITS = 1234.5;
  p.TRANSPORTPWR = 7;
  p.ENDPAD[5] = 9;
  return p;
}

// The home sector guarded already: the race's fighters above any drawn
// target and the hazard at its settling value.
inline void guarded_home_sector(Game& g, std::uint16_t h) {
  SECTDATA& s = g.sector(h);
  s.FIGHTERS = 900000;
  s.FOWNER = M_MURVENDI;
  s.NAVHAZ = 88;
}

// Days from 1 January 1988, counted by the calendar.
inline std::uint16_t day_number(int y, unsigned m, unsigned d) {
  using namespace std::chrono;
  auto days = sys_days(year{y} / month{m} / day{d}) - sys_days(year{1988} / January / 1);
  return static_cast<std::uint16_t>(days.count());
}

// A stock's restored level for a draw u: spread evenly over S percent of M,
// centred on M, truncated.
inline double restored(double M, double S, double u) { return std::trunc(M * (1.0 - S / 200.0) + M * u * S / 100.0); }

// The first seed at or after from whose first uniform draw satisfies ok:
// a fixed seed, chosen by what the test needs rather than by luck.
template <class Ok>
std::uint32_t seed_where(Ok ok, std::uint32_t from = 1) {
  for (std::uint32_t s = from;; ++s) {
    Rng r{s};
    if (ok(r)) return s;
  }
}

// Numbers as changed_fields shows them: whole numbers in decimal, reals in
// their shortest form.
inline std::string text_of(const std::string& s) { return s; }
inline std::string text_of(const char* s) { return s; }
inline std::string text_of(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}
template <class T>
  requires std::is_integral_v<T>
std::string text_of(T v) {
  return std::to_string(static_cast<long long>(v));
}

// One line of changed_fields: "QXPLAN.DAT 3 DATE: 0 -> 14235".
template <class A, class B>
std::string change(const char* file, std::size_t n, const char* field, A old_value, B new_value) {
  return std::string(file) + " " + std::to_string(n) + " " + field + ": " + text_of(old_value) + " -> " + text_of(new_value);
}

// What a whole night changes: the given fields, then the game log's two
// start lines.
inline std::vector<std::string> night_changes(std::vector<std::string> fields) {
  fields.push_back("QXGAME.LOG changed");
  return fields;
}

// The clock of every run here: 22 December 2026, 03:15:42.17.
inline const std::uint16_t TODAY = day_number(2026, 12, 22);
inline const std::uint16_t NOW = 3 * 60 + 15;

// The day and minute stamp of the defence reset on planet p.
inline std::vector<std::string> stamped(std::size_t p) {
  return {change("QXPLAN.DAT", p, "DATE", 0, TODAY), change("QXPLAN.DAT", p, "TIME", 0, NOW)};
}

inline std::vector<std::string> join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

inline void set_warps(SECTDATA& s, std::initializer_list<std::uint16_t> warps) {
  std::uint16_t w[6] = {0, 0, 0, 0, 0, 0};
  std::size_t i = 0;
  for (std::uint16_t x : warps) {
    if (i < 6) w[i++] = x;
  }
  s.WARP1 = w[0];
  s.WARP2 = w[1];
  s.WARP3 = w[2];
  s.WARP4 = w[3];
  s.WARP5 = w[4];
  s.WARP6 = w[5];
}

inline bool contains(const std::vector<std::string>& lines, const std::string& line) {
  for (const auto& l : lines) {
    if (l == line) return true;
  }
  return false;
}

// The lines of the log from the first that equals `first`, up to and not
// including the first that equals `end` (or the end).
inline std::vector<std::string> lines_between(const std::vector<std::string>& lines, const std::string& first,
                                              const std::string& end) {
  std::vector<std::string> out;
  bool in = false;
  for (const auto& l : lines) {
    if (!in && l == first) in = true;
    if (in && l == end) break;
    if (in) out.push_back(l);
  }
  return out;
}

}  // namespace murvendi::testing::hw
