// A wait that the test decides, for the built programs, loaded with
// LD_PRELOAD: every nanosleep() returns at once, or, where
// MURVENDI_HELD_SLEEP_GATE names a file, as soon as that file exists. A
// night that waits in its announcement then holds the game exactly as long
// as the test wants, and a tool that waits for the game gives up after the
// same number of polls without the seconds they take.
//
// Linux only, and for the tests alone: the shipped programs know nothing of
// it. A gate that never opens lets the sleeper go after a minute, so that a
// failed test cannot leave a program waiting for ever.

#include <time.h>
#include <unistd.h>

#include <cstdlib>

namespace {

void pause_briefly() {
  struct timespec step = {0, 2000000};  // 2 ms; not nanosleep, which is ours
  clock_nanosleep(CLOCK_MONOTONIC, 0, &step, nullptr);
}

}  // namespace

extern "C" int nanosleep(const struct timespec*, struct timespec* remaining) {
  if (remaining) {
    remaining->tv_sec = 0;
    remaining->tv_nsec = 0;
  }
  const char* gate = std::getenv("MURVENDI_HELD_SLEEP_GATE");
  if (!gate || !*gate) return 0;
  for (int polls = 0; polls < 30000 && access(gate, F_OK) != 0; ++polls) pause_briefly();
  return 0;
}
