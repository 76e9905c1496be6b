#!/usr/bin/env bash
# Writes everything the programs say and write on a fixed set of games into
# one folder, so that two builds can be compared byte for byte with
# `diff -r`: a change that means to leave behaviour alone must leave the
# snapshot alone.
#
# Each game is written with murvendi-tool sample, gets several nights at
# fixed clocks (forced raids, a rolled night, a move of the home world, the
# announcement, a refused sector, a missing configuration), and then every
# tool command on the result: show (every file, text and JSON), preview,
# odds, simulate, last-night, history and config. Kept: the game files, the
# run log, every console and exit code, and every output file.
#
#   scripts/behaviour-snapshot.sh OUTDIR
#   BUILD_DIR=dir   the build whose programs are run (default build)
# The clock is fixed with scripts/fixed-clock.c (LD_PRELOAD) and TZ=UTC0;
# every run happens in the same scratch folder, so the paths in the logs
# agree between two snapshots.
set -euo pipefail
out_arg=${1:?usage: scripts/behaviour-snapshot.sh OUTDIR}
mkdir -p "$out_arg"
out_root=$(cd "$out_arg" && pwd)
source "$(dirname "$0")/common.sh"
source "$root/scripts/fixed-clock.sh"
native_programs

# The folder's name is in the logs, so it is always the same one, and two
# snapshots taken at once take turns.
work=/tmp/murvendi-behaviour-snapshot
exec 9>"$work.lock"
flock 9
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
fixed_clock "$work"
export TZ=UTC0 LC_ALL=C LD_PRELOAD="$work/clock.so"
board=$work/board

# game NAME SAMPLE-OPTIONS...: one game and everything done to it.
game() {
  local name=$1
  shift
  local out=$out_root/$name
  rm -rf "$board" "$out"
  mkdir -p "$out"
  stage_board "$board" "$native_exe" "$native_tool"
  local n=0
  run() {  # run LABEL PROGRAM ARGS...: console and exit code
    local label=$1
    shift
    n=$((n + 1))
    local status=0
    (cd "$board" && "$@") >"$out/$(printf %02d $n)-$label.console" 2>&1 || status=$?
    echo "$status" >>"$out/$(printf %02d $n)-$label.console"
  }
  local t=1797909342
  run sample "$board/murvendi-tool" sample "$board/game" "$@"
  local home
  home=$(od -An -tu2 -j199 -N2 "$board/game/QXCFIG.DAT" | tr -d ' ')
  local i
  for i in 1 2 3 4 5; do
    FIXED_CLOCK_SECONDS=$((t + i * 86400 + i * 977)) run "forced$i" "$board/murvendi" '!'
  done
  FIXED_CLOCK_SECONDS=$((t + 6 * 86400)) run announce "$board/murvendi" + '!'
  FIXED_CLOCK_SECONDS=$((t + 7 * 86400)) run move "$board/murvendi" '!' $((home == 2 ? 3 : 2))
  FIXED_CLOCK_SECONDS=$((t + 8 * 86400)) run refused "$board/murvendi" 65000
  for i in 9 10 11; do
    FIXED_CLOCK_SECONDS=$((t + i * 86400)) run "rolled$i" "$board/murvendi"
  done
  FIXED_CLOCK_SECONDS=$((t + 12 * 86400)) run "force-word" "$board/murvendi" FORCE
  mv "$board/murvendi.cfg" "$board/murvendi.cfg.away"
  FIXED_CLOCK_SECONDS=$((t + 13 * 86400)) run no-config "$board/murvendi"
  mv "$board/murvendi.cfg.away" "$board/murvendi.cfg"
  FIXED_CLOCK_SECONDS=$((t + 13 * 86400 + 3600)) run last-night "$board/murvendi-tool" last-night --max-age 0
  FIXED_CLOCK_SECONDS=$((t + 13 * 86400 + 3600)) run last-night-json "$board/murvendi-tool" last-night --max-age 0 --json
  local what
  for what in users ships sectors planets race-ships config news messages; do
    run "show-$what" "$board/murvendi-tool" show "$board/game" "$what"
    run "show-$what-json" "$board/murvendi-tool" show "$board/game" "$what" --json
  done
  run show-range "$board/murvendi-tool" show "$board/game" sectors 1-20
  local ft=$((t + 14 * 86400))
  FIXED_CLOCK_SECONDS=$ft run odds "$board/murvendi-tool" odds "$board/game"
  FIXED_CLOCK_SECONDS=$ft run odds-json "$board/murvendi-tool" odds "$board/game" --json
  FIXED_CLOCK_SECONDS=$ft run preview "$board/murvendi-tool" preview "$board/game" --force --seed 5
  FIXED_CLOCK_SECONDS=$ft run preview-json "$board/murvendi-tool" preview "$board/game" '!' --seed 9 --json
  FIXED_CLOCK_SECONDS=$ft run preview-clock "$board/murvendi-tool" preview "$board/game" '!'
  FIXED_CLOCK_SECONDS=$ft run simulate "$board/murvendi-tool" simulate "$board/game" --days 120 --seed 11 \
    --csv "$board/simulate.csv" --svg "$board/simulate.svg"
  FIXED_CLOCK_SECONDS=$ft run simulate-clock "$board/murvendi-tool" simulate "$board/game" + --days 20
  FIXED_CLOCK_SECONDS=$ft run history "$board/murvendi-tool" history "$board" --csv "$board/history.csv" --svg "$board/history.svg"
  run history-stdin sh -c "'$board/murvendi-tool' history - <'$board/MURVENDI.LOG'"
  run config "$board/murvendi-tool" config
  run config-get "$board/murvendi-tool" config --get QXPATH
  run bad-command "$board/murvendi-tool" frobnicate
  cp -r "$board/game" "$out/game"
  cp "$board/MURVENDI.LOG" "$board"/*.csv "$board"/*.svg "$out/"
}

game small --seed 7
game default
game large --sectors 5000 --players 400 --planets 900 --ships 450 --race-ships 40 --corporations 30 --seed 3
game tiny --sectors 3 --players 1 --planets 1 --ships 1 --race-ships 1 --corporations 0 --seed 2

files=$(find "$out_root" -type f | wc -l)
bytes=$(find "$out_root" -type f -exec cat {} + | wc -c)
echo "behaviour-snapshot: $files files, $bytes bytes in $out_root"
