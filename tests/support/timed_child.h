#pragma once
// Runs a piece of a test in a child process that must end within a time
// limit, so that a test of something that could hang (a FIFO opened as a
// file) fails instead of holding the whole suite. POSIX only.

#ifndef _WIN32
#include <functional>

namespace murvendi::testing {

struct ChildEnd {
  bool forked = false;   // the child was started at all
  bool in_time = false;  // ended within the limit; otherwise it was killed
  int exit_code = -1;    // when it exited
  int signal = 0;        // when a signal ended it
};

// Forks; the child runs body and exits with what it returns (an exec in
// body replaces it), or with kThrewInChild when body throws. Waits at most
// `seconds` for the child, then kills it.
// An exception must not unwind into the test framework's copy in the child,
// which would go on to run the rest of the suite there.
constexpr int kThrewInChild = 125;

ChildEnd run_in_child(const std::function<int()>& body, int seconds);

}  // namespace murvendi::testing
#endif
