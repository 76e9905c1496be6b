#pragma once
// Runs a piece of a test in a child process that must end within a time
// limit, so that a test of something that could hang (a FIFO opened as a
// file) fails instead of holding the whole suite. POSIX only.

#ifndef _WIN32
#include <functional>

namespace murvendi::testing {

struct ChildEnd {
  bool in_time = false;  // ended within the limit; otherwise it was killed
  int exit_code = -1;    // when it exited
  int signal = 0;        // when a signal ended it
};

// Forks; the child runs body and exits with what it returns (an exec in
// body replaces it). Waits at most `seconds` for the child, then kills it.
ChildEnd run_in_child(const std::function<int()>& body, int seconds);

}  // namespace murvendi::testing
#endif
