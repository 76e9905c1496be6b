#!/usr/bin/env bash
# The full soak: 10,000 consecutive nights in process on one game (the test
# suite runs 200 of them). Usage: scripts/soak.sh [nights]
set -euo pipefail
cd "$(dirname "$0")/.."
nights="${1:-10000}"
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DMURVENDI_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs" --target murvendi_tests
MURVENDI_SOAK_NIGHTS="$nights" build/tests/murvendi_tests --gtest_filter='Soak.*'
