/*
 * Turns failed operations into the RuntimeError that ends a run, and words the line reporting it.
 */
#include "base/stop.h"

#include <cstdio>

#include "journal/journal_file.h"

namespace murvendi {

void throw_runtime_error(int number, std::string description) {
  throw RuntimeError{number, std::move(description), false, false, {}};
}

void throw_journal_failure(const JournalStatus& s) {
  throw RuntimeError{s.error, s.what, s.committed, s.half_written, s.undo_failure};
}

std::string runtime_error_line(const RuntimeError& e) {
  char num[16];
  // Pads to three digits without cutting longer numbers: 2 gives 002, 1234 stays 1234.
  std::snprintf(num, sizeof num, "%03d", e.number);
  return std::string("Runtime error ") + num + ": " + e.description;
}

}  // namespace murvendi
