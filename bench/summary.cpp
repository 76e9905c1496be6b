/*
 * Keeps one time per benchmark while Google Benchmark prints its usual console output, then turns
 * those times into plain-text tables. ReportRuns fills a map from shortened benchmark name to
 * milliseconds. summary_table works from its arguments alone and finds times under names it puts
 * together itself, such as "night/stress" and "floor/night/stress", so benchmarks must be
 * registered under matching names. A missing time becomes "-", an empty cell or a row left out,
 * which lets a partial run still be tabulated.
 */
#include "summary.h"

#include <cmath>
#include <cstdio>

namespace murvendi::bench {

std::string format(const char* fmt, double v) {
  char buf[64];
  // fmt must take exactly one double. Text beyond 63 characters is cut off, since snprintf keeps
  // the last byte of buf for the terminator.
  std::snprintf(buf, sizeof buf, fmt, v);
  return buf;
}

std::string pad(const std::string& s, std::size_t width) {
  // Text that fills or exceeds the column is kept whole plus one blank, so columns shift but do
  // not run together: pad("abc", 3) gives "abc ", four characters.
  return s.size() >= width ? s + " " : s + std::string(width - s.size(), ' ');
}

namespace {

// The pointer leads into ms itself and holds as long as that entry does; null means the benchmark
// has no time, which callers must test for.
const double* find(const std::map<std::string, double>& ms, const std::string& name) {
  auto it = ms.find(name);
  return it == ms.end() ? nullptr : &it->second;
}

}  // namespace

void SummaryReporter::ReportRuns(const std::vector<Run>& reports) {
  ConsoleReporter::ReportRuns(reports);
  for (const Run& r : reports) {
    if (r.error_occurred) continue;
    // A benchmark run once is taken from its iteration run. A repeated one has its single
    // repetitions skipped here and is taken from the median aggregate, so one value per name is
    // stored either way.
    bool single = r.run_type == Run::RT_Iteration && r.repetitions <= 1;
    bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
    if (!single && !median) continue;
    std::string name = r.run_name.str();
    // Strip the framework's own suffixes ("/iterations:1", "/real_time").
    for (const char* suffix : {"/iterations:", "/real_time"}) {
      // Cuts from the suffix to the end of the name, not just the suffix:
      // "night/stress/iterations:1/real_time" is already "night/stress" after the first pass.
      if (std::size_t cut = name.find(suffix); cut != std::string::npos) name.erase(cut);
    }
    // The adjusted time is per iteration in the run's own unit. Dividing by units per second gives
    // seconds, then times 1000 gives milliseconds: 2500 us / 1e6 * 1000 = 2.5 ms.
    ms_[name] = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit) * 1000.0;
  }
}

