#!/usr/bin/env bash
# Kills the real program (SIGKILL, through strace) at every state-changing
# system call of two whole nights on the sample game, a forced raid and a
# move of the home world, then runs the night again and checks that the game
# ends exactly as after one clean night (the killed night left it as it was)
# or after two (the killed night's changes were completed), byte for byte,
# with no journal left behind. Then the same with each of those calls failed
# (ENOSPC for the writes, EIO for the rest) instead of killed: the failed
# night must say so with its exit code and leave no half night either.
# Then the night killed at each call of its undoing of a failed write.
#
# The nights run under a fixed clock (a small LD_PRELOAD shim built here), so
# that every night draws the same numbers and the states can be compared.
#
#   scripts/kill-test.sh            build in build/ (BUILD_DIR overrides)
#   KILL_TEST_KEEP=1 scripts/...    keep the directories of failed points
# Exits non-zero when any kill point ends in another state.
set -euo pipefail
source "$(dirname "$0")/common.sh"
prereqs strace
command -v cc >/dev/null || prereqs gcc
native_programs
exe=$native_exe
tool=$native_tool

work=$(mktemp -d "${TMPDIR:-/tmp}/murvendi-kill-XXXXXX")
trap '[ "${KILL_TEST_KEEP:-0}" = 1 ] || rm -rf "$work"' EXIT

# shellcheck source=scripts/fixed-clock.sh
. "$root/scripts/fixed-clock.sh"
fixed_clock "$work"

"$tool" sample "$work/pristine" >/dev/null
home=$(od -An -tu2 -j199 -N2 "$work/pristine/QXCFIG.DAT" | tr -d ' ')
move_to=$((home == 2 ? 3 : 2))

# A board: the game, the program and its configuration beside it. With
# journal_left=1, the game also holds the empty journal that a finished
# night leaves, which the night writes its own into (the raid night creates
# its journal, the move night finds one).
journal_left=0
board() {
  rm -rf "$1"
  mkdir -p "$1"
  cp -r "$work/pristine" "$1/game"
  cp "$exe" "$1/murvendi"
  printf 'QXPATH=%s\r\nLOGPATH=%s\r\n' "$1/game" "$1" >"$1/murvendi.cfg"
  : >"$1/MURVENDI.LOG"
  if [ "$journal_left" = 1 ]; then : >"$1/game/MURVENDI.JNL"; fi
}

night() {  # night DIR ARGS...: a clean night; its exit code
  local dir=$1
  shift
  (cd "$dir" && LD_PRELOAD="$work/clock.so" ./murvendi "$@" >console.txt 2>&1)
}

state() { (cd "$1/game" && sha256sum -- * | sort); }

