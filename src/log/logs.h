#pragma once
// The run log (MURVENDI.LOG) and the game's log (QXGAME.LOG). A run-log line
// that cannot be written is lost without a word and the run goes on; the
// game's log is one of the game's files, and a failure there is a runtime
// error (a board without a game log gets none).
//
// The run log is held open from the night's first line to its end, yet
// every line lands as if its file had been opened for it: each line looks
// at the name first, and a log deleted, renamed or replaced meanwhile is let
// go (a deleted one gets nothing more, a new one at the name is opened),
// and one that another hand grew or cut has its last bytes looked at again.
// Each line is in the file when WRITE_FLOG returns, except where the run
// log holds its quiet lines (hold_quiet_lines, below).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "hostdata/game.h"
#include "platform/env.h"
#include "text/clock.h"

namespace murvendi {

// The night's run log: where its lines go, whether it is secured, and the
// clock texts of the last reading, which its lines and the messages reuse.
struct RunLog {
  explicit RunLog(Env& e) : env(e) {}
  RunLog(const RunLog&) = delete;
  RunLog& operator=(const RunLog&) = delete;

  Env& env;  // the log's file and the console
  // The full name of the run log (the configured one, or the fallback
  // beside the program).
  std::string LOGPATH;
  // The run log is secured (the start-up checks made sure of it): a stop
  // from here on says why in it.
  bool log_ready = false;
  ClockTexts clock;

  // The log's file as the night holds it (see run_log_file.h): the name it
  // was opened under, which file that was, its length as this night left
  // it, and its last bytes as far as the night knows them (at most 128).
  std::unique_ptr<File> file;
  std::string held_name;
  FileId held_id;
  std::uint64_t held_size = 0;
  std::string tail;

  // A night holds its quiet lines (those not shown on the console: a line
  // for every message it sends) until the next line that is shown, its
  // commit or its end (flush_run_log), and writes them together: a
  // corporation's warning is hundreds of lines, each of which would cost a
  // look at the log and a write. A night cut off before its commit loses
  // no line of what it did to the game: none of those messages was sent.
  bool hold_quiet_lines = false;
  std::vector<std::string> quiet;
  std::size_t quiet_bytes = 0;
};

// The clock texts through the run log's clock.
inline std::string DATE_STRING(RunLog& log, Refresh refresh) { return DATE_STRING(log.clock, log.env, refresh); }
inline std::string TIME_STRING(RunLog& log, Refresh refresh) { return TIME_STRING(log.clock, log.env, refresh); }

// Is a run-log line also shown on the console? A type of its own, so that a
// clock-text flag cannot be passed for it.
enum Echo : bool { NOECHO = false, ECHO = true };

void WRITE_FLOG(RunLog& log, const std::string& text, Echo echo);
// Writes the quiet lines held: in one write where that leaves the same
// bytes as writing them one by one (none of them holds an end-of-file
// mark, so only the first can cut the file), otherwise line by line. What
// cannot be written is lost, as a line is.
void flush_run_log(RunLog& log);
// Lets the quiet lines held go unwritten.
void drop_quiet_lines(RunLog& log);
void WRITE_LOG(Game& game, const std::string& text);

// One console line. A console that cannot be written ends the run as a
// failed write (Runtime error 101).
void console(Env& env, const std::string& text);

// Appends text and CR LF to an existing text file, first cutting the file
// at an end-of-file mark (character 26) found in its last 128 bytes. Never
// creates the file. 0, or the number of the operation that failed (2: no
// such file), with *failure naming it and the file where given; a failed
// write is cut off again, leaving no part of the line.
int append_text_line(Env& env, const std::string& name, const std::string& text, std::string* failure = nullptr);
// The same on an open file *size bytes long, whose last bytes (up to 128)
// *tail holds as far as they are known: the end-of-file check reads the
// file only for those it lacks. On success *size and *tail follow the line;
// on failure the error number, with *what naming the operation (to be
// followed by the file's name).
int append_line_at(File& file, std::uint64_t* size, std::string* tail, const std::string& text, std::string* what);

}  // namespace murvendi
