#pragma once
// A run context on a built game directory, for calling one procedure of the
// raid at a time: fixed clock, captured console, a run log of its own, and
// file operations that a test can fail or watch.

#include <string>
#include <vector>

#include "base/context.h"
#include "platform/scratch_env.h"
#include "support/fault_env.h"
#include "support/game_builder.h"

namespace murvendi::testing {

// A test clock that can move on by tick_ms at every reading, so that a
// test sees which messages read the clock anew.
class TickingEnv : public ScratchEnv {
 public:
  unsigned tick_ms = 0;
  ClockReading now() override {
    advance_clock(clock, tick_ms);
    return clock;
  }
};

struct UnitRun {
  TempDir dir;
  TickingEnv env;
  FaultEnv faults{&env};  // fails nothing unless a test asks
  murvendi::Run run{faults};

  UnitRun() {
    env.clock = ClockReading{2026, 12, 22, 3, 15, 42, 17};
    run.cfg.QXPATH = game().string() + "/";
    run.cfg.LOGPATH = (dir.path() / "MURVENDI.LOG").string();
    run.rng.state = 12345;
    write_file(dir.path() / "MURVENDI.LOG", "");
  }
  fs::path game() const { return dir.path() / "game"; }
  void write(const Game& g) { write_game(game(), g); }
  Game read() const { return read_game(game()); }
  std::vector<std::string> log() const { return read_lines(dir.path() / "MURVENDI.LOG"); }
};

// basic_game with an empty record 1 in the player, ship and planet files:
// the survey reads at least one record of each.
inline Game raid_game(std::uint16_t sectors = 10) {
  Game g = basic_game(sectors);
  g.user(1);
  g.ship(1);
  g.planet(1);
  return g;
}

// Small builders of the things a raid looks at.
inline USERDATA& player(Game& g, std::size_t n, std::uint16_t where, double credits) {
  USERDATA& p = g.user(n);
  p.ACTIVE = 1;
  p.LOCATION = where;
  p.CREDITS.set(credits);
  return p;
}

inline PLANDATA& planet(Game& g, std::size_t n, std::uint16_t where, std::uint16_t owner, std::int32_t fighters,
                        std::uint8_t citadel, double credits) {
  PLANDATA& p = g.planet(n);
  p.ACTIVE = 1;
  p.LOCATION = where;
  p.OWNER = owner;
  p.FIGHTERS = fighters;
  p.CITLEVEL = citadel;
  p.CREDITS = credits;
  return p;
}

inline SHIPDATA& ship(Game& g, std::size_t n, std::uint16_t where, std::int32_t fighters, std::uint8_t active = 1) {
  SHIPDATA& s = g.ship(n);
  s.SHIPACTIVE = active;
  s.LOCATION = where;
  s.FIGHTERS = fighters;
  return s;
}

inline void deploy(Game& g, std::size_t s, std::int32_t fighters, std::uint16_t owner) {
  g.sector(s).FIGHTERS = fighters;
  g.sector(s).FOWNER = owner;
}

}  // namespace murvendi::testing
