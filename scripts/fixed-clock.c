/* A fixed clock for the real programs, loaded with LD_PRELOAD: every
 * reading of the real-time clock gives 22 December 2026, 03:15:42.17 UTC
 * (the tests' own clock), or FIXED_CLOCK_SECONDS seconds since 1970 and
 * .17 where that is set, so that a night draws the same numbers whenever
 * and wherever it runs. Run the programs with TZ=UTC0 for that local time.
 *
 * Build it with the programs' own -D_FILE_OFFSET_BITS=64 -D_TIME_BITS=64:
 * on a 32-bit host with a 64-bit time_t the programs call glibc's
 * __clock_gettime64, and these flags give this definition that name. */
#define _GNU_SOURCE
#include <stdlib.h>
#include <time.h>

int clock_gettime(clockid_t id, struct timespec *ts) {
  const char *seconds = getenv("FIXED_CLOCK_SECONDS");
  (void)id;
  ts->tv_sec = seconds ? (time_t)strtoll(seconds, NULL, 10) : (time_t)1797909342;
  ts->tv_nsec = 170000000;
  return 0;
}