std::string summary_table(const std::map<std::string, double>& ms, const std::vector<SizeFacts>& sizes,
                          const std::vector<std::string>& kinds) {
  auto cell = [&](const std::string& name, const char* fmt) {
    const double* t = find(ms, name);
    return t ? format(fmt, *t) : std::string("-");
  };
  // A benchmark's floor is stored under its own full name with "floor/" in front. A floor of zero
  // gives "-" instead of a division by zero.
  auto ratio = [&](const std::string& name) {
    const double* t = find(ms, name);
    const double* f = find(ms, "floor/" + name);
    return t && f && *f > 0 ? format("%.2f", *t / *f) : std::string("-");
  };

  std::string out =
      "\nForced nights (\"!\"): seed 1, and a raid on a corporation that warns each of its members.\n"
      "Floor: the same bytes of the same game files read, and nothing else. Growth: time x / size x\n"
      "against the next smaller size. Syncs: those of the night's commit (the journal, each changed\n"
      "file, the journal emptied; the directory too where the night creates the journal's file),\n"
      "counted but not made in these times; durable_night below makes them.\n\n";
  out += pad("size", 9) + pad("game MiB", 10) + pad("night ms", 10) + pad("x floor", 9) + pad("syncs", 7) +
         pad("msgs", 6) + pad("corp. night ms", 16) + pad("x floor", 9) + pad("syncs", 7) + pad("msgs", 6) +
         pad("peak RSS MiB", 14) + pad("private MiB", 13) + "growth\n";
  const SizeFacts* prev = nullptr;
  for (const SizeFacts& s : sizes) {
    const std::string night = "night/" + s.name;
    const std::string corp = "corporation_night/" + s.name;
    // Unmeasured values are marked differently by field: syncs and private memory by a negative
    // number, where 0 is a real result, but peak RSS by 0. The tests in the row below follow that.
    auto syncs = [](int n) { return n < 0 ? std::string("-") : std::to_string(n); };
    out += pad(s.name, 9) + pad(format("%.2f", s.game_mib), 10) + pad(cell(night, "%.2f"), 10) + pad(ratio(night), 9) +
           pad(syncs(s.night_syncs), 7) + pad(std::to_string(s.night_messages), 6) + pad(cell(corp, "%.2f"), 16) +
           pad(ratio(corp), 9) + pad(syncs(s.corporation_syncs), 7) + pad(std::to_string(s.corporation_messages), 6) +
           pad(s.peak_rss_kib > 0 ? format("%.2f", static_cast<double>(s.peak_rss_kib) / 1024.0) : "-", 14) +
           pad(s.peak_private_kib >= 0 ? format("%.2f", static_cast<double>(s.peak_private_kib) / 1024.0) : "-", 13);
    const double* t = find(ms, night);
    const double* pt = prev ? find(ms, "night/" + prev->name) : nullptr;
    // Time growth beside size growth: 40 ms after 18 ms on a game twice as large prints "2.22 /
    // 2.00". The first row has no predecessor and stays blank.
    if (t && pt && *pt > 0) out += format("%.2f", *t / *pt) + " / " + format("%.2f", s.game_mib / prev->game_mib);
    out += "\n";
    // Moves on even when this size had no time, so the next row's growth is left blank rather than
    // measured across the gap.
    prev = &s;
  }

  // The slope of log time over log size from the quarter to the stress
  // universe (the default sample is too small to show more than fixed costs).
  const SizeFacts* small = nullptr;
  const SizeFacts* large = nullptr;
  for (const SizeFacts& s : sizes) {
    // Both sizes are found by name, wherever they stand in the list; if either is absent the
    // exponent section is dropped.
    if (s.name == "quarter") small = &s;
    if (s.name == "stress") large = &s;
  }
  if (small && large) {
    out += "\nGrowth exponent, quarter to stress (log time / log size; 1.00 is linear):\n";
    for (const std::string& k : kinds) {
      const double* a = find(ms, k + "/" + small->name);
      const double* b = find(ms, k + "/" + large->name);
      if (!a || !b || *a <= 0) continue;
      // Solves time = c * size^e for e from two points. If the time goes from 10 to 44 ms while
      // the size grows fourfold, e = log 4.4 / log 4 = 1.07, slightly worse than linear.
      out += "  " + pad(k, 19) + format("%.2f", std::log(*b / *a) / std::log(large->game_mib / small->game_mib)) + "\n";
    }
  }

  out += "\nEvery benchmark against its floor:\n";
  out += pad("benchmark", 19) + pad("size", 9) + pad("ms", 10) + pad("floor ms", 10) + "x floor\n";
  for (const std::string& k : kinds) {
    // Walks the sizes backwards, so the largest comes first under each kind. A benchmark without a
    // time loses its row, while one without a floor keeps it and shows "-".
    for (auto it = sizes.rbegin(); it != sizes.rend(); ++it) {
      const std::string name = k + "/" + it->name;
      if (!find(ms, name)) continue;
      out += pad(k, 19) + pad(it->name, 9) + pad(cell(name, "%.3f"), 10) + pad(cell("floor/" + name, "%.3f"), 10) +
             ratio(name) + "\n";
    }
  }

  for (const SizeFacts& s : sizes) {
    if (!s.night_passes.empty()) out += "\nFloor of the " + s.name + " night, passes per file: " + s.night_passes;
    if (!s.corporation_passes.empty()) {
      out += "\nFloor of the " + s.name + " corporation night, passes per file: " + s.corporation_passes;
    }
  }
  out += "\n";
  bool memory_header = false;
  for (const SizeFacts& s : sizes) {
    // The heading waits for the first size with a measurement, so a run that measured no private
    // memory prints no empty table.
    if (s.peak_private_kib < 0) continue;
    if (!memory_header) {
      out += "\nMemory of the forced night, real program (KiB): peak resident, the mapped game files' pages included;\n"
             "peak private, the highest anonymous memory, read at every system call; at its exit, private dirty\n"
             "and anonymous pages.\n" +
             pad("size", 9) + pad("peak RSS", 10) + pad("peak private", 14) + pad("private dirty", 15) + "anonymous\n";
      memory_header = true;
    }
    out += pad(s.name, 9) + pad(std::to_string(s.peak_rss_kib), 10) + pad(std::to_string(s.peak_private_kib), 14) +
           pad(std::to_string(s.private_dirty_kib), 15) + std::to_string(s.anonymous_kib) + "\n";
  }
  // sizes runs from smallest to largest, so back() is the largest universe run; the passes of the
  // others are not listed here.
  if (!sizes.empty() && !sizes.back().passes.empty()) {
    out += "\nPasses over each file, by benchmark, on the " + sizes.back().name + " universe (bytes read / file size):\n";
    for (const auto& [kind, passes] : sizes.back().passes) out += "  " + pad(kind, 19) + passes + "\n";
  }
  if (const double* y = find(ms, "simulate_year/stress")) {
    // The stored time covers the whole year of nights, so dividing by 1000 gives seconds for all
    // 365, not for one.
    out += "\nmurvendi-tool simulate, 365 nights of the stress universe: " + format("%.2f", *y / 1000.0) + " s\n";
  }
  if (const double* y = find(ms, "simulate_year/default")) {
    out += "\nmurvendi-tool simulate, 365 nights of the default sample: " + format("%.2f", *y / 1000.0) + " s\n";
  }
  if (const double* y = find(ms, "year/default")) {
    out += "365 nights of the default sample in a row, in process: " + format("%.2f", *y / 1000.0) + " s\n";
  }
  return out;
}

}  // namespace murvendi::bench
