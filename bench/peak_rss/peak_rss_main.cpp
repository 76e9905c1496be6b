// murvendi_peak_rss [--memory] OUT PROGRAM [ARGS...]: runs PROGRAM, its
// console to /dev/null, and writes to OUT
//   "<peak resident KiB> <exit code> <own KiB> <wall ns>"
// and with --memory five more figures, the first four read at the
// program's exit, before the kernel takes its memory back:
//   "<VmHWM KiB> <file pages KiB> <Private_Dirty KiB> <Anonymous KiB>
//    <peak anonymous KiB>"
// (file pages: RssFile + RssShmem, what the program maps of its executable,
// its libraries, the game files it reads through mappings and, on tmpfs,
// their pages). The peak anonymous memory (RssAnon) is read at every system
// call the program makes and at its exit: anonymous memory leaves a process
// only through a system call (munmap, brk, madvise ...) or its exit, so the
// highest reading is its peak. The kernel keeps no peak of its own for it,
// and VmHWM counts the mapped game files as well.
//
// A separate small process, because a child's peak memory as the kernel
// reports it includes what the child held before exec: forked from the
// benchmark process, which holds whole sample games, it would show those.
// Forked from this one it shows at most this process's own few pages, the
// third figure.
//
// --memory traces the program (it stops after exec, at every system call
// and at its exit), so its wall time is not the untraced one; the benchmark
// times other runs without it.

#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The value of "Name:  123 kB" in a /proc file, or -1.
long proc_field(const char* path, const char* name) {
  std::FILE* f = std::fopen(path, "r");
  if (!f) return -1;
  char line[256];
  long value = -1;
  std::size_t n = std::strlen(name);
  while (std::fgets(line, sizeof line, f)) {
    if (std::strncmp(line, name, n) == 0 && line[n] == ':') {
      value = std::strtol(line + n + 1, nullptr, 10);
      break;
    }
  }
  std::fclose(f);
  return value;
}

struct Memory {
  long hwm = -1, file = -1, private_dirty = -1, anonymous = -1;
  long anonymous_rss = -1;
};

long anonymous_now(pid_t pid) {
  char status[64];
  std::snprintf(status, sizeof status, "/proc/%d/status", static_cast<int>(pid));
  return proc_field(status, "RssAnon");
}

Memory read_memory(pid_t pid) {
  char status[64], rollup[64];
  std::snprintf(status, sizeof status, "/proc/%d/status", static_cast<int>(pid));
  std::snprintf(rollup, sizeof rollup, "/proc/%d/smaps_rollup", static_cast<int>(pid));
  Memory m;
  m.hwm = proc_field(status, "VmHWM");
  long file = proc_field(status, "RssFile");
  long shmem = proc_field(status, "RssShmem");
  if (file >= 0 && shmem >= 0) m.file = file + shmem;
  m.private_dirty = proc_field(rollup, "Private_Dirty");
  m.anonymous = proc_field(rollup, "Anonymous");
  m.anonymous_rss = proc_field(status, "RssAnon");
  return m;
}

// The monotonic clock by its system call. A night's environment preloads
// the fixed-clock shim (scripts/fixed-clock.c) into this process as well,
// for the program it starts; the shim replaces clock_gettime, and through it
// this process's own timing would read the same instant twice.
timespec monotonic_now() {
  timespec t{};
#if defined(SYS_clock_gettime64)
  ::syscall(SYS_clock_gettime64, CLOCK_MONOTONIC, &t);  // 32-bit hosts with a 64-bit time_t
#else
  ::syscall(SYS_clock_gettime, CLOCK_MONOTONIC, &t);
#endif
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  bool memory = argc > 1 && std::strcmp(argv[1], "--memory") == 0;
  int first = memory ? 2 : 1;
  if (argc < first + 2) {
    std::fprintf(stderr, "usage: murvendi_peak_rss [--memory] OUT PROGRAM [ARGS...]\n");
    return 2;
  }
  struct rusage self {};
  ::getrusage(RUSAGE_SELF, &self);
  timespec start{}, end{};
  start = monotonic_now();
  pid_t pid = ::fork();
  if (pid < 0) return 1;
  if (pid == 0) {
    int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) ::dup2(null, STDOUT_FILENO);
    if (memory && ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(126);
    ::execv(argv[first + 1], argv + first + 1);
    ::_exit(127);
  }
  Memory m;
  long peak_anonymous = -1;
  bool started = false;
  int status = 0;
  struct rusage ru {};
  for (;;) {
    if (::wait4(pid, &status, 0, &ru) != pid) return 1;
    if (!WIFSTOPPED(status)) break;
    int sig = WSTOPSIG(status);
    int deliver = 0;
    if (sig == (SIGTRAP | 0x80)) {  // a system call's entry or return
      peak_anonymous = std::max(peak_anonymous, anonymous_now(pid));
    } else if (sig == SIGTRAP && (status >> 16) == PTRACE_EVENT_EXIT) {
      m = read_memory(pid);
      peak_anonymous = std::max(peak_anonymous, m.anonymous_rss);
    } else if (sig == SIGTRAP && !started) {
      // The stop after exec: from here on, stop at every system call and
      // once more at the exit.
      started = true;
      ::ptrace(PTRACE_SETOPTIONS, pid, nullptr,
               reinterpret_cast<void*>(PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL | PTRACE_O_TRACESYSGOOD));
    } else {
      deliver = sig;
    }
    ::ptrace(started ? PTRACE_SYSCALL : PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(static_cast<long>(deliver)));
  }
  end = monotonic_now();
  long long wall_ns = (end.tv_sec - start.tv_sec) * 1000000000LL + (end.tv_nsec - start.tv_nsec);
  std::FILE* out = std::fopen(argv[first], "w");
  if (!out) return 1;
  std::fprintf(out, "%ld %d %ld %lld", ru.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : -1, self.ru_maxrss,
               wall_ns);
  if (memory) std::fprintf(out, " %ld %ld %ld %ld %ld", m.hwm, m.file, m.private_dirty, m.anonymous, peak_anonymous);
  std::fprintf(out, "\n");
  return std::fclose(out) == 0 ? 0 : 1;
}
