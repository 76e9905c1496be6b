#pragma once
// The run log (MURVENDI.LOG) and the game's log (QXGAME.LOG). Neither is held
// open: every line is opened, appended and closed. A run-log line that
// cannot be written is lost without a word and the run goes on; the game's
// log is one of the game's files, and a failure there is a runtime error
// (a board without a game log gets none).

#include <string>

#include "platform/env.h"

namespace murvendi {

struct Run;

// Is a run-log line also shown on the console? A type of its own, so that a
// clock-text flag cannot be passed for it.
enum Echo : bool { NOECHO = false, ECHO = true };

void WRITE_FLOG(Run& run, const std::string& text, Echo echo);
void WRITE_LOG(Run& run, const std::string& text);

// One console line. A console that cannot be written ends the run as a
// failed write (Runtime error 101).
void console(Run& run, const std::string& text);

// Appends text and CR LF to an existing text file, first cutting the file
// at an end-of-file mark (character 26) found in its last 128 bytes. Never
// creates the file. 0, or the number of the operation that failed (2: no
// such file), with *failure naming it and the file where given; a failed
// write is cut off again, leaving no part of the line.
int append_text_line(Env& env, const std::string& name, const std::string& text, std::string* failure = nullptr);

}  // namespace murvendi
