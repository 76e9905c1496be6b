/*
 * Puts the seed and clock texts straight into the run, so that single procedures need neither
 * EXT_RANDOMIZE nor CHECK_PATHES first.
 */
#include "support/direct_run.h"

#include "text/clock.h"

namespace murvendi::testing {

DirectRun::DirectRun(std::uint32_t seed, const ClockReading& clock) {
  env.clock = clock;
  run.cfg.QXPATH = game().string() + "\\";
  run.cfg.LOGPATH = log_file().string();
  run.rng.state = seed;
  run.LDATE = date_text(clock);
  run.LTIME = time_text(clock);
  write_file(log_file(), "");
}

}  // namespace murvendi::testing
