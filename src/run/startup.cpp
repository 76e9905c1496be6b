#include "run/startup.h"

#include <memory>

#include "base/stop.h"
#include "base/version.h"
#include "hostdata/game.h"
#include "hostdata/records.h"
#include "log/logs.h"
#include "log/run_log_file.h"
#include "platform/errors.h"
#include "platform/path.h"
#include "platform/real_path.h"
#include "log/run_log_texts.h"
#include "text/clock.h"

namespace murvendi {

// Open for appending, else create; the file is the night's run log then.
static bool log_usable(Env& env, const std::string& name, std::unique_ptr<File>* file) {
  return env.open(name, OpenMode::Update, file) == 0 || env.open(name, OpenMode::Create, file) == 0;
}

// One night at a time: a second one leaves at once, before it writes a
// line that could fall between the other night's. The operator's tools
// read the game for moments; a night that meets them waits its turn, as
// long as a tool could sensibly take, rather than lose the night. Where the
// game is missing, or its file system keeps no locks, the checks below tell.
std::unique_ptr<FileLock> lock_game(const Game& game) {
  std::unique_ptr<FileLock> lock;
  int r = game.env.lock(record_file<CONFIGFILE>(game), &lock);
  if (r == E_LOCK_SHARED) {
    console(game.env, game_waiting_line(game.QXPATH));
    for (unsigned waited = 0; (r = lock->retry()) == E_LOCK_SHARED && waited < TOOLS_WAIT_MS;
         waited += TOOLS_POLL_MS) {
      game.env.sleep_ms(TOOLS_POLL_MS);
    }
  }
  if (r == E_LOCK_HELD || r == E_LOCK_SHARED) {
    lock.reset();
    console(game.env, game_held_line(game.QXPATH));
    throw Stop{1};
  }
  if (r != 0) lock.reset();
  return lock;
}

void recover_interrupted_night(JournalEnv& journal, const Game& game, RunLog& log) {
  // Anything but a file of ours under the journal's name (a link, which
  // could lead the journal out of the game directory, a directory, a FIFO)
  // stops every night until the operator removes it.
  const std::string journal_file = game_file(game, JOURNAL_NAME);
  NameKind kind = NameKind::Missing;
  if (int e = game.env.lookup(journal_file, &kind)) {
    throw_runtime_error(e, "cannot look at " + name_as_found(journal_file));
  }
  if (kind == NameKind::Other) {
    WRITE_FLOG(log, journal_in_the_way_line(name_as_found(journal_file)), ECHO);
    throw Stop{E_ACCESS_DENIED};
  }
  Recovery outcome = Recovery::None;
  RecoveryDetails details;
  JournalStatus s = journal.recover(&outcome, &details);
  if (s.error != 0) throw_journal_failure(s);
  switch (outcome) {
    case Recovery::None: break;
    case Recovery::Completed: WRITE_FLOG(log, JOURNAL_COMPLETED_LINE, ECHO); break;
    case Recovery::Incomplete: WRITE_FLOG(log, JOURNAL_INCOMPLETE_LINE, ECHO); break;
    case Recovery::Outdated:
      if (details.holding.empty()) {
        WRITE_FLOG(log, JOURNAL_OUTDATED_LINE, ECHO);
      } else {
        std::string files;
        for (const std::string& f : details.holding) files += (files.empty() ? "" : ", ") + f;
        WRITE_FLOG(log, outdated_half_written_line(details.night, files), ECHO);
      }
      break;
  }
}

std::string CHECK_PATHES(RunLog& log, const Game& game, const std::string& CFG_EXT) {
  std::string rejected;
  std::unique_ptr<File> opened;
  if (!log_usable(log.env, log.LOGPATH, &opened)) {
    rejected = log.LOGPATH;
    log.LOGPATH = name_beside_program(log.env.program_path(), "LOG");
    console(log.env, "ERROR: Can't open/create " + rejected + ",");
    console(log.env, "       trying " + log.LOGPATH + "...");
    if (!log_usable(log.env, log.LOGPATH, &opened)) {
      console(log.env, "ERROR: Can't open/create " + log.LOGPATH + "!");
      throw Stop{1};
    }
  }
  adopt_run_log(log, std::move(opened));
  log.log_ready = true;
  std::string time = TIME_STRING(log, TDNEW);
  std::string date = DATE_STRING(log, TDNEW);
  WRITE_FLOG(log, night_start_line(time, date), ECHO);
  WRITE_FLOG(log, running_line(VERSION, NOTICE, CFG_EXT), ECHO);
  if (!rejected.empty()) WRITE_FLOG(log, log_rejected_line(rejected), NOECHO);
  std::string found = real_path(game.QXPATH);
  if (!found.empty()) WRITE_FLOG(log, GAME_DIRECTORY_PREFIX + found, NOECHO);
  // The start-up's lines are in the log before the night looks at the game.
  flush_run_log(log);

  std::string game_cfg = record_file<CONFIGFILE>(game);
  std::unique_ptr<File> file;
  if (game.env.open(game_cfg, OpenMode::ReadOnly, &file) != 0) {
    WRITE_FLOG(log, game_not_found_line(game_cfg), ECHO);
    throw Stop{1};
  }
  int err = file->close();
  if (err != 0) throw_runtime_error(err, "cannot close " + name_as_found(game_cfg));
  return time + " " + date;
}

void sign_game_log(Game& game, RunLog& log) {
  const std::string esc(1, '\x1b');
  WRITE_LOG(game, esc + "[0;32m");
  WRITE_LOG(game, TIME_STRING(log, TDOLD) + " " + DATE_STRING(log, TDOLD) + "   :" + esc + "[0;34m MURVENDI v" + VERSION +
                      " ran" + esc + "[0m");
}

std::uint16_t CHECK_MURVSEK(const Game& game, RunLog& log, std::uint16_t MURVSEK) {
  RecFile conf = open_records<CONFIGFILE>(game, OpenMode::ReadOnly);
  CONFIGFILE CONFD = conf.get<CONFIGFILE>(0);
  conf.close();
  if (MURVSEK > CONFD.MAXSECTORS) {
    WRITE_FLOG(log, SECTOR_CHANGE_REFUSED_LINE, ECHO);
    MURVSEK = 0;
  }
  if (MURVSEK == CONFD.MURVENDAL) MURVSEK = 0;
  return MURVSEK;
}

}  // namespace murvendi
