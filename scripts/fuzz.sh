#!/usr/bin/env bash
# Builds the libFuzzer targets with AddressSanitizer and UndefinedBehavior-
# Sanitizer and runs each for a set time (seconds, default 60) from seed
# corpora written by fuzz_seeds. Exits non-zero on any finding; the input is
# left in build-fuzz/findings/<target>/ (copy it to fuzz/regressions/<target>/
# once fixed, so that the test suite replays it).
# Usage: scripts/fuzz.sh [seconds-per-target] [target...]
set -euo pipefail
source "$(dirname "$0")/common.sh"
secs="${1:-60}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || mapfile -t targets < <(grep -E '^[a-z0-9_]+$' fuzz/targets.txt)

if ! command -v clang++ >/dev/null || ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
    apt-get install -y clang libclang-rt-14-dev >/dev/null || { apt-get update >/dev/null && apt-get install -y clang libclang-rt-14-dev >/dev/null; }
  else
    echo "fuzzing needs clang and libFuzzer: apt-get install clang libclang-rt-14-dev" >&2
    exit 2
  fi
fi

build=build-fuzz
CXX=clang++ cmake -S . -B "$build" -DMURVENDI_FUZZ=ON -DMURVENDI_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$jobs" --target fuzz_seeds "${targets[@]/#/fuzz_}"

# The night target rewrites a game directory for every input: in memory when
# the machine has a tmpfs for it.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

corpus="$build/corpus"
"$build/fuzz/fuzz_seeds" "$corpus" >/dev/null
status=0
for t in "${targets[@]}"; do
  echo "=== fuzz $t for ${secs}s ==="
  mkdir -p "$build/findings/$t"
  # Findings of earlier runs, kept as regressions, are part of the corpus.
  extra=()
  [ -d "fuzz/regressions/$t" ] && extra=("fuzz/regressions/$t")
  if ! ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "$build/fuzz/fuzz_$t" -max_total_time="$secs" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$build/findings/$t/" "$corpus/$t" "${extra[@]}" 2>"$build/findings/$t.log"; then
    echo "FINDING in $t:" >&2
    tail -n 40 "$build/findings/$t.log" >&2
    status=1
  else
    grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$build/findings/$t.log" || true
  fi
done
exit $status
