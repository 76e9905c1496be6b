#!/usr/bin/env bash
# Builds everything (warnings as errors) and runs the whole test suite.
# Exits non-zero on any failure.
set -euo pipefail
source "$(dirname "$0")/common.sh"
prereqs
cmake -S . -B "$main_build" -DMURVENDI_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$main_build" -j "$jobs"
ctest --test-dir "$main_build" --output-on-failure -j "$jobs"
