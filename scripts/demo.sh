#!/usr/bin/env bash
# Builds the program, writes a fresh sample game, places the configuration
# beside the program pointing at it, runs one forced night ("murvendi !")
# and prints that night's run log.
set -euo pipefail
source "$(dirname "$0")/common.sh"
prereqs
cmake -S . -B "$main_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$main_build" -j "$jobs" --target murvendi murvendi-tool

demo="$root/out/demo"
rm -rf "$demo"
mkdir -p "$demo"
"$main_build"/tools/murvendi-tool sample "$demo/game" --seed 1
sed -e "s|^QXPATH=.*|QXPATH=$demo/game|" -e "s|^LOGPATH=.*|LOGPATH=$demo|" sample/murvendi.cfg > "$main_build"/murvendi.cfg

echo
echo "=== murvendi ! (console) ==="
status=0
"$main_build"/murvendi '!' || status=$?
echo
echo "=== run log $demo/MURVENDI.LOG ==="
tr -d '\r' < "$demo/MURVENDI.LOG"
echo "=== exit code $status; look at the game with: $main_build/tools/murvendi-tool show $demo/game sectors 1-5 ==="
exit "$status"
