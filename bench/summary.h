#pragma once
// The console report of Google Benchmark, followed by the table the
// benchmarks are run for: per size the night's wall time, its floor, the
// ratio, the program's peak resident memory and how time grows with size;
// then every procedure against its floor, and the year of nights.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace murvendi::bench {

// The tables' cells: a number by a printf format, and a column padded to
// width (always one blank after it).
std::string format(const char* fmt, double v);
std::string pad(const std::string& s, std::size_t width);

class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& reports) override;

  // Milliseconds per iteration of each benchmark by name: the median where
  // there were repetitions.
  const std::map<std::string, double>& times() const { return ms_; }

 private:
  std::map<std::string, double> ms_;
};

struct SizeFacts {
  std::string name;
  double game_mib = 0.0;
  long peak_rss_kib = 0;  // 0: not measured
  // Of the same night, at its exit (-1: not measured): the peak less the
  // file pages mapped, its private dirty pages, its anonymous pages.
  long peak_private_kib = -1, private_dirty_kib = -1, anonymous_kib = -1;
  // Passes per file of each benchmark's floor: kind, describe().
  std::vector<std::pair<std::string, std::string>> passes;
  std::string night_passes, corporation_passes;  // of the floors
  std::uint64_t night_messages = 0, corporation_messages = 0;
  int night_syncs = -1, corporation_syncs = -1;  // -1: not run
};

// sizes from the smallest to the largest.
std::string summary_table(const std::map<std::string, double>& ms, const std::vector<SizeFacts>& sizes,
                          const std::vector<std::string>& kinds);

}  // namespace murvendi::bench
