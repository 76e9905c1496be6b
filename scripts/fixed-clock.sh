# Sourced by the scripts that run the real program more than once on the
# same game and compare the results: fixed_clock DIR builds DIR/clock.so
# from scripts/fixed-clock.c, an LD_PRELOAD shim under which every night
# reads 22 December 2026, 03:15:42.17 (or FIXED_CLOCK_SECONDS), whatever
# the machine's clock says, and so draws the same numbers.
fixed_clock() {
  local src
  src="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/fixed-clock.c"
  local flags=(-shared -fPIC -O2 -D_FILE_OFFSET_BITS=64 -D_TIME_BITS=64)
  if command -v cc >/dev/null; then
    cc "${flags[@]}" -o "$1/clock.so" "$src"
  else
    c++ -x c "${flags[@]}" -o "$1/clock.so" "$src"
  fi
}
