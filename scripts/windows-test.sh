#!/usr/bin/env bash
# Cross-builds the program, the tools and the tests for 64-bit Windows with
# mingw-w64 and runs the test suite under wine. Exits with ctest's status.
#
#   scripts/windows-test.sh            build in build-windows/ beside this folder
#   MURVENDI_WINDOWS_BUILD=/abs/dir    build there instead
#   MURVENDI_CTEST_JOBS=N              tests run at once (default: all CPUs)
#   MURVENDI_JOBS=N                    compile jobs (default: all CPUs)
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
build="${MURVENDI_WINDOWS_BUILD:-$root/build-windows}"
mkdir -p "$build"
build="$(cd "$build" && pwd)"  # wine wants an absolute prefix
ctest_jobs="${MURVENDI_CTEST_JOBS:-$(nproc)}"

# --- tools -----------------------------------------------------------------
need=()
command -v x86_64-w64-mingw32-g++-posix >/dev/null || need+=(g++-mingw-w64-x86-64-posix)
[ -x /usr/lib/wine/wine64 ] || need+=(wine64)
command -v wine >/dev/null || need+=(wine)
command -v cmake >/dev/null || need+=(cmake)
# GoogleTest is built from source for the cross build.
[ -f /usr/src/googletest/CMakeLists.txt ] || need+=(googletest)
# CLI11 is header-only: the tools' build copies its headers.
[ -f /usr/include/CLI/CLI.hpp ] || need+=(libcli11-dev)
if [ "${#need[@]}" -gt 0 ]; then
  install=(apt-get install -y --no-install-recommends "${need[@]}")
  if [ "$(id -u)" -ne 0 ]; then
    echo "windows-test: missing packages; as root run: ${install[*]}" >&2
    exit 1
  fi
  echo "windows-test: installing ${need[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${install[@]}" >"$build/apt-get.log" 2>&1 ||
    { cat "$build/apt-get.log" >&2; exit 1; }
fi

# --- wine --------------------------------------------------------------------
# Test discovery runs the test program at build time, so wine is ready
# before the build. The prefix's wineboot and reg logs stay in it.
# shellcheck source=scripts/wine-prefix.sh
. "$root/scripts/wine-prefix.sh"
trap wine_prefix_stop EXIT
wine_prefix_start "$build/wineprefix"

# --- build -------------------------------------------------------------------
started=$SECONDS
cmake -S "$root" -B "$build" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DMURVENDI_TOOLS=ON -DMURVENDI_TESTS=ON -DMURVENDI_WERROR=ON \
  -DMURVENDI_SANITIZE=OFF -DMURVENDI_BENCH=OFF
cmake --build "$build" -j "$jobs"
echo "windows-test: built in $((SECONDS - started)) s"

# --- tests -------------------------------------------------------------------
# The long soaks, the fuzzing and the crash at every operation of five
# nights stay on the native build: under wine file I/O is many times slower
# (the crash test alone would take four minutes of two cores, the pairs of
# faults of a failed write and its undoing seven). The Windows side of the
# journal, its undoing and the lock (FlushFileBuffers, SetEndOfFile,
# DeleteFileW, LockFileEx) is run by the fault-injection, journal and lock
# tests, every failed write of a night's changes undone among them.
started=$SECONDS
status=0
# A test that wine fails to start at all (no line of output, a hundredth of
# a second) is tried once more: many wine processes starting at once now
# and then lose a race in the wine server. A test that fails twice fails.
ctest --test-dir "$build" --output-on-failure --timeout 300 -j "$ctest_jobs" -E '(Soak|Fuzz|Crash|SecondFault)' \
  --repeat until-pass:2 || status=$?
echo "windows-test: tests ran in $((SECONDS - started)) s, ctest status $status"
exit "$status"
