#!/usr/bin/env bash
# Builds the program, writes a fresh sample game, places the configuration
# beside the program pointing at it, runs one forced night ("murvendi !")
# and prints that night's run log.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
scripts/prereqs.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs" --target murvendi murvendi-tool

demo="$root/out/demo"
rm -rf "$demo"
mkdir -p "$demo"
build/tools/murvendi-tool sample "$demo/game" --seed 1
sed -e "s|^QXPATH=.*|QXPATH=$demo/game|" -e "s|^LOGPATH=.*|LOGPATH=$demo|" sample/murvendi.cfg > build/murvendi.cfg

echo
echo "=== murvendi ! (console) ==="
status=0
build/murvendi '!' || status=$?
echo
echo "=== run log $demo/MURVENDI.LOG ==="
tr -d '\r' < "$demo/MURVENDI.LOG"
echo "=== exit code $status; look at the game with: build/tools/murvendi-tool show $demo/game sectors 1-5 ==="
exit "$status"
