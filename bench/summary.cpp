#include "summary.h"

#include <cmath>
#include <cstdio>

namespace murvendi::bench {

namespace {

std::string format(const char* fmt, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, fmt, v);
  return buf;
}

std::string pad(const std::string& s, std::size_t width) {
  return s.size() >= width ? s + " " : s + std::string(width - s.size(), ' ');
}

const double* find(const std::map<std::string, double>& ms, const std::string& name) {
  auto it = ms.find(name);
  return it == ms.end() ? nullptr : &it->second;
}

}  // namespace

void SummaryReporter::ReportRuns(const std::vector<Run>& reports) {
  ConsoleReporter::ReportRuns(reports);
  for (const Run& r : reports) {
    if (r.error_occurred) continue;
    bool single = r.run_type == Run::RT_Iteration && r.repetitions <= 1;
    bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
    if (!single && !median) continue;
    std::string name = r.run_name.str();
    // Strip the framework's own suffixes ("/real_time").
    if (std::size_t cut = name.find("/real_time"); cut != std::string::npos) name.erase(cut);
    ms_[name] = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit) * 1000.0;
  }
}

std::string summary_table(const std::map<std::string, double>& ms, const std::vector<SizeFacts>& sizes,
                          const std::vector<std::string>& kinds) {
  std::string out = "\nThe nightly run, forced (\"!\"), its raid going for a corporation:\n";
  out += pad("size", 9) + pad("game MiB", 10) + pad("night ms", 10) + pad("floor ms", 10) + pad("x floor", 9) +
         pad("peak RSS MiB", 14) + "growth: time x / size x\n";
  const SizeFacts* prev = nullptr;
  double prev_ms = 0.0;
  for (const SizeFacts& s : sizes) {
    const double* t = find(ms, "night/" + s.name);
    const double* f = find(ms, "floor/night/" + s.name);
    if (!t) continue;
    out += pad(s.name, 9) + pad(format("%.2f", s.game_mib), 10) + pad(format("%.2f", *t), 10) +
           pad(f ? format("%.2f", *f) : "-", 10) + pad(f && *f > 0 ? format("%.2f", *t / *f) : "-", 9) +
           pad(s.peak_rss_kib > 0 ? format("%.2f", static_cast<double>(s.peak_rss_kib) / 1024.0) : "-", 14);
    if (prev) out += format("%.2f", *t / prev_ms) + " / " + format("%.2f", s.game_mib / prev->game_mib);
    out += "\n";
    prev = &s;
    prev_ms = *t;
  }

  // The slope of log time over log size from the smallest stress-like size
  // to the largest: 1 is linear.
  out += "\nGrowth exponent (log time / log size, from the quarter to the stress universe; 1.00 is linear):\n";
  const SizeFacts* small = nullptr;
  const SizeFacts* large = nullptr;
  for (const SizeFacts& s : sizes) {
    if (s.name == "quarter") small = &s;
    if (s.name == "stress") large = &s;
  }
  for (const std::string& k : kinds) {
    if (!small || !large) break;
    const double* a = find(ms, k + "/" + small->name);
    const double* b = find(ms, k + "/" + large->name);
    if (!a || !b || *a <= 0) continue;
    double e = std::log(*b / *a) / std::log(large->game_mib / small->game_mib);
    out += "  " + pad(k, 17) + format("%.2f", e) + "\n";
  }

  out += "\nEvery benchmark against its floor (the same bytes of the same game files, read and nothing else):\n";
  out += pad("benchmark", 17) + pad("size", 9) + pad("ms", 10) + pad("floor ms", 10) + "x floor\n";
  for (const std::string& k : kinds) {
    for (auto it = sizes.rbegin(); it != sizes.rend(); ++it) {
      const double* t = find(ms, k + "/" + it->name);
      const double* f = find(ms, "floor/" + k + "/" + it->name);
      if (!t) continue;
      out += pad(k, 17) + pad(it->name, 9) + pad(format("%.3f", *t), 10) + pad(f ? format("%.3f", *f) : "-", 10) +
             (f && *f > 0 ? format("%.2f", *t / *f) : "-") + "\n";
    }
  }

  for (const SizeFacts& s : sizes) {
    if (!s.floor_passes.empty()) out += "\nFloor of the " + s.name + " night, passes per file: " + s.floor_passes;
  }
  out += "\n";
  if (const double* y = find(ms, "year/default")) {
    out += "\n365 nights of the default sample in a row: " + format("%.2f", *y / 1000.0) + " s\n";
  }
  return out;
}

}  // namespace murvendi::bench
