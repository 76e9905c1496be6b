#pragma once
// The run log's file, held for the night. Opened at the first line (once
// the start-up checks have settled which log it is) and closed at the
// night's end, however the night ends (close_run_log). A line costs one look
// at the log's name and one write: the look tells whether the name still
// stands for the file held, at the length this night left it; where it does
// not, the line does what an open for it would have done. Where the system
// cannot tell a file by its name without opening it (Windows), the file is
// opened and closed for every line instead.

#include <memory>
#include <string>

#include "log/logs.h"

namespace murvendi {

// Appends text and CR LF to the run log, as append_text_line would to
// LOGPATH: 0, or the number of the operation that failed (2: no log). A
// line that fails leaves the file let go, so that the next one starts
// afresh.
int append_run_log_line(RunLog& log, const std::string& text);

// Takes the log's file as the start-up's check opened it (under LOGPATH),
// for the night's first line, so that the log is opened once. Where its
// length or which file it is cannot be told, it is closed again, and the
// first line opens the log itself.
void adopt_run_log(RunLog& log, std::unique_ptr<File> file);

// Lets the log's file go. Nothing is checked: every line is in the file
// already, and a close that fails would lose no line of it.
void close_run_log(RunLog& log);

}  // namespace murvendi
