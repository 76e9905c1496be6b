#!/usr/bin/env bash
# The full soak: 10,000 consecutive nights in process on one game (the test
# suite runs 200 of them). Usage: scripts/soak.sh [nights]
set -euo pipefail
source "$(dirname "$0")/common.sh"
nights="${1:-10000}"
cmake -S . -B "$main_build" -DMURVENDI_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$main_build" -j "$jobs" --target murvendi_tests
MURVENDI_SOAK_NIGHTS="$nights" "$main_build"/tests/murvendi_tests --gtest_filter='Soak.*'
