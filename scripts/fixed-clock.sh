# Sourced by the scripts that run the real program more than once on the
# same game and compare the results: fixed_clock DIR builds DIR/clock.so, an
# LD_PRELOAD shim under which every night reads 22 December 2026,
# 03:15:42.17, whatever the machine's clock says, and so draws the same
# numbers.
fixed_clock() {
  cat >"$1/clock.c" <<'SHIM'
#define _GNU_SOURCE
#include <time.h>
int clock_gettime(clockid_t id, struct timespec *ts) {
  (void)id;
  ts->tv_sec = 1797909342;
  ts->tv_nsec = 170000000;
  return 0;
}
SHIM
  if command -v cc >/dev/null; then
    cc -shared -fPIC -O2 -o "$1/clock.so" "$1/clock.c"
  else
    c++ -x c -shared -fPIC -O2 -o "$1/clock.so" "$1/clock.c"
  fi
}
