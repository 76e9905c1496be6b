#pragma once
// A run set up by hand on a built game directory, for calling one procedure
// of the night at a time.

#include <cstdint>
#include <string>
#include <vector>

#include "run/night.h"
#include "platform/scratch_env.h"
#include "support/fault_env.h"
#include "support/game_builder.h"

namespace murvendi::testing {

// A test clock that can move on by tick_ms after every reading, so that a
// test sees which texts read the clock anew.
class TickingEnv : public ScratchEnv {
 public:
  unsigned tick_ms = 0;
  ClockReading now() override {
    ClockReading reading = clock;
    advance_clock(clock, tick_ms);
    return reading;
  }
};

// The built-in settings, the game in dir/game, an empty run log in dir, a
// fixed clock and seed, the date and time texts as the start-up checks
// leave them, and file operations that a test can fail or watch.
struct DirectRun {
  TempDir dir;
  TickingEnv env;
  FaultEnv faults{&env};  // fails nothing unless a test asks
  murvendi::Night run{faults};

  explicit DirectRun(std::uint32_t seed = 1, const ClockReading& clock = kTestClock);

  fs::path game() const { return game_dir(dir.path()); }
  fs::path log_file() const { return dir.path() / "MURVENDI.LOG"; }
  void write(const Game& g) const { write_game(game(), g); }
  Game read() const { return read_game(game()); }
  std::vector<std::string> log() const { return read_lines(log_file()); }
};

// Rewrites record n of R's file through the run's game, as a procedure of
// the night would (the game notes it as written).
template <class R, class F>
void rewrite_record(const murvendi::Game& game, std::uint32_t n, F&& change) {
  RecFile file = open_records<R>(game, OpenMode::Update);
  R record = file.get<R>(n);
  change(record);
  file.put(n, record);
  file.close();
}

}  // namespace murvendi::testing
