/*
 * Times the real program as a child process against a cat of the same record files, and tabulates
 * its times, system calls and memory. whole_nights first searches in process for clock times that
 * bring about the wanted kinds of night, and notes how many messages each leaves. whole_report
 * then replays those nights on a copy of the game, with a preloaded library fixing the clock. Exit
 * code and message count are checked after each timed night, and a mismatch ends the report with
 * an exception, so the figures belong to the night that was searched out. The copy is put back
 * before each run.
 */
#include "whole_night.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "run/night.h"
#include "child_night.h"
#include "summary.h"
#include "hostdata/records.h"
#include "run/run_main.h"

namespace murvendi::bench {

namespace {

// UTC seconds since 1970 for the same moment as bench_clock(). Change both together: the probes
// run on that one, the real program on this one.
constexpr long long kBenchClockSeconds = 1797909342;  // bench_clock(), the shim's default

struct Probe {
  int code = -1;
  bool raid = false;
  std::uint16_t desertion_sector = 0;
  std::uint64_t messages = 0;
};

// A night in process on u's own files, as the real program has it at
// that clock (its seed drawn from the clock); the files put back first.
Probe probe(const Universe& u, const std::vector<std::string>& args, const ClockReading& clock) {
  // The previous probe's night wrote to these same files; without this, each result would depend
  // on the probes before it.
  u.restore();
  ScratchEnv scratch(Env::Default());
  scratch.clock = clock;
  scratch.program = (u.root() / "MURVENDI.EXE").string();
  Night night(scratch);
  // whole_nights may run up to 2041 probes (1 + 600 + 1440), and with real syncs each would wait
  // for the device.
  night.journal.durable = false;
  Probe p;
  p.code = run_night(night, args);
  p.raid = night.report.raid_set_out;
  p.desertion_sector = night.report.desertion_sector;
  std::error_code ec;
  std::uintmax_t smf = fs::file_size(u.game() / QXSMF_DAT, ec);
  // Counts the records in the file after the night, and takes a missing file as none.
  // Stage::messages() must count in the same way, since whole_report compares the two.
  p.messages = ec ? 0 : smf / sizeof(PMESSDATA);
  return p;
}

ClockReading minutes_on(int minutes) {
  ClockReading c = bench_clock();
  // The cast comes first, so the whole product is computed in the wide type; 90 minutes become
  // 5400000 ms.
  advance_clock(c, static_cast<unsigned long long>(minutes) * 60 * 1000);
  return c;
}

// A standing copy of the game beside the program and its configuration,
// put back to the sample's bytes before every run.
class Stage {
 public:
  Stage(const Universe& u, const fs::path& parent, const std::string& executable) : u_(u) {
    std::string pattern = (parent / "murvendi-whole-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a directory like " + pattern);
    dir_ = pattern;
    fs::create_directories(game());
    u.write_game_to(game());
    fs::copy_file(executable, program());
    // The configuration shares its stem with program(), as MURVENDI.CFG does with the MURVENDI.EXE
    // path of the in-process nights. Keep each pair alike.
    std::ofstream cfg(dir_ / "murvendi.CFG", std::ios::binary);
    cfg << "QXPATH=" << game().string() << "\r\nLOGPATH=" << dir_.string() << "\r\n";
    if (!cfg) throw std::runtime_error("cannot write the configuration in " + dir_.string());
  }
  // The destructor deletes the directory, so a copy going out of scope would take it away from the
  // other object.
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;
  ~Stage() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  const fs::path& dir() const { return dir_; }
  fs::path game() const { return dir_ / "game"; }
  fs::path program() const { return dir_ / "murvendi"; }

  // Back to the sample's bytes, an empty run log, and (sync) everything on
  // the device, so that no run pays for writing back what the last one left.
  void reset(bool sync) const {
    u_.restore_game_in(game());
    // Opening with trunc is the whole job: the unnamed stream empties the log and closes at once.
    std::ofstream(dir_ / "MURVENDI.LOG", std::ios::binary | std::ios::trunc);
    if (sync) {
      // syncfs flushes the whole file system that holds the directory, so any descriptor on it
      // will do. It covers the blocks just put back as well as those the last run left dirty.
      int fd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (fd < 0 || ::syncfs(fd) != 0) throw std::runtime_error("cannot sync " + dir_.string());
      ::close(fd);
    }
  }

  std::uint64_t messages() const {
    std::error_code ec;
    std::uintmax_t n = fs::file_size(game() / QXSMF_DAT, ec);
    return ec ? 0 : n / sizeof(PMESSDATA);
  }

