// murvendi_peak_rss OUT PROGRAM [ARGS...]: runs PROGRAM, its console to
// /dev/null, and writes "<peak resident KiB> <exit code> <own KiB>" to OUT.
//
// A separate small process, because a child's peak memory as the kernel
// reports it includes what the child held before exec: forked from the
// benchmark process, which holds whole sample games, it would show those.
// Forked from this one it shows at most this process's own few pages, the
// third figure.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: murvendi_peak_rss OUT PROGRAM [ARGS...]\n");
    return 2;
  }
  struct rusage self {};
  ::getrusage(RUSAGE_SELF, &self);
  pid_t pid = ::fork();
  if (pid < 0) return 1;
  if (pid == 0) {
    int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) ::dup2(null, STDOUT_FILENO);
    ::execv(argv[2], argv + 2);
    ::_exit(127);
  }
  int status = 0;
  struct rusage ru {};
  if (::wait4(pid, &status, 0, &ru) != pid) return 1;
  std::FILE* out = std::fopen(argv[1], "w");
  if (!out) return 1;
  std::fprintf(out, "%ld %d %ld\n", ru.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : -1, self.ru_maxrss);
  return std::fclose(out) == 0 ? 0 : 1;
}
