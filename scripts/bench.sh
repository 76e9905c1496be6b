#!/usr/bin/env bash
# Builds the benchmarks and runs them: the nightly run and the procedures
# that scan the game, on sample universes of four sizes, each against the
# floor of the reads it needs; then the table of size, wall time, ratio to
# the floor, peak resident memory and growth with size. Then, on the largest
# size, the real program's nights against one cat of the game's files (on
# tmpfs and on the disk), their system calls (strace) and their memory.
#
# Usage: scripts/bench.sh [--sizes=stress,half,quarter,default] [--no-rss]
#                         [--no-whole] [--whole-pairs=N]
#                         [Google Benchmark flags, e.g. --benchmark_filter=night]
# The build goes to build-bench (BUILD_DIR overrides); the universes to the
# system's temporary directory (TMPDIR overrides), about 60 MB while it runs.
set -euo pipefail
source "$(dirname "$0")/common.sh"
prereqs libbenchmark-dev strace
build=${BUILD_DIR:-build-bench}
cmake -S . -B "$build" -DMURVENDI_BENCH=ON -DMURVENDI_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$jobs" --target murvendi murvendi_peak_rss murvendi_bench
# Three repetitions of each benchmark; the table takes their medians.
exec "$build/bench/murvendi_bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
  --benchmark_min_time=0.2 "$@"
