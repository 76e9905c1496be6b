#!/usr/bin/env bash
# Runs the same nights with one architecture's programs under qemu-user and
# with the amd64 programs, and checks that they end byte for byte alike:
# each side writes its sample game with its own murvendi-tool (the same
# seed), runs three nights on it at fixed clocks (a forced raid, a move of
# the home world, a night that rolls whether to raid), then the tools'
# odds, preview, simulate and history on the result. Compared: the game
# files (QXGAME.LOG included), the run log, every console and exit code,
# and every output of the tools.
#
# The clock is fixed with scripts/fixed-clock.c (LD_PRELOAD, given to the
# guest only under qemu) and TZ=UTC0; both sides run in the same
# directory, so the paths in the logs agree too.
#
#   scripts/cross-night.sh ARCH [DIR]
#     ARCH  arm64 or armhf
#     DIR   holds that architecture's murvendi and murvendi-tool (or a build
#           tree with tools/murvendi-tool); default build-ARCH, the build
#           of scripts/cross-test.sh
#   BUILD_DIR=dir          the amd64 build (default build), built here
#   CROSS_NIGHT_KEEP=1     keep the work directory
# Exits non-zero when anything differs, with what differs.
set -euo pipefail
source "$(dirname "$0")/common.sh"

arch=${1:-}
case $arch in
  arm64) triplet=aarch64-linux-gnu qemu=qemu-aarch64 ;;
  armhf) triplet=arm-linux-gnueabihf qemu=qemu-arm ;;
  *) echo "usage: scripts/cross-night.sh arm64|armhf [DIR]" >&2; exit 2 ;;
esac
dir=${2:-build-$arch}
dir=$(cd "$dir" && pwd)
exe=$dir/murvendi
tool=$dir/murvendi-tool
[ -f "$tool" ] || tool=$dir/tools/murvendi-tool
for f in "$exe" "$tool"; do
  [ -f "$f" ] || { echo "cross-night: no $f" >&2; exit 2; }
done

prereqs qemu-user "gcc-$triplet" "libstdc++6:$arch"
command -v cc >/dev/null || prereqs gcc
native_programs

work=$(mktemp -d "${TMPDIR:-/tmp}/murvendi-cross-night-XXXXXX")
trap '[ "${CROSS_NIGHT_KEEP:-0}" = 1 ] || rm -rf "$work"' EXIT

# The same flags as the programs' own (the top CMakeLists.txt).
flags=(-shared -fPIC -O2 -D_FILE_OFFSET_BITS=64 -D_TIME_BITS=64)
cc "${flags[@]}" -o "$work/clock-amd64.so" scripts/fixed-clock.c
"$triplet-gcc" "${flags[@]}" -o "$work/clock-$arch.so" scripts/fixed-clock.c

export TZ=UTC0 LC_ALL=C
board=$work/board

# side NAME RUN...: the nights and the tools with the programs that RUN
# starts (RUN PROGRAM ARGS...); what they leave goes to $work/NAME.
side() {
  local name=$1
  shift
  local out=$work/$name
  rm -rf "$board" "$out"
  mkdir -p "$out"
  stage_board "$board" "$exe_of_side" "$tool_of_side"

  run() {  # run LABEL PROGRAM ARGS...: console and exit code into $out
    local label=$1
    shift
    local status=0
    (cd "$board" && "$@") >"$out/$label.console" 2>&1 || status=$?
    echo "$status" >"$out/$label.exit"
  }
  run sample "$@" "$board/murvendi-tool" sample "$board/game" --seed 7
  cp -r "$board/game" "$out/sample-game"
  local home
  home=$(od -An -tu2 -j199 -N2 "$board/game/QXCFIG.DAT" | tr -d ' ')
  FIXED_CLOCK_SECONDS=1797909342 run night1 "$@" "$board/murvendi" '!'
  FIXED_CLOCK_SECONDS=1797995742 run night2 "$@" "$board/murvendi" '!' $((home == 2 ? 3 : 2))
  FIXED_CLOCK_SECONDS=1798082142 run night3 "$@" "$board/murvendi"
  cp -r "$board/game" "$out/game"
  cp "$board/MURVENDI.LOG" "$out/MURVENDI.LOG"
  FIXED_CLOCK_SECONDS=1798168542 run odds "$@" "$board/murvendi-tool" odds "$board/game" --json
  FIXED_CLOCK_SECONDS=1798168542 run preview "$@" "$board/murvendi-tool" preview "$board/game" '!'
  FIXED_CLOCK_SECONDS=1798168542 run simulate "$@" "$board/murvendi-tool" simulate "$board/game" --days 90 --seed 11 \
    --csv "$board/simulate.csv" --svg "$board/simulate.svg"
  run history "$@" "$board/murvendi-tool" history "$board" --csv "$board/history.csv" --svg "$board/history.svg"
  cp "$board"/*.csv "$board"/*.svg "$out/"
}

exe_of_side=$native_exe tool_of_side=$native_tool \
  side amd64 env LD_PRELOAD="$work/clock-amd64.so"
exe_of_side=$exe tool_of_side=$tool \
  side "$arch" "$qemu" -E LD_PRELOAD="$work/clock-$arch.so"

# A night that did not run at all would compare equal to another that did
# not either: the amd64 nights must have raided, moved and finished.
grep -q '^\.\.\.moving Murvendi to the new' "$work/amd64/MURVENDI.LOG" ||
  { echo "cross-night: the amd64 move night did not move the home world" >&2; exit 1; }
[ "$(grep -c '^\.\.\.done\.' "$work/amd64/MURVENDI.LOG")" = 3 ] ||
  { echo "cross-night: the amd64 run log does not show three finished nights" >&2; exit 1; }

files=$(cd "$work/amd64" && find . -type f | wc -l)
bytes=$(cd "$work/amd64" && find . -type f -exec cat {} + | wc -c)
if diff -r "$work/amd64" "$work/$arch" >"$work/diff.txt" 2>&1; then
  echo "cross-night: $arch and amd64 alike: $files files, $bytes bytes (sample game, three nights, run log, consoles, exit codes, odds, preview, simulate, history)"
  exit 0
fi
echo "cross-night: $arch differs from amd64:" >&2
head -n 60 "$work/diff.txt" >&2
for f in $(cd "$work/amd64" && find . -type f | sort); do
  cmp -s "$work/amd64/$f" "$work/$arch/$f" 2>/dev/null || echo "  differs: $f" >&2
done
CROSS_NIGHT_KEEP=1
echo "cross-night: both sides kept in $work" >&2
exit 1
