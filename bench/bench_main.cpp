// murvendi_bench: the nightly run and its procedures on sample universes of
// four sizes, each against the floor of the reads it needs, then a table.
//
//   murvendi_bench [--sizes=stress,half,quarter,default] [--no-rss] [--no-whole]
//                  [--whole-pairs=N] [benchmark flags]
//
// Then, on the largest size chosen, the real executable's nights against
// one cat of the game's files, their system calls and their memory
// (whole_night.h); --no-whole leaves that out.
//
// Every measured run starts from the same bytes: the files are put back
// while the clock is paused. Nights run in process on the real file system
// under a fixed clock and seed, without the announcement's real wait.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>

#include <sys/vfs.h>

#include "cases.h"
#include "child_night.h"
#include "rehearsal/simulate.h"
#include "summary.h"
#include "whole_night.h"

namespace murvendi::bench {
namespace {

void bench_kind(benchmark::State& state, Kind k, const Size* size) {
  SizeData& d = size_data(*size);
  Env& base = *Env::Default();
  for (auto _ : state) {
    state.PauseTiming();
    d.universe.restore();
    std::unique_ptr<Session> s = prepare(k, d, base);
    state.ResumeTiming();
    std::string problem = execute(k, d, s.get(), base);
    if (!problem.empty()) {
      state.SkipWithError(problem.c_str());
      break;
    }
  }
  state.counters["game_MiB"] = static_cast<double>(d.universe.game_bytes()) / (1024.0 * 1024.0);
}

void bench_floor(benchmark::State& state, Kind k, const Size* size) {
  SizeData& d = size_data(*size);
  const std::vector<FloorPass>& plan = floor_of(k, d);
  Env& base = *Env::Default();
  std::uint64_t bytes = 0;
  for (auto _ : state) {
    // Put back as before a measured run, so that the floor finds the
    // caches as that run does.
    state.PauseTiming();
    d.universe.restore();
    state.ResumeTiming();
    bytes += read_floor(base, plan);
  }
  benchmark::DoNotOptimize(bytes);
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

void bench_year(benchmark::State& state, const Size* size) {
  SizeData& d = size_data(*size);
  for (auto _ : state) {
    state.PauseTiming();
    d.universe.restore();
    state.ResumeTiming();
    std::string problem = run_year(d.universe, *Env::Default());
    if (!problem.empty()) {
      state.SkipWithError(problem.c_str());
      break;
    }
  }
}

// The operator's tool for the same year: murvendi-tool simulate, scratch
// copy and per-night report included.
void bench_simulate_year(benchmark::State& state, const Size* size) {
  SizeData& d = size_data(*size);
  tools::SimulateOptions o;
  o.game_dir = d.universe.game();
  o.settings = tools::settings_for((d.universe.root() / "MURVENDI.CFG").string(), "CFG");
  o.days = 365;
  o.start = bench_clock();
  for (auto _ : state) {
    tools::Simulation s = tools::run_simulation(o);
    if (s.nights.size() != 365 || !s.stopped_console.empty()) {
      state.SkipWithError("the simulation stopped early");
      break;
    }
  }
}

std::vector<const Size*> chosen_sizes(const std::string& list) {
  std::vector<const Size*> out;
  std::stringstream in(list);
  std::string name;
  while (std::getline(in, name, ',')) {
    if (const Size* s = find_size(name)) {
      out.push_back(s);
    } else {
      std::fprintf(stderr, "murvendi_bench: no size '%s' (stress, half, quarter, default)\n", name.c_str());
      std::exit(2);
    }
  }
  // Smallest first, as the table grows.
  std::sort(out.begin(), out.end(), [](const Size* a, const Size* b) {
    return a->options.planets + a->options.players < b->options.planets + b->options.players;
  });
  return out;
}

// The program's peak resident memory in a forced night: the highest of a
// few nights, each in its own process on its own copy, with the figures
// that night had at its exit.
ChildNight peak_rss(const Size& size) {
  SizeData& d = size_data(size);
  ChildNight peak;
  peak.peak_rss_kib = 0;
  for (int i = 0; i < 3; ++i) {
    ChildNight c = night_in_child(d.universe, MURVENDI_PEAK_RSS_EXE, MURVENDI_EXE, {"!"});
    if (c.exit_code != 0) {
      std::fprintf(stderr, "murvendi_bench: the %s night of %s ended with exit code %d\n", size.name, MURVENDI_EXE,
                   c.exit_code);
      return ChildNight{};
    }
    if (c.peak_rss_kib > peak.peak_rss_kib) peak = c;
  }
  return peak;
}

bool on_tmpfs(const fs::path& p) {
  struct statfs st {};
  return ::statfs(p.c_str(), &st) == 0 && st.f_type == 0x01021994;  // TMPFS_MAGIC
}

// Where the whole-process nights run: tmpfs (/dev/shm) and the disk (the
// temporary directory, or /var/tmp where that is tmpfs too).
std::vector<std::pair<std::string, fs::path>> whole_places() {
  std::vector<std::pair<std::string, fs::path>> out;
  if (on_tmpfs("/dev/shm")) out.emplace_back("tmpfs", "/dev/shm");
  fs::path tmp = fs::temp_directory_path();
  fs::path disk = on_tmpfs(tmp) ? fs::path("/var/tmp") : tmp;
  if (!on_tmpfs(disk)) out.emplace_back("disk", disk);
  return out;
}

}  // namespace
}  // namespace murvendi::bench

int main(int argc, char** argv) {
  using namespace murvendi::bench;
  benchmark::Initialize(&argc, argv);
  std::string size_list = "default,quarter,half,stress";
  bool rss = true;
  bool whole = true;
  int pairs = 11;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--sizes=", 8) == 0) {
      size_list = argv[i] + 8;
    } else if (std::strcmp(argv[i], "--no-rss") == 0) {
      rss = false;
    } else if (std::strcmp(argv[i], "--no-whole") == 0) {
      whole = false;
    } else if (std::strncmp(argv[i], "--whole-pairs=", 14) == 0) {
      pairs = std::atoi(argv[i] + 14);
      if (pairs < 1) {
        std::fprintf(stderr, "murvendi_bench: --whole-pairs needs a number of at least 1\n");
        return 2;
      }
    } else {
      std::fprintf(stderr, "murvendi_bench: unknown argument '%s'\n", argv[i]);
      return 2;
    }
  }
  std::vector<const Size*> chosen = chosen_sizes(size_list);

  std::vector<std::string> kind_names;
  for (const KindInfo& k : kinds()) kind_names.push_back(k.name);
  for (const KindInfo& k : kinds()) {
    for (const Size* s : chosen) {
      std::string name = std::string(k.name) + "/" + s->name;
      benchmark::RegisterBenchmark(name.c_str(), bench_kind, k.kind, s)->Unit(benchmark::kMillisecond)->UseRealTime();
      benchmark::RegisterBenchmark(("floor/" + name).c_str(), bench_floor, k.kind, s)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    }
  }
  for (const Size* s : chosen) {
    if (std::strcmp(s->name, "default") == 0) {
      benchmark::RegisterBenchmark("year/default", bench_year, s)->Unit(benchmark::kMillisecond)->UseRealTime();
      benchmark::RegisterBenchmark("simulate_year/default", bench_simulate_year, s)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    }
    if (std::strcmp(s->name, "stress") == 0) {
      // A second or two each: one iteration per repetition.
      benchmark::RegisterBenchmark("simulate_year/stress", bench_simulate_year, s)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime()
          ->Iterations(1);
    }
  }

  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::vector<SizeFacts> facts;
  for (const Size* s : chosen) {
    SizeFacts f;
    f.name = s->name;
    f.game_mib = static_cast<double>(size_data(*s).universe.game_bytes()) / (1024.0 * 1024.0);
    SizeData& d = size_data(*s);
    if (reporter.times().count(std::string("night/") + s->name) != 0) {
      if (rss) {
        ChildNight c = peak_rss(*s);
        f.peak_rss_kib = c.peak_rss_kib;
        f.peak_private_kib = c.peak_private_kib();
        f.private_dirty_kib = c.private_dirty_kib;
        f.anonymous_kib = c.anonymous_kib;
      }
      f.night_passes = describe(floor_of(Kind::Night, d));
      f.night_messages = d.messages[Kind::Night];
      f.night_syncs = d.syncs.count(Kind::Night) ? d.syncs[Kind::Night] : -1;
    }
    if (reporter.times().count(std::string("corporation_night/") + s->name) != 0) {
      f.corporation_passes = describe(floor_of(Kind::CorporationNight, d));
      f.corporation_messages = d.messages[Kind::CorporationNight];
      f.corporation_syncs = d.syncs.count(Kind::CorporationNight) ? d.syncs[Kind::CorporationNight] : -1;
    }
    for (const KindInfo& k : kinds()) {
      if (reporter.times().count(std::string(k.name) + "/" + s->name) != 0) {
        f.passes.emplace_back(k.name, describe(floor_of(k.kind, d)));
      }
    }
    facts.push_back(f);
  }
  std::cout << summary_table(reporter.times(), facts, kind_names) << std::flush;
  if (whole && !chosen.empty()) {
    const Size& largest = *chosen.back();
    SizeData& d = size_data(largest);
    WholeOptions o;
    o.pairs = pairs;
    o.helper = MURVENDI_PEAK_RSS_EXE;
    o.executable = MURVENDI_EXE;
    o.source_dir = MURVENDI_SOURCE_DIR;
    o.places = whole_places();
    auto x_floor = [&](const char* kind) {
      const auto& ms = reporter.times();
      auto t = ms.find(std::string(kind) + "/" + largest.name);
      auto f = ms.find(std::string("floor/") + kind + "/" + largest.name);
      if (t != ms.end() && f != ms.end() && f->second > 0) return t->second / f->second;
      return -1.0;
    };
    if (double x = x_floor("night"); x > 0) o.in_process_x_floor["forced night"] = x;
    if (double x = x_floor("corporation_night"); x > 0) o.in_process_x_floor["corporation night"] = x;
    try {
      std::cout << whole_report(d.universe, whole_nights(d.universe), o) << std::flush;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "murvendi_bench: the whole-process nights: %s\n", e.what());
      return 1;
    }
  }
  benchmark::Shutdown();
  return 0;
}
