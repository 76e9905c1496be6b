#pragma once
// The whole process against one pass of reading: the real executable's
// night, started as the operator's timer starts it, against `cat` of the
// game's record files, in pairs on one standing copy of the game, on tmpfs
// and on the disk with the night's syncs made. Also what each of these
// nights asks of the kernel (strace -c) and holds in memory.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "universe.h"

namespace murvendi::bench {

// A night of the real executable under the fixed-clock shim
// (scripts/fixed-clock.c): the clock decides the seed.
struct WholeNight {
  std::string name;
  std::vector<std::string> args;
  long long clock_seconds = 0;  // FIXED_CLOCK_SECONDS, read as UTC
  std::uint64_t messages = 0;   // personal-message records it writes
};

// The three nights on u, each found by running nights in process at the
// bench clock and a minute later, and so on: the forced night at the bench
// clock; the first forced night that raids a corporation (it warns every
// member); the first night without a raid whose deserting fighters belong
// to a corporation (at least 150 messages), else the one with the most
// desertion messages in a day. A night not found is left out. Last, the
// program's start and exit alone (--version): what every night pays before
// and after its work, against the same cat.
std::vector<WholeNight> whole_nights(const Universe& u);

struct WholeOptions {
  int pairs = 11;
  std::vector<std::pair<std::string, fs::path>> places;  // name, a directory on that file system
  std::string helper;      // murvendi_peak_rss
  std::string executable;  // murvendi
  std::string source_dir;  // for scripts/fixed-clock.c
  // In-process times of the same kinds of night, for "beside the floor":
  // night name -> x floor. Optional.
  std::map<std::string, double> in_process_x_floor;
};

// Runs the pairs and returns the report's text.
std::string whole_report(const Universe& u, const std::vector<WholeNight>& nights, const WholeOptions& o);

// strace -c's table (a file written with -o) as calls per system call.
std::map<std::string, long> parse_strace_counts(const std::string& text);

}  // namespace murvendi::bench
