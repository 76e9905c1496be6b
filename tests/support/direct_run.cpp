/*
 * Points the run at its scratch paths before applying the settings, then fixes the seed and clock
 * texts and empties the log.
 */
#include "support/direct_run.h"

#include "text/clock.h"

namespace murvendi::testing {

DirectRun::DirectRun(std::uint32_t seed, const ClockReading& clock) {
  env.clock = clock;
  run.cfg.QXPATH = game().string() + "\\";
  run.cfg.LOGPATH = log_file().string();
  use_config(run, run.cfg);
  run.rng.state = seed;
  run.log.clock.LDATE = date_text(clock);
  run.log.clock.LTIME = time_text(clock);
  write_file(log_file(), "");
}

}  // namespace murvendi::testing
