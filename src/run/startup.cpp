#include "run/startup.h"

#include <memory>

#include "base/context.h"
#include "base/stop.h"
#include "hostdata/recfile.h"
#include "hostdata/records.h"
#include "log/logs.h"
#include "platform/errors.h"
#include "platform/path.h"
#include "platform/real_path.h"
#include "log/run_log_texts.h"
#include "text/clock.h"

namespace murvendi {

// Open for appending, else create; the file is closed again at once.
static bool log_usable(Env& env, const std::string& name) {
  std::unique_ptr<File> file;
  if (env.open(name, OpenMode::Update, &file) != 0 && env.open(name, OpenMode::Create, &file) != 0) return false;
  file->close();
  return true;
}

// One night at a time: a second one leaves at once, before it writes a
// line that could fall between the other night's. The operator's tools
// read the game for moments; a night that meets them waits its turn, as
// long as a tool could sensibly take, rather than lose the night. Where the
// game is missing, or its file system keeps no locks, the checks below tell.
static void lock_game(Run& run) {
  int r = run.env.lock(run.cfg.QXPATH + QXCFIG_DAT, &run.game_lock);
  if (r == E_LOCK_SHARED) {
    console(run, game_waiting_line(run.cfg.QXPATH));
    for (unsigned waited = 0; (r = run.game_lock->retry()) == E_LOCK_SHARED && waited < TOOLS_WAIT_MS;
         waited += TOOLS_POLL_MS) {
      run.env.sleep_ms(TOOLS_POLL_MS);
    }
  }
  if (r == E_LOCK_HELD || r == E_LOCK_SHARED) {
    run.game_lock.reset();
    console(run, game_held_line(run.cfg.QXPATH));
    throw Stop{1};
  }
  if (r != 0) run.game_lock.reset();
}

// A journal that a killed night left behind is completed or dropped before
// anything reads the game.
static void recover_interrupted_night(Run& run) {
  // Anything but a file of ours under the journal's name (a link, which
  // could lead the journal out of the game directory, a directory, a FIFO)
  // stops every night until the operator removes it.
  const std::string journal = run.cfg.QXPATH + JOURNAL_NAME;
  NameKind kind = NameKind::Missing;
  if (int e = run.env.lookup(journal, &kind)) throw_runtime_error(e, "cannot look at " + name_as_found(journal));
  if (kind == NameKind::Other) {
    WRITE_FLOG(run, journal_in_the_way_line(name_as_found(journal)), ECHO);
    throw Stop{E_ACCESS_DENIED};
  }
  Recovery outcome = Recovery::None;
  RecoveryDetails details;
  JournalStatus s = run.journal.recover(&outcome, &details);
  if (s.error != 0) throw_journal_failure(s);
  switch (outcome) {
    case Recovery::None: break;
    case Recovery::Completed: WRITE_FLOG(run, JOURNAL_COMPLETED_LINE, ECHO); break;
    case Recovery::Incomplete: WRITE_FLOG(run, JOURNAL_INCOMPLETE_LINE, ECHO); break;
    case Recovery::Outdated:
      if (details.holding.empty()) {
        WRITE_FLOG(run, JOURNAL_OUTDATED_LINE, ECHO);
      } else {
        std::string files;
        for (const std::string& f : details.holding) files += (files.empty() ? "" : ", ") + f;
        WRITE_FLOG(run, outdated_half_written_line(details.night, files), ECHO);
      }
      break;
  }
}

void CHECK_PATHES(Run& run) {
  lock_game(run);
  std::string rejected;
  if (!log_usable(run.env, run.cfg.LOGPATH)) {
    rejected = run.cfg.LOGPATH;
    run.cfg.LOGPATH = name_beside_program(run.env.program_path(), "LOG");
    console(run, "ERROR: Can't open/create " + rejected + ",");
    console(run, "       trying " + run.cfg.LOGPATH + "...");
    if (!log_usable(run.env, run.cfg.LOGPATH)) {
      console(run, "ERROR: Can't open/create " + run.cfg.LOGPATH + "!");
      throw Stop{1};
    }
  }
  run.log_ready = true;
  std::string time = TIME_STRING(run, TDNEW);
  std::string date = DATE_STRING(run, TDNEW);
  run.journal.night = time + " " + date;
  WRITE_FLOG(run, night_start_line(time, date), ECHO);
  WRITE_FLOG(run, running_line(VERSION, NOTICE, run.CFG_EXT), ECHO);
  if (!rejected.empty()) WRITE_FLOG(run, log_rejected_line(rejected), NOECHO);
  std::string found = real_path(run.cfg.QXPATH);
  if (!found.empty()) WRITE_FLOG(run, GAME_DIRECTORY_PREFIX + found, NOECHO);

  std::string game_cfg = run.cfg.QXPATH + QXCFIG_DAT;
  std::unique_ptr<File> file;
  if (run.env.open(game_cfg, OpenMode::ReadOnly, &file) != 0) {
    WRITE_FLOG(run, game_not_found_line(game_cfg), ECHO);
    throw Stop{1};
  }
  int err = file->close();
  if (err != 0) throw_runtime_error(err, "cannot close " + name_as_found(game_cfg));
  recover_interrupted_night(run);

  const std::string esc(1, '\x1b');
  WRITE_LOG(run, esc + "[0;32m");
  WRITE_LOG(run, TIME_STRING(run, TDOLD) + " " + DATE_STRING(run, TDOLD) + "   :" + esc + "[0;34m MURVENDI v" + VERSION +
                     " ran" + esc + "[0m");
}

void CHECK_MURVSEK(Run& run) {
  RecFile conf(run.env, run.cfg.QXPATH + QXCFIG_DAT, sizeof(CONFIGFILE), OpenMode::ReadOnly);
  CONFIGFILE CONFD = conf.get<CONFIGFILE>(0);
  conf.close();
  if (run.MURVSEK > CONFD.MAXSECTORS) {
    WRITE_FLOG(run, SECTOR_CHANGE_REFUSED_LINE, ECHO);
    run.MURVSEK = 0;
  }
  if (run.MURVSEK == CONFD.MURVENDAL) run.MURVSEK = 0;
}

}  // namespace murvendi