total_bad=0
summary=()
for case in raid move; do
  if [ "$case" = raid ]; then args=("!") journal_left=0; else args=("!" "$move_to") journal_left=1; fi
  ref="$work/ref-$case"
  board "$ref"
  night "$ref" "${args[@]}" || { echo "kill-test: the clean $case night failed" >&2; exit 1; }
  if [ "$case" = move ] && ! grep -q "^\.\.\.moving Murvendi to the new" "$ref/MURVENDI.LOG"; then
    echo "kill-test: the move night did not move the home world" >&2
    exit 1
  fi
  once=$(state "$ref")
  night "$ref" "${args[@]}" || { echo "kill-test: the second clean $case night failed" >&2; exit 1; }
  twice=$(state "$ref")

  # Each state-changing call of a clean night, counted.
  board "$work/count"
  (cd "$work/count" && strace -f -qq -o "$work/trace.txt" -E LD_PRELOAD="$work/clock.so" \
    -e trace=pwrite64,write,ftruncate,sync_file_range,fsync,fdatasync,unlink,unlinkat,rename,renameat,renameat2 \
    ./murvendi "${args[@]}" >/dev/null 2>&1)
  declare -A points=([kill]=0 [fail]=0) before=([kill]=0 [fail]=0) after=([kill]=0 [fail]=0)
  bad=0 failed_exit=0
  line=""
  for call in pwrite64 write ftruncate sync_file_range fsync fdatasync unlink unlinkat rename renameat renameat2; do
    n=$(grep -c "^[0-9]* *$call(" "$work/trace.txt" || true)
    [ "$n" -gt 0 ] || continue
    line+=" $call x$n"
    case $call in
      pwrite64 | write | ftruncate) error=ENOSPC ;;
      *) error=EIO ;;
    esac
    for ((k = 1; k <= n; k++)); do
     for how in kill fail; do
      d="$work/kill"
      board "$d"
      rc=0
      if [ "$how" = kill ]; then tamper="signal=SIGKILL"; else tamper="error=$error"; fi
      # (The shell's own "Killed" report goes to /dev/null too.)
      (cd "$d" && strace -f -qq -o /dev/null -E LD_PRELOAD="$work/clock.so" \
        -e trace="$call" -e inject="$call:$tamper:when=$k" ./murvendi "${args[@]}" >console.txt 2>&1) \
        2>/dev/null || rc=$?
      points[$how]=$((points[$how] + 1))
      if [ "$how" = kill ] && [ "$rc" -ne 137 ]; then
        echo "kill-test: $case night, $call #$k: not killed (exit $rc)" >&2
        bad=$((bad + 1))
        continue
      fi
      if [ "$how" = fail ]; then
        # A failed night says so: no "...done." without exit 0 (but the
        # console's own echo of "...done." can fail after it).
        if [ "$rc" -ne 0 ] && [ "$call" != write ] && grep -q '^\.\.\.done\.' "$d/MURVENDI.LOG"; then
          echo "kill-test: $case night, $call #$k failed with $error: exit $rc after ...done." >&2
          bad=$((bad + 1))
          continue
        fi
        # A failed write may end in exit 0: the run log's lines are written
        # unchecked, so that a full log disk does not stop the night, and the
        # trace cannot tell them from the game's. A failed sync, truncation,
        # removal or rename that the night ignores would leave a game that
        # only looks complete until the next crash. (A failed sync_file_range
        # may: it only sets writes on their way, and the sync after it waits
        # for them and reports.)
        case $call in
          ftruncate | fsync | fdatasync | unlink | unlinkat | rename | renameat | renameat2)
            if [ "$rc" -eq 0 ]; then
              echo "kill-test: $case night, $call #$k failed with $error, but the night exited 0" >&2
              bad=$((bad + 1))
              continue
            fi ;;
        esac
        [ "$rc" -eq 0 ] || failed_exit=$((failed_exit + 1))
      fi
      rerun=0
      night "$d" "${args[@]}" || rerun=$?
      now=$(state "$d")
      if [ "$rerun" -eq 0 ] && [ "$now" = "$once" ]; then
        before[$how]=$((before[$how] + 1))
      elif [ "$rerun" -eq 0 ] && [ "$now" = "$twice" ]; then
        after[$how]=$((after[$how] + 1))
      else
        echo "kill-test: $case night, $call #$k ($how): the game after the rerun (exit $rerun) is neither one clean night nor two" >&2
        bad=$((bad + 1))
        [ "${KILL_TEST_KEEP:-0}" = 1 ] && cp -r "$d" "$work/failed-$case-$call-$k-$how"
      fi
     done
    done
  done
  # Killed while it puts the game back. A write of the changes into the
  # game's files fails (the first or the last), or the sync of the last
  # changed file; the night then undoes what it wrote, and is killed at each
  # call of that undoing in turn. The next run finds the game as before, or
  # completes the night from the journal that the kill left.
  undo_points=0 undo_before=0 undo_after=0
  board "$work/count"
  (cd "$work/count" && strace -f -qq -y -o "$work/trace-y.txt" -E LD_PRELOAD="$work/clock.so" \
    -e trace=pwrite64,ftruncate,fdatasync,unlink ./murvendi "${args[@]}" >/dev/null 2>&1)
  # "kind number" of each call between the journal's sync and its
  # emptying, on a game file.
  applied=$(awk -v game="$work/count/game" '
    { kind = $2; sub(/\(.*/, "", kind); n[kind]++ }
    index($0, "fdatasync(") && index($0, "MURVENDI.JNL") && !started { started = 1; next }
    (index($0, "unlink(") || index($0, "ftruncate(")) && index($0, "MURVENDI.JNL") { started = 0 }
    started && index($0, "<" game "/") { print kind, n[kind] }' "$work/trace-y.txt")
  first_write=$(echo "$applied" | awk '$1 == "pwrite64" { print; exit }')
  last_write=$(echo "$applied" | awk '$1 == "pwrite64" { w = $0 } END { print w }')
  last_sync=$(echo "$applied" | awk '$1 == "fdatasync" { w = $0 } END { print w }')
  for first in "$first_write" "$last_write" "$last_sync"; do
    read -r fkind fn <<<"$first"
    if [ "$fkind" = pwrite64 ]; then ferror=ENOSPC; else ferror=EIO; fi
    board "$work/count"
    (cd "$work/count" && strace -f -qq -y -o "$work/trace-u.txt" -E LD_PRELOAD="$work/clock.so" \
      -e trace=pwrite64,ftruncate,fdatasync,unlink -e inject="$fkind:error=$ferror:when=$fn" \
      ./murvendi "${args[@]}" >/dev/null 2>&1) || true
    # The undoing's calls of other kinds than the failed one, on the game.
    undo=$(awk -v game="$work/count/game" -v fkind="$fkind" '
      { kind = $2; sub(/\(.*/, "", kind); n[kind]++ }
      index($0, "INJECTED") { after = 1; next }
      after && kind != fkind && (index($0, "<" game) || index($0, "\"" game)) { print kind, n[kind] }' \
      "$work/trace-u.txt")
    while read -r kkind kn; do
      [ -n "$kkind" ] || continue
      d="$work/kill"
      board "$d"
      rc=0
      (cd "$d" && strace -f -qq -o /dev/null -E LD_PRELOAD="$work/clock.so" -e trace="$fkind,$kkind" \
        -e inject="$fkind:error=$ferror:when=$fn" -e inject="$kkind:signal=SIGKILL:when=$kn" \
        ./murvendi "${args[@]}" >console.txt 2>&1) 2>/dev/null || rc=$?
      undo_points=$((undo_points + 1))
      if [ "$rc" -ne 137 ]; then
        echo "kill-test: $case night, $fkind #$fn failed, $kkind #$kn of the undoing: not killed (exit $rc)" >&2
        bad=$((bad + 1))
        continue
      fi
      rerun=0
      night "$d" "${args[@]}" || rerun=$?
      now=$(state "$d")
      if [ "$rerun" -eq 0 ] && [ "$now" = "$once" ]; then
        undo_before=$((undo_before + 1))
      elif [ "$rerun" -eq 0 ] && [ "$now" = "$twice" ]; then
        undo_after=$((undo_after + 1))
      else
        echo "kill-test: $case night, $fkind #$fn failed, killed at $kkind #$kn of the undoing: the game after the rerun (exit $rerun) is neither one clean night nor two" >&2
        bad=$((bad + 1))
        [ "${KILL_TEST_KEEP:-0}" = 1 ] && cp -r "$d" "$work/failed-$case-undo-$kkind-$kn"
      fi
    done <<<"$undo"
  done
  if [ "$undo_points" -eq 0 ]; then
    echo "kill-test: $case night: no call of an undoing found" >&2
    bad=$((bad + 1))
  fi
  summary+=("$case night (args: ${args[*]}), state-changing calls:$line"
    "  killed at each: ${points[kill]} points, ${before[kill]} left the game as before, ${after[kill]} as after"
    "  each failed: ${points[fail]} points ($failed_exit stopped with a runtime error), ${before[fail]} left the game as before, ${after[fail]} as after"
    "  killed while undoing a failed write: $undo_points points, $undo_before left the game as before, $undo_after as after"
    "  otherwise: $bad")
  total_bad=$((total_bad + bad))
done

printf '%s\n' "${summary[@]}"
[ "$total_bad" -eq 0 ] && echo "kill-test: every kill point ended as before or as after" || exit 1
