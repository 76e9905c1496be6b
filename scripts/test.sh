#!/usr/bin/env bash
# Builds everything (warnings as errors) and runs the whole test suite.
# Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/prereqs.sh
jobs=${MURVENDI_JOBS:-$(nproc 2>/dev/null || echo 2)}
cmake -S . -B build -DMURVENDI_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"
