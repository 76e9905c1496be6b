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
  // At the program's exit (from /proc, -1 where not read): its peak
  // resident set, the file pages it maps (its executable and libraries),
  // its private dirty pages and its anonymous pages.
  long hwm_kib = -1, file_kib = -1, private_dirty_kib = -1, anonymous_kib = -1;
  // The highest anonymous memory (RssAnon) of the night, read at each of
  // its system calls and at its exit: what it held of its own at most. The
  // peak resident set less the file pages at exit no longer tells it, since
  // the night's mappings of the game files are gone by then.
  long peak_anonymous_kib = -1;
  long peak_private_kib() const { return peak_anonymous_kib; }
};

struct Measure {
  bool memory = false;  // read the figures at the program's exit (it is traced then)
  fs::path report;      // where the measuring process writes its figures
  fs::path cwd;         // the program's working directory
  std::vector<std::string> environment;  // NAME=VALUE, added to this process's own
};

// Runs argv (argv[0] a path) through the measuring process and reads its
// report. Throws std::runtime_error when that cannot be done.
ChildNight run_measured(const std::string& helper, const std::vector<std::string>& argv, const Measure& how);

// Copies the executable beside a fresh copy of the universe's game (with
// its configuration) and runs it there with args, through the small
// measuring process murvendi_peak_rss (helper), then removes the copy. The
// memory figures at its exit are read too.
// Throws std::runtime_error when that cannot be done.
ChildNight night_in_child(const Universe& u, const std::string& helper, const std::string& executable,
                          const std::vector<std::string>& args);

}  // namespace murvendi::bench
