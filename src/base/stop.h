#pragma once
// How a run ends early. Nothing in the program calls exit(): every stop is
// one of these two exceptions, caught once at the top of the run (run_main).

#include <string>

#include "platform/errors.h"

namespace murvendi {

struct JournalStatus;

// A stop that the program reports itself: its messages are already on the
// console when this is thrown; the top of the run only returns the code.
struct Stop {
  int code;
};

// A failed checked operation, numbered as in platform/errors.h. The top of
// the run prints "Runtime error NNN: <description>" and returns the number.
struct RuntimeError {
  int number;
  std::string description;
  // The night's changes were being written when it failed: its journal
  // is complete, and the next run completes them.
  bool committed = false;
  // And the game's files hold part of them: undoing them failed too.
  bool half_written = false;
  std::string undo_failure;
};

[[noreturn]] void throw_runtime_error(int number, std::string description);
// A failed recovery or commit of the night's journal (s.error != 0), with
// whether its changes are already committed, so that the run log says what
// the next run will find.
[[noreturn]] void throw_journal_failure(const JournalStatus& s);

// "Runtime error 002: cannot open X for reading"
std::string runtime_error_line(const RuntimeError& e);

}  // namespace murvendi
