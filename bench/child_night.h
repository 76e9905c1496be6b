#pragma once
// A night of the real executable in a child process, for its peak resident
// memory: the program's own, not that of the benchmark process that holds
// the sample games.

#include <string>
#include <vector>

#include "universe.h"

namespace murvendi::bench {

struct ChildNight {
  int exit_code = -1;
  long peak_rss_kib = 0;
  double wall_ms = 0.0;
};

// Copies the executable beside a fresh copy of the universe's game (with
// its configuration), runs it there with args, its console to /dev/null,
// and removes the copy. Throws std::runtime_error when the child cannot be
// started.
ChildNight night_in_child(const Universe& u, const std::string& executable, const std::vector<std::string>& args);

}  // namespace murvendi::bench
