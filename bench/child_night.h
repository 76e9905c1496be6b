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
  long helper_rss_kib = 0;  // the measuring process's own, a bound below which nothing shows
  double wall_ms = 0.0;
};

// Copies the executable beside a fresh copy of the universe's game (with
// its configuration) and runs it there with args, through the small
// measuring process murvendi_peak_rss (helper), then removes the copy.
// Throws std::runtime_error when that cannot be done.
ChildNight night_in_child(const Universe& u, const std::string& helper, const std::string& executable,
                          const std::vector<std::string>& args);

}  // namespace murvendi::bench
