#include "run/run_main.h"

#include <new>

#include "base/stop.h"
#include "base/version.h"
#include "homeworld/desert.h"
#include "homeworld/murvendal.h"
#include "log/announcement.h"
#include "log/logs.h"
#include "log/run_log_file.h"
#include "platform/path.h"
#include "raids/steal.h"
#include "run/command_line.h"
#include "run/config_reader.h"
#include "run/journal_rules.h"
#include "log/run_log_texts.h"
#include "run/startup.h"

namespace murvendi {

Rng EXT_RANDOMIZE(Clock& clock) {
  // The time of day and the date are two readings of the clock.
  ClockReading time_of_day = clock.now();
  std::uint32_t seed = static_cast<std::uint32_t>(time_of_day.hour * 256 + time_of_day.minute) |
                       (static_cast<std::uint32_t>(time_of_day.second * 256 + time_of_day.hundredths) << 16);
  ClockReading date = clock.now();
  seed += static_cast<std::uint32_t>(date.month) * 131268143u + static_cast<std::uint32_t>(date.day) * 173u;
  return Rng{seed};
}

double activation_threshold(const Config& cfg) { return 1.0 - cfg.ACTIVATIONRATE / 100.0; }

bool raid_today(bool FORCE, const Config& cfg, Rng& rng) {
  if (FORCE) return true;
  double draw = rng.uniform();
  double threshold = activation_threshold(cfg);
  return draw >= threshold;
}

void read_night_config(Night& n) {
  const NightOverrides& o = n.overrides;
  use_config(n, READ_CONFIG(n.env, o.config_name ? *o.config_name : config_file_name(n.env, n.options.CFG_EXT)));
}

static void night(Night& n, const std::vector<std::string>& args) {
  n.report = {};
  n.game.written = {};
  console(n.env, std::string("MURVENDI v") + VERSION + " - QUEXARV2-Extension  " + NOTICE);
  n.rng = EXT_RANDOMIZE(n.env);
  if (n.overrides.seed) n.rng.state = *n.overrides.seed;

  n.options = GET_PARAMETER(n.env, args);
  read_night_config(n);
  n.game_lock = lock_game(n.game);
  const std::string started = CHECK_PATHES(n.log, n.game, n.options.CFG_EXT);
  // From here the night's changes to the game are held back until they can
  // be written together; the run log, settled by the start-up checks, is
  // written as the night goes. Nothing before this point writes the game.
  n.journal.begin(n.game.QXPATH, n.log.LOGPATH);
  n.journal.files = journal_rules();
  n.journal.night = started;
  recover_interrupted_night(n.journal, n.game, n.log);
  sign_game_log(n.game, n.log);
  if (n.options.MURVSEK != 0) n.options.MURVSEK = CHECK_MURVSEK(n.game, n.log, n.options.MURVSEK);
  if (n.options.INSTMSG) INSTMESSAGE(n.game, n.log);

  n.report.raid_set_out = raid_today(n.options.FORCE, n.cfg, n.rng);
  Loot loot;
  // Where the raid's survey found the records: the home world's and the
  // desertion's passes read only what they need of it again.
  SurveyedLocations surveyed;
  if (n.report.raid_set_out) {
    loot = STEAL(n.game, n.cfg, n.log, n.rng, n.report.raid_sector, &surveyed);
  } else {
    WRITE_FLOG(n.log, NOTHING_TO_STEAL_LINE, ECHO);
  }
  n.report.loot = loot;
  CHECK_MURVENDAL(n.game, n.cfg, n.log, n.rng, loot, n.options.MURVSEK, &surveyed);
  Desertion deserted = DESERT(n.game, n.cfg, n.log, n.rng, &surveyed);
  n.report.desertion_sector = deserted.sector;
  n.report.deserted_fighters = deserted.fighters;

  // The commit opens the game's files itself (Windows would not let it
  // extend one that another handle holds).
  close_appended_files(n.game);
  // Every line of what the night did is in the run log before the game
  // has any of it.
  flush_run_log(n.log);
  JournalStatus written = n.journal.commit();
  if (written.error != 0) throw_journal_failure(written);
  WRITE_FLOG(n.log, DONE_LINE, ECHO);
  WRITE_FLOG(n.log, "", NOECHO);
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

static void note_stop(Night& n, const StopNote& stop) {
  n.journal.end();
  if (!n.log.log_ready || stop.reason.empty()) return;
  try {
    if (stop.half_written) {
      WRITE_FLOG(n.log, stopped_half_written_line(stop.reason, stop.undo_failure), ECHO);
      WRITE_FLOG(n.log, HALF_WRITTEN_ADVICE_LINE, ECHO);
    } else if (stop.committed) {
      WRITE_FLOG(n.log, stopped_committed_line(stop.reason), NOECHO);
    } else {
      WRITE_FLOG(n.log, stopped_unwritten_line(stop.reason), NOECHO);
    }
  } catch (const std::bad_alloc&) {
    // Out of memory again: the console line is all there is.
  } catch (const RuntimeError&) {
    // The console is gone: the run log has the line.
  }
}

int run_night(Night& n, const std::vector<std::string>& args) {
  if (std::optional<int> told = program_info(n.env, args)) return *told;
  // The night's directories are found once, not again for every line of
  // its logs and messages.
  DirectoryCacheScope directories;
  n.log.hold_quiet_lines = true;
  int code = 0;
  StopNote note;
  try {
    night(n, args);
  } catch (const Stop& stop) {
    code = stop.code;
  } catch (const RuntimeError& error) {
    note.reason = runtime_error_line(error);
    n.env.console_line(note.reason);
    code = error.number;
    note.committed = error.committed;
    note.half_written = error.half_written;
    note.undo_failure = error.undo_failure;
  } catch (const std::bad_alloc&) {
    note.reason = runtime_error_line(RuntimeError{E_OUT_OF_MEMORY, "out of memory", false, false, {}});
    n.env.console_line(note.reason);
    code = E_OUT_OF_MEMORY;
  }
  // What a stopped night appended was the overlay's, which goes with it.
  drop_appended_files(n.game);
  if (code != 0) {
    // The quiet lines still held are those of messages the stop kept from
    // the game (every earlier one went out with a line shown, the end of
    // the start-up or the commit): the run log does not claim them.
    drop_quiet_lines(n.log);
    note_stop(n, note);
  }
  try {
    flush_run_log(n.log);
  } catch (const std::bad_alloc&) {
    // Out of memory at the end: the lines held are lost, as any line is
    // that cannot be written.
  }
  close_run_log(n.log);
  n.journal.end();
  // Held until the changes are durable and the journal is gone.
  n.game_lock.reset();
  return code;
}

int run_main(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  Night night(*Env::Default());
  return run_night(night, args);
}

}  // namespace murvendi
