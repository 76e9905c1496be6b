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
#include "run/journal_rules.h"
#include "log/run_log_texts.h"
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
  run.journal.files = journal_rules();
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
    WRITE_FLOG(run, NOTHING_TO_STEAL_LINE, ECHO);
  }
  CHECK_MURVENDAL(run, run.STEAL_AMOUNT, run.STEAL_TYPE, run.STEAL_MURVENDI);
  DESERT(run);
  JournalStatus written = run.journal.commit();
  if (written.error != 0) throw_journal_failure(written);
  WRITE_FLOG(run, DONE_LINE, ECHO);
  WRITE_FLOG(run, "", NOECHO);
}

// After a stop the run log says why (the console's line) and what became
// of the night's changes: none written (the game is as the night found
// it, or as it was put back), a journal that the next run completes, or,
// when undoing them failed too, a game half written, which the console
// shows as well. A stop of the program's own has said all in its lines.
struct StopNote {
  std::string reason;  // the console's line, for a runtime error
  bool committed = false;
  bool half_written = false;
  std::string undo_failure;
};

static void note_stop(Run& run, const StopNote& stop) {
  run.journal.end();
  if (!run.log_ready || stop.reason.empty()) return;
  try {
    if (stop.half_written) {
      WRITE_FLOG(run, stopped_half_written_line(stop.reason, stop.undo_failure), ECHO);
      WRITE_FLOG(run, HALF_WRITTEN_ADVICE_LINE, ECHO);
    } else if (stop.committed) {
      WRITE_FLOG(run, stopped_committed_line(stop.reason), NOECHO);
    } else {
      WRITE_FLOG(run, stopped_unwritten_line(stop.reason), NOECHO);
    }
  } catch (const std::bad_alloc&) {
    // Out of memory again: the console line is all there is.
  } catch (const RuntimeError&) {
    // The console is gone: the run log has the line.
  }
}

int run_night(Run& run, const std::vector<std::string>& args) {
  if (std::optional<int> told = program_info(run, args)) return *told;
  // The night's directories are found once, not again for every line of
  // its logs and messages.
  DirectoryCacheScope directories;
  int code = 0;
  StopNote note;
  try {
    night(run, args);
  } catch (const Stop& stop) {
    code = stop.code;
  } catch (const RuntimeError& error) {
    note.reason = runtime_error_line(error);
    run.env.console_line(note.reason);
    code = error.number;
    note.committed = error.committed;
    note.half_written = error.half_written;
    note.undo_failure = error.undo_failure;
  } catch (const std::bad_alloc&) {
    note.reason = runtime_error_line(RuntimeError{E_OUT_OF_MEMORY, "out of memory", false, false, {}});
    run.env.console_line(note.reason);
    code = E_OUT_OF_MEMORY;
  }
  if (code != 0) note_stop(run, note);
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
