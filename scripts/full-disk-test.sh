#!/usr/bin/env bash
# The real program at a file-size limit and on a nearly full disk, at every
# step up to where a forced raid night on the sample game fits:
#   - under `ulimit -f N` for N = 1, 2, ... KiB;
#   - (as root) with its game on a small tmpfs of its own, with 0, 1, 2, ...
#     pages left free.
# Each night must end as before it (exit 101, the game untouched) or as the
# clean night, byte for byte, never half written. Then the game is played
# (one line appended to QXGAME.LOG) and a second night runs with room to
# spare: the game must equal the played game plus one clean night.
#
#   scripts/full-disk-test.sh                    build in build/ (BUILD_DIR overrides)
#   scripts/full-disk-test.sh MURVENDI TOOL      use these programs
# Exits non-zero when any step ends otherwise; the tmpfs part is skipped,
# with a note, when not root or when no tmpfs can be mounted.
set -euo pipefail
source "$(dirname "$0")/common.sh"
if [ "$#" -ge 2 ]; then
  exe=$(realpath "$1")
  tool=$(realpath "$2")
else
  native_programs
  exe=$native_exe
  tool=$native_tool
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/murvendi-full-XXXXXX")
mnt="$work/mnt"
cleanup() {
  if mountpoint -q "$mnt" 2>/dev/null; then umount "$mnt" || umount -l "$mnt" || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
# shellcheck source=scripts/fixed-clock.sh
. "$root/scripts/fixed-clock.sh"
fixed_clock "$work"
"$tool" sample "$work/pristine" >/dev/null

# A board in $1 whose game lies in $2 (a copy of $3, the pristine game
# unless given).
board() {
  rm -rf "$1" "$2"
  mkdir -p "$1"
  cp -r "${3:-$work/pristine}" "$2"
  cp "$exe" "$1/murvendi"
  printf 'QXPATH=%s\r\nLOGPATH=%s\r\n' "$2" "$1" >"$1/murvendi.cfg"
  : >"$1/MURVENDI.LOG"
}
# (A sanitizer build's runtime need not come first, the clock shim does.)
night() {
  (cd "$1" && ASAN_OPTIONS=verify_asan_link_order=0 LD_PRELOAD="$work/clock.so" ./murvendi '!' >console.txt 2>&1)
}
state() { (cd "$1" && sha256sum -- * | sort); }
play() { printf 'a player came by\r\n' >>"$1/QXGAME.LOG"; }

# The references: the game before, after a clean night, and played and
# then run once more, from either.
board "$work/ref" "$work/ref/game"
before=$(state "$work/ref/game")
night "$work/ref" || { echo "full-disk-test: the clean night failed" >&2; exit 1; }
once=$(state "$work/ref/game")
cp -r "$work/ref/game" "$work/once"
declare -A second
for from in before once; do
  if [ "$from" = before ]; then src=$work/pristine; else src=$work/once; fi
  board "$work/ref2" "$work/ref2/game" "$src"
  play "$work/ref2/game"
  night "$work/ref2" || { echo "full-disk-test: the clean second night failed" >&2; exit 1; }
  second[$from]=$(state "$work/ref2/game")
done

bad=0
# One step: the game dir $1 after a first night that exited $2. Prints
# "before" or "once", or "bad" after saying what is wrong. (A journal left
# behind makes the state differ from both.)
judge() {
  local now
  now=$(state "$1")
  if [ "$now" = "$before" ] && [ "$2" -eq 101 ]; then
    echo before
  elif [ "$now" = "$once" ] && [ "$2" -eq 0 ]; then
    echo once
  else
    echo "full-disk-test: $3: exit $2, and the game is neither as before (101) nor as after the clean night" >&2
    echo bad
  fi
}

started=$SECONDS
limit_steps=0 limit_before=0
for ((n = 1; ; n++)); do
  if [ "$n" -gt 100000 ]; then
    echo "full-disk-test: the night never fitted under a file-size limit" >&2
    exit 1
  fi
  d="$work/limit"
  board "$d" "$d/game"
  rc=0
  (ulimit -f "$n" && night "$d") || rc=$?
  limit_steps=$((limit_steps + 1))
  ended=$(judge "$d/game" "$rc" "ulimit -f $n")
  if [ "$ended" = bad ]; then bad=$((bad + 1)); continue; fi
  [ "$ended" = before ] && limit_before=$((limit_before + 1))
  play "$d/game"
  rc2=0
  night "$d" || rc2=$?
  if [ "$rc2" -ne 0 ] || [ "$(state "$d/game")" != "${second[$ended]}" ]; then
    echo "full-disk-test: ulimit -f $n: the played game's next night (exit $rc2) is not the played game plus one clean night" >&2
    bad=$((bad + 1))
  fi
  [ "$ended" = once ] && break
done
echo "file-size limit: $limit_steps steps (1 to $n KiB): $limit_before stopped with the game as before, then the night fitted ($((SECONDS - started)) s)"

started=$SECONDS
if [ "$(id -u)" -ne 0 ]; then
  echo "full disk: skipped (mounting a tmpfs needs root)"
else
  size_kib=$(($(du -sk "$work/pristine" | cut -f1) + 1024))
  mkdir -p "$mnt"
  if ! mount -t tmpfs -o "size=${size_kib}k" tmpfs "$mnt" 2>/dev/null; then
    echo "full disk: skipped (cannot mount a tmpfs here)"
  else
    disk_steps=0 disk_before=0
    for ((free = 0; ; free++)); do
      if [ "$free" -gt 10000 ]; then
        echo "full-disk-test: the night never fitted on the tmpfs" >&2
        exit 1
      fi
      d="$work/disk"
      rm -rf "${mnt:?}"/*
      board "$d" "$mnt/game"
      # All but `free` pages taken.
      avail=$(stat -f -c %a "$mnt")
      if [ "$avail" -gt "$free" ]; then fallocate -l $(((avail - free) * 4096)) "$mnt/filler"; fi
      rc=0
      night "$d" || rc=$?
      disk_steps=$((disk_steps + 1))
      ended=$(judge "$mnt/game" "$rc" "$free free pages")
      if [ "$ended" = bad ]; then bad=$((bad + 1)); continue; fi
      [ "$ended" = before ] && disk_before=$((disk_before + 1))
      rm -f "$mnt/filler"
      play "$mnt/game"
      rc2=0
      night "$d" || rc2=$?
      if [ "$rc2" -ne 0 ] || [ "$(state "$mnt/game")" != "${second[$ended]}" ]; then
        echo "full-disk-test: $free free pages: the played game's next night (exit $rc2) is not the played game plus one clean night" >&2
        bad=$((bad + 1))
      fi
      [ "$ended" = once ] && break
    done
    echo "full disk: $disk_steps steps (0 to $free free pages): $disk_before stopped with the game as before, then the night fitted ($((SECONDS - started)) s)"
  fi
fi
[ "$bad" -eq 0 ] && echo "full-disk-test: every step ended as before or as the clean night" || exit 1
