#include "run/run_main.h"

#include <new>

#include "base/context.h"
#include "base/stop.h"
#include "homeworld/desert.h"
#include "homeworld/murvendal.h"
#include "log/announcement.h"
#include "log/logs.h"
#include "platform/path.h"
#include "raids/steal.h"
#include "run/command_line.h"
#include "run/config_reader.h"
#include "run/night_lines.h"
#include "run/startup.h"

namespace murvendi {

void EXT_RANDOMIZE(Run& run) {
  // The time of day and the date are two readings of the clock.
  ClockReading time_of_day = run.env.now();
  std::uint32_t seed = static_cast<std::uint32_t>(time_of_day.hour * 256 + time_of_day.minute) |
                       (static_cast<std::uint32_t>(time_of_day.second * 256 + time_of_day.hundredths) << 16);
  ClockReading date = run.env.now();
  seed += static_cast<std::uint32_t>(date.month) * 131268143u + static_cast<std::uint32_t>(date.day) * 173u;
  run.rng.state = seed;
}

double activation_threshold(const Config& cfg) { return 1.0 - cfg.ACTIVATIONRATE / 100.0; }

bool raid_today(Run& run) {
  if (run.FORCE) return true;
  double draw = run.rng.uniform();
  double threshold = activation_threshold(run.cfg);
  return draw >= threshold;
}

static void night(Run& run, const std::vector<std::string>& args) {
  console(run, std::string("MURVENDI v") + VERSION + " - QUEXARV2-Extension  " + NOTICE);
  EXT_RANDOMIZE(run);
  if (run.seed_override) run.rng.state = *run.seed_override;
  GET_PARAMETER(run, args);
  READ_CONFIG(run);
  // From here the night's changes to the game are held back until they can
  // be written together; the run log, wherever it ends up, is written as
  // the night goes.
  run.journal.begin(run.cfg.QXPATH, &run.cfg.LOGPATH);
  run.STEAL_MURVENDI.clear();
  run.STEAL_TYPE = T_NONE;
  run.STEAL_AMOUNT = 0.0;
  CHECK_PATHES(run);
  if (run.MURVSEK != 0) CHECK_MURVSEK(run);
  if (run.INSTMSG) INSTMESSAGE(run);
  run.report.raid_set_out = raid_today(run);
  if (run.report.raid_set_out) {
    STEAL(run);
  } else {
    WRITE_FLOG(run, "...nothing to steal today...", ECHO);
  }
  CHECK_MURVENDAL(run, run.STEAL_AMOUNT, run.STEAL_TYPE, run.STEAL_MURVENDI);
  DESERT(run);
  JournalStatus written = run.journal.commit();
  if (written.error != 0) throw_journal_failure(written);
  WRITE_FLOG(run, "...done.", ECHO);
  WRITE_FLOG(run, "", NOECHO);
}

// After a stop the game is as the night found it; the run log says so
// (the console has already said why), or, when the stop came while the
// changes were being written, that the next run completes them.
static void note_stop(Run& run, bool committed) {
  bool changed = run.journal.changed();
  run.journal.end();
  try {
    if (committed) {
      WRITE_FLOG(run, STOPPED_COMMITTED_LINE, NOECHO);
    } else if (changed) {
      WRITE_FLOG(run, STOPPED_UNWRITTEN_LINE, NOECHO);
    }
  } catch (const std::bad_alloc&) {
    // Out of memory again: the console line is all there is.
  }
}

int run_night(Run& run, const std::vector<std::string>& args) {
  if (std::optional<int> told = program_info(run, args)) return *told;
  // The night's directories are found once, not again for every line of
  // its logs and messages.
  DirectoryCacheScope directories;
  int code = 0;
  bool committed = false;
  try {
    night(run, args);
  } catch (const Stop& stop) {
    code = stop.code;
  } catch (const RuntimeError& error) {
    run.env.console_line(runtime_error_line(error));
    code = error.number;
    committed = error.committed;
  } catch (const std::bad_alloc&) {
    run.env.console_line(runtime_error_line(RuntimeError{E_OUT_OF_MEMORY, "out of memory"}));
    code = E_OUT_OF_MEMORY;
  }
  if (code != 0) note_stop(run, committed);
  run.journal.end();
  // Held until the changes are durable and the journal is gone.
  run.game_lock.reset();
  return code;
}

int run_main(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  Run run(*Env::Default());
  return run_night(run, args);
}

}  // namespace murvendi