 private:
  // Held by reference for its bytes, so the Universe must outlive the Stage.
  const Universe& u_;
  fs::path dir_;
};

// Builds the fixed-clock shim as scripts/fixed-clock.sh does.
fs::path build_shim(const fs::path& dir, const std::string& source_dir) {
  fs::path out = dir / "clock.so";
  // Without a cc, the C++ compiler is told by -x c to take the source as C. $c stands unquoted on
  // purpose, so that the shell splits "c++ -x c" into a command and its options.
  std::string cmd = "if command -v cc >/dev/null; then c=cc; else c='c++ -x c'; fi; $c -shared -fPIC -O2 "
                    "-D_FILE_OFFSET_BITS=64 -D_TIME_BITS=64 -o '" + out.string() + "' '" + source_dir +
                    "/scripts/fixed-clock.c'";
  if (std::system(cmd.c_str()) != 0) throw std::runtime_error("cannot build the fixed-clock shim: " + cmd);
  return out;
}

std::vector<std::string> night_environment(const WholeNight& n, const fs::path& shim) {
  // TZ=UTC0 makes local time equal UTC. With another zone the program would see a different time
  // of day than the in-process probe did, and so could draw a different seed.
  return {"LD_PRELOAD=" + shim.string(), "FIXED_CLOCK_SECONDS=" + std::to_string(n.clock_seconds), "TZ=UTC0"};
}

struct Stats {
  double min = 0, median = 0, max = 0;
};

// Taken by value because it is sorted here; the caller's order is left alone. An even count
// averages the middle two: 1, 3, 4, 10 gives 3.5. No values at all give three zeros.
Stats stats_of(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  Stats s;
  if (v.empty()) return s;
  s.min = v.front();
  s.max = v.back();
  s.median = v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
  return s;
}

// total is the sum of the other fields, as kinds_of adds each count to total and to exactly one of
// them.
struct Kinds {
  long total = 0, opens = 0, reads = 0, writes = 0, syncs = 0, started = 0, fcntl_stat = 0, closes = 0, other = 0;
};

Kinds kinds_of(const std::map<std::string, long>& calls) {
  // The numbers are the case labels of the switch below, so a new group needs a change in both
  // places. A call not listed here, such as mmap, counts as other.
  static const std::map<std::string, int> group = {
      {"open", 1},      {"openat", 1},   {"openat2", 1},     {"creat", 1},       {"read", 2},
      {"pread64", 2},   {"readv", 2},    {"preadv", 2},      {"preadv2", 2},     {"write", 3},
      {"pwrite64", 3},  {"writev", 3},   {"pwritev", 3},     {"pwritev2", 3},    {"fsync", 4},
      {"fdatasync", 4}, {"syncfs", 4},   {"sync_file_range", 7}, {"fcntl", 5},   {"newfstatat", 5},
      {"fstat", 5},     {"statx", 5},    {"stat", 5},        {"lstat", 5},       {"close", 6},
  };
  Kinds k;
  for (const auto& [name, n] : calls) {
    k.total += n;
    auto it = group.find(name);
    switch (it == group.end() ? 0 : it->second) {
      case 1: k.opens += n; break;
      case 2: k.reads += n; break;
      case 3: k.writes += n; break;
      case 4: k.syncs += n; break;
      case 5: k.fcntl_stat += n; break;
      case 6: k.closes += n; break;
      case 7: k.started += n; break;
      default: k.other += n; break;
    }
  }
  return k;
}

// A file that can't be opened reads as an empty string, which whole_report later notices as a
// total of zero calls.
std::string read_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

std::map<std::string, long> parse_strace_counts(const std::string& text) {
  std::map<std::string, long> calls;
  std::stringstream in(text);
  std::string line;
  bool table = false;
  while (std::getline(in, line)) {
    // strace draws this rule under its heading and again above the sum. Lines before the first one
    // are skipped; after the second, the sum line is dropped by its last word, "total".
    if (line.rfind("------", 0) == 0) {
      table = true;
      continue;
    }
    if (!table) continue;
    std::stringstream words(line);
    std::vector<std::string> w;
    for (std::string x; words >> x;) w.push_back(x);
    // % time, seconds, usecs/call, calls, [errors], syscall
    if (w.size() < 5 || w.back() == "total") continue;
    // The errors column is left blank when there are none, so a row has five or six words. The
    // count is the fourth either way and the name the last: "12.50 0.000100 5 20 3 openat" adds 20
    // to openat.
    calls[w.back()] += std::stol(w[3]);
  }
  return calls;
}

std::vector<WholeNight> whole_nights(const Universe& u) {
  std::vector<WholeNight> out;
  Probe forced = probe(u, {"!"}, bench_clock());
  if (forced.code == 0) out.push_back({"forced night", {"!"}, kBenchClockSeconds, forced.messages});
  // The seed comes from the clock, so moving on by a minute tries another night. The first one
  // with at least 400 messages is taken; if ten hours hold none, the report has no such row.
  for (int m = 0; m < 600; ++m) {
    Probe p = probe(u, {"!"}, minutes_on(m));
    if (p.code == 0 && p.messages >= 400) {
      out.push_back({"corporation night", {"!"}, kBenchClockSeconds + 60LL * m, p.messages});
      break;
    }
  }
  int best = -1;
  std::uint64_t best_messages = 0;
  for (int m = 0; m < 24 * 60; ++m) {
    Probe p = probe(u, {}, minutes_on(m));
    // Looks for an ordinary night with a desertion and no raid, and with more messages than the
    // best so far; a tie keeps the earlier one. Counts of 40, 90, 90 and 160 are kept, kept,
    // passed over and kept, and 160 ends the search, being at least 150.
    if (p.code != 0 || p.raid || p.desertion_sector == 0 || p.messages <= best_messages) continue;
    best = m;
    best_messages = p.messages;
    if (best_messages >= 150) break;
  }
  if (best >= 0) out.push_back({"desertion night", {}, kBenchClockSeconds + 60LL * best, best_messages});
  // Its expected count of 0 means that whole_report demands a copy without any message record
  // after this run.
  out.push_back({"start and exit", {"--version"}, kBenchClockSeconds, 0});
  // The last probe left its night in the universe's files, which later users expect to hold the
  // sample.
  u.restore();
  return out;
}

std::string whole_report(const Universe& u, const std::vector<WholeNight>& nights, const WholeOptions& o) {
  std::vector<std::string> record_paths;
  std::string out =
      "\nWhole process on the " + std::string(u.size().name) + " universe: the real murvendi (fixed clock) against one\n"
      "cat of its six record files (" + format("%.2f", static_cast<double>(u.game_bytes()) / (1024.0 * 1024.0)) +
      " MiB), in " + std::to_string(o.pairs) +
      " pairs, night and cat in turn, the files put back before each run\n"
      "(and on the disk synced first); the night makes its syncs. x pass: the night's time over\n"
      "the cat's in the same pair; in-process x floor: the in-process night over its floor above.\n"
      "start and exit: the program with nothing to do (--version), with the same environment.\n\n";
  out += pad("night", 19) + pad("place", 7) + pad("msgs", 6) + pad("night ms", 10) + pad("cat ms", 8) +
         pad("x pass min", 11) + pad("median", 8) + pad("max", 6) + "in-process x floor\n";

  std::string syscalls =
      "\nSystem calls of each night (strace -f -c on the real program, tmpfs; the loading of the\n"
      "fixed-clock shim included). started: writes set on their way ahead of a sync (sync_file_range),\n"
      "which make nothing durable and are no syncs:\n\n" +
      pad("night", 19) + pad("total", 7) + pad("opens", 7) + pad("reads", 7) + pad("writes", 8) + pad("syncs", 7) +
      pad("started", 9) + pad("fcntl/stat", 11) + pad("closes", 8) + "other\n";
  std::string memory =
      "\nMemory of each night (KiB): peak resident, the mapped game files' pages included; peak private, the\n"
      "highest anonymous memory, read at every system call; at its exit, private dirty and anonymous pages:\n\n" +
      pad("night", 19) + pad("peak RSS", 10) + pad("peak private", 14) + pad("private dirty", 15) + "anonymous\n";

  bool first_place = true;
  for (const auto& [place, parent] : o.places) {
    // Lives for one turn of the loop, so a place's directory is gone before the next place is set
    // up.
    Stage stage(u, parent, o.executable);
    fs::path shim = build_shim(stage.dir(), o.source_dir);
    std::vector<std::string> cat = {"/bin/cat"};
    // cat reads the stage's own copies, so both sides of a pair work on the same file system.
    for (const std::string& f : u.record_files()) cat.push_back((stage.game() / f).string());
    bool sync = place != "tmpfs";
    // The common settings. The cat runs use them as they are, without the shim's environment; each
    // night gets a copy with that environment added.
    Measure quiet{false, stage.dir() / "report.txt", stage.game(), {}};
    for (const WholeNight& n : nights) {
      Measure night = quiet;
      night.environment = night_environment(n, shim);
      std::vector<std::string> argv = {stage.program().string()};
      argv.insert(argv.end(), n.args.begin(), n.args.end());
      auto run_night_once = [&] {
        // Resetting happens before the child starts, so its cost is no part of wall_ms.
        stage.reset(sync);
        ChildNight c = run_measured(o.helper, argv, night);
        if (c.exit_code != 0) throw std::runtime_error(n.name + ": exit code " + std::to_string(c.exit_code));
        // The same clock must lead to the same night. A different count means the real program ran
        // another one than the probe, and its time would stand under the wrong name.
        if (stage.messages() != n.messages) {
          throw std::runtime_error(n.name + ": " + std::to_string(stage.messages()) + " messages, in process " +
                                   std::to_string(n.messages));
        }
        return c.wall_ms;
      };
      auto cat_once = [&] {
        stage.reset(sync);
        ChildNight c = run_measured(o.helper, cat, quiet);
        if (c.exit_code != 0) throw std::runtime_error("cat ended with exit code " + std::to_string(c.exit_code));
        return c.wall_ms;
      };
      // One pair to warm the caches, not counted.
      run_night_once();
      cat_once();
      std::vector<double> ratios, night_ms, cat_ms;
      for (int i = 0; i < o.pairs; ++i) {
        double a = 0, b = 0;
        // Swaps the order from pair to pair, so that whatever going second gains or costs falls on
        // both sides: with four pairs each goes first twice.
        if (i % 2 == 0) {
          a = run_night_once();
          b = cat_once();
        } else {
          b = cat_once();
          a = run_night_once();
        }
        night_ms.push_back(a);
        cat_ms.push_back(b);
        // Divided within the pair, so a slow spell of the machine that hits both runs largely
        // cancels out. The median ratio can differ from the ratio of medians: nights of 10, 12, 30
        // over cats of 5, 4, 10 give 2, 3, 3, so 3, not 12 / 5 = 2.4.
        ratios.push_back(a / b);
      }
      Stats r = stats_of(ratios);
      auto floor = o.in_process_x_floor.find(n.name);
      out += pad(n.name, 19) + pad(place, 7) + pad(std::to_string(n.messages), 6) +
             pad(format("%.2f", stats_of(night_ms).median), 10) + pad(format("%.2f", stats_of(cat_ms).median), 8) +
             pad(format("%.2f", r.min), 11) + pad(format("%.2f", r.median), 8) + pad(format("%.2f", r.max), 6) +
             (floor == o.in_process_x_floor.end() ? std::string("-") : format("%.2f", floor->second)) + "\n";

      // Calls and memory are taken at the first place alone. The caption of the system calls says
      // tmpfs, so o.places has to begin with tmpfs for it to hold.
      if (!first_place) continue;
      // Once per night: its system calls and its memory.
      if (fs::exists("/usr/bin/strace")) {
        stage.reset(sync);
        fs::path counts = stage.dir() / "strace.txt";
        std::vector<std::string> traced = {"/usr/bin/strace", "-f", "-c", "-o", counts.string()};
        // -E sets a variable for the traced program alone. With quiet as the measure below, strace
        // itself runs without the preloaded clock.
        for (const std::string& e : night.environment) {
          traced.push_back("-E");
          traced.push_back(e);
        }
        traced.insert(traced.end(), argv.begin(), argv.end());
        ChildNight c = run_measured(o.helper, traced, quiet);
        Kinds k = kinds_of(parse_strace_counts(read_text(counts)));
        if (c.exit_code != 0 || k.total == 0) {
          syscalls += pad(n.name, 19) + "strace did not run (exit code " + std::to_string(c.exit_code) + ")\n";
        } else {
          syscalls += pad(n.name, 19) + pad(std::to_string(k.total), 7) + pad(std::to_string(k.opens), 7) +
                      pad(std::to_string(k.reads), 7) + pad(std::to_string(k.writes), 8) +
                      pad(std::to_string(k.syncs), 7) + pad(std::to_string(k.started), 9) +
                      pad(std::to_string(k.fcntl_stat), 11) +
                      pad(std::to_string(k.closes), 8) + std::to_string(k.other) + "\n";
        }
      } else {
        syscalls += pad(n.name, 19) + "no /usr/bin/strace (apt-get install strace)\n";
      }
      stage.reset(sync);
      // A further run of its own, because reading memory at every system call slows the night; its
      // wall time is not used.
      Measure traced = night;
      traced.memory = true;
      ChildNight m = run_measured(o.helper, argv, traced);
      memory += pad(n.name, 19) + pad(std::to_string(m.hwm_kib), 10) + pad(std::to_string(m.peak_private_kib()), 14) +
                pad(std::to_string(m.private_dirty_kib), 15) + std::to_string(m.anonymous_kib) + "\n";
    }
    first_place = false;
  }
  // The three tables grow side by side in the one loop and are joined here, so the text of a
  // section stays together however many places were measured.
  return out + syscalls + memory;
}

}  // namespace murvendi::bench
