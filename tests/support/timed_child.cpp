/*
 * Forks a child to run the body while the parent polls for its end against a deadline, and sorts
 * the outcome into not forked, overdue or ended.
 */
#ifndef _WIN32
#include "support/timed_child.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace murvendi::testing {

ChildEnd run_in_child(const std::function<int()>& body, int seconds) {
  ChildEnd end;
  pid_t pid = ::fork();
  if (pid < 0) return end;
  if (pid == 0) {
    // _exit: no destructors of the parent's objects, no atexit of the framework.
    try {
      ::_exit(body() & 0xFF);
    } catch (...) {
      ::_exit(kThrewInChild);
    }
  }
  end.forked = true;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  int status = 0;
  for (;;) {
    // WNOHANG returns 0 while the child still runs, so the deadline below gets its turn.
    pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) break;
    if (r < 0 || std::chrono::steady_clock::now() >= deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      // The killed child has been reaped, but its SIGKILL is not reported: signal stays 0 and
      // in_time false.
      return end;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  end.in_time = true;
  if (WIFEXITED(status)) end.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) end.signal = WTERMSIG(status);
  return end;
}

}  // namespace murvendi::testing
#endif
