#!/usr/bin/env bash
# Tests a built package the way an operator meets it.
#
#   scripts/package-test.sh [FILE.deb]   as root: installs the Debian package
#       (default out/murvendi_<version>_<arch>.deb), sets up a sample game for
#       an unprivileged user, runs nights as that user (murvendi, the
#       nightly wrapper from the PATH: backups, pruning, one night a day, a
#       configuration naming another game), checks the logrotate rule and
#       the systemd units, reinstalls, removes, purges, and checks what is
#       left: the game, the run logs and the backups.
#   scripts/package-test.sh arm64|armhf [FILE.deb]   extracts the arm package
#       (default out/murvendi_<version>_<arch>.deb) and runs its programs
#       under qemu-user: a sample game, a night (its banner names the
#       package's version), last-night.
#   scripts/package-test.sh windows [FILE.zip]   unpacks the Windows zip
#       (default out/murvendi-<version>-windows-x64.zip) and runs a night from
#       it under wine with its own NIGHTLY.BAT: its backups and their
#       pruning, the game folder from the configuration, its codes and its
#       advice; and checks the zip's texts and its Task Scheduler task.
#       MURVENDI_KEEP_WORK=1 keeps the test's folder, to look at.
#
# Build the package first with scripts/package.sh (or scripts/package.sh
# windows). Prints every check and then "N passed, N failed"; exits non-zero
# when a check failed.
set -Eeuo pipefail
source "$(dirname "$0")/common.sh"
# A step that stops the test names itself, since it prints nothing of its own.
# Only the test's own shell says so: a command substitution's failures are
# its caller's to judge.
trap 'failed=$?; [ "$BASHPID" != "$$" ] ||
  echo "package-test: line $LINENO: \"$BASH_COMMAND\" exited $failed" >&2' ERR

version=$(sed -n 's/^project(murvendi VERSION \([0-9][0-9.]*\) .*/\1/p' CMakeLists.txt)
if [ -z "$version" ]; then
  echo "package-test: no 'project(murvendi VERSION ...)' line in CMakeLists.txt" >&2
  exit 1
fi
checks=0
failures=0
check() {  # check DESCRIPTION COMMAND...
  local what=$1
  shift
  checks=$((checks + 1))
  if "$@"; then
    echo "  ok    $what"
  else
    echo "  FAIL  $what" >&2
    failures=$((failures + 1))
  fi
}
finish() {
  echo "$((checks - failures)) passed, $failures failed"
  [ "$failures" -eq 0 ]
}
last_line_matches() { tail -n 1 "$1" | tr -d '\r' | grep -Eq "$2"; }
contains() { tr -d '\r' <"$1" | grep -Fq -- "$2"; }
ends_with_cr() { head -n 1 "$1" | grep -q $'\r$'; }
# readelf's own status counts: a readelf that fails lists no .symtab either.
stripped() {
  local sections
  sections=$(readelf -S --wide "$1") || return 1
  ! grep -q '\.symtab' <<<"$sections"
}

# --- the Debian package ------------------------------------------------------
deb_test() {
  local deb=${1:-out/murvendi_${version}_$(dpkg --print-architecture).deb}
  [ "$(id -u)" = 0 ] || { echo "package-test: the install test needs root (dpkg -i)" >&2; exit 1; }
  [ -f "$deb" ] || { echo "package-test: no $deb; build it with scripts/package.sh" >&2; exit 1; }
  if dpkg-query -W -f='${Status}' murvendi 2>/dev/null | grep -q "install ok installed"; then
    echo "package-test: murvendi is installed on this machine; the test would replace it." >&2
    echo "              Remove it first: dpkg --purge murvendi" >&2
    exit 1
  fi
  # logrotate, to check the rule with; systemd-analyze is used where it is.
  prereqs --no-tests logrotate

  # Globals: the EXIT trap runs after this function has returned.
  user=mvtest$$
  installed=0
  work=$(mktemp -d /tmp/murvendi-package-test.XXXXXX)
  chmod 755 "$work"
  cleanup() {
    if [ "$installed" = 1 ]; then dpkg --purge murvendi >/dev/null 2>&1 || true; fi
    userdel "$user" >/dev/null 2>&1 || true
    rm -rf "$work"
  }
  trap cleanup EXIT
  as_user() { runuser -u "$user" -- "$@"; }

  echo "=== install $deb"
  dpkg -i "$deb" >"$work/dpkg-i.log" 2>&1 || { cat "$work/dpkg-i.log" >&2; exit 1; }
  installed=1
  dpkg -L murvendi | sort >"$work/files.txt"

  check "/usr/bin/murvendi points to /usr/lib/murvendi/murvendi" \
    test "$(readlink -f /usr/bin/murvendi)" = /usr/lib/murvendi/murvendi
  check "/usr/lib/murvendi/murvendi.cfg points to /etc/murvendi/murvendi.cfg" \
    test "$(readlink /usr/lib/murvendi/murvendi.cfg)" = /etc/murvendi/murvendi.cfg
  check "/etc/murvendi/murvendi.cfg is a conffile" \
    sh -c "dpkg-query -W -f='\${Conffiles}' murvendi | grep -q '^ /etc/murvendi/murvendi.cfg '"
  check "murvendi-tool is on the PATH" test "$(command -v murvendi-tool)" = /usr/bin/murvendi-tool
  check "man finds murvendi(1) and murvendi-tool(1)" \
    sh -c 'man -w murvendi | grep -q murvendi.1.gz && man -w murvendi-tool | grep -q murvendi-tool.1.gz'
  local exe
  for exe in /usr/lib/murvendi/murvendi /usr/bin/murvendi-tool; do
    check "$exe is stripped" stripped "$exe"
  done

  echo "=== a sample game for the unprivileged user $user"
  useradd --no-create-home --home-dir "$work/home" --shell /bin/sh "$user"
  mkdir -p "$work/home" "$work/logs" "$work/logs2" "$work/game" "$work/game2"
  chown "$user:" "$work/home" "$work/logs" "$work/logs2" "$work/game" "$work/game2"
  as_user murvendi-tool sample "$work/game" >/dev/null
  as_user murvendi-tool sample "$work/game2" --seed 2 >/dev/null
  sed -i -e "s|^QXPATH=[^;]*|QXPATH=$work/game |" -e "s|^LOGPATH=[^;]*|LOGPATH=$work/logs |" \
    /etc/murvendi/murvendi.cfg
  check "QXPATH and LOGPATH set in /etc/murvendi/murvendi.cfg" \
    sh -c "grep -q '^QXPATH=$work/game ' /etc/murvendi/murvendi.cfg && grep -q '^LOGPATH=$work/logs ' /etc/murvendi/murvendi.cfg"

  echo "=== murvendi ! from another directory, as $user"
  local status=0
  (cd / && as_user murvendi '!') >"$work/night.txt" 2>&1 || status=$?
  check "murvendi ! exits 0" test "$status" = 0
  check "the console names /usr/lib/murvendi/murvendi.CFG" \
    contains "$work/night.txt" "Reading MURVENDI-Configuration: /usr/lib/murvendi/murvendi.CFG"
  check "the run log ends the night with ...done." contains "$work/logs/MURVENDI.LOG" "...done."
  check "the run log belongs to $user" test "$(stat -c %U "$work/logs/MURVENDI.LOG")" = "$user"

  echo "=== murvendi-tool preview DIR --force, as $user"
  status=0
  (cd / && as_user murvendi-tool preview "$work/game" --force) >"$work/preview.txt" 2>&1 || status=$?
  check "preview exits 0" test "$status" = 0
  check "preview reads /usr/lib/murvendi/murvendi.CFG" \
    contains "$work/preview.txt" "configuration: /usr/lib/murvendi/murvendi.CFG"
  check "preview ran the night to its end" contains "$work/preview.txt" "The night ran to its end (exit code 0)."

  echo "=== the nightly wrapper from the PATH, as $user"
  check "murvendi-nightly is on the PATH" test "$(command -v murvendi-nightly)" = /usr/bin/murvendi-nightly
  check "man finds murvendi-nightly(1)" sh -c 'man -w murvendi-nightly | grep -q murvendi-nightly.1.gz'
  check "man murvendi-nightly shows its exit codes" \
    sh -c 'MANWIDTH=80 man murvendi-nightly 2>/dev/null | grep -q "ONE NIGHT PER GAME DAY"'
  local backups=$work/home/backups status_file
  status_file=$backups/murvendi-status.txt
  local date_re='^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}'
  local backup_re="^$work/home/backups/game-[0-9]{8}-[0-9]{6}\$"
  # The backups of the game, oldest first; the nights in its run log.
  backups_now() { find "$backups" -mindepth 1 -maxdepth 1 -type d -name 'game-*' | LC_ALL=C sort; }
  nights_now() { grep -c '^\.\.\.done\.' "$work/logs/MURVENDI.LOG"; }
  wrapper() {  # wrapper NAME ARGS...: the wrapper as the user, its status in $status
    local name=$1
    shift
    status=0
    (cd / && as_user murvendi-nightly "$@") >"$work/wrapper-$name.txt" 2>&1 || status=$?
  }
  local first before nights_before
  wrapper 1 --game "$work/game" --backups "$backups" --keep 2 -- '!'
  check "the wrapper exits 0" test "$status" = 0
  first=$(backups_now)
  check "the backup is one folder, owned by $user" \
    test "$(printf '%s\n' "$first" | grep -Ec "$backup_re")" = 1 -a "$(stat -c %U "${first:-/}")" = "$user"
  check "the backup holds the game" cmp -s "$first/QXCFIG.DAT" "$work/game/QXCFIG.DAT"
  check "the status line has the date and exit 0 with the game" \
    last_line_matches "$status_file" "$date_re exit 0: the night ran to its end in $work/game\$"

  echo "=== a second start on the same game day, then --again"
  nights_before=$(nights_now)
  wrapper 2 --backups "$backups" --keep 2
  check "a second start today: the wrapper exits 65" test "$status" = 65
  check "a second start today: it says so" contains "$work/wrapper-2.txt" "already had its complete night"
  check "a second start today: no backup, no night, no status line" \
    test "$(backups_now)" = "$first" -a "$(nights_now)" = "$nights_before" -a "$(wc -l <"$status_file")" = 1
  local night
  for night in 3 4; do
    sleep 1  # a backup's name has the second
    wrapper "$night" --backups "$backups" --keep 2 --again
    check "night $night with --again exits 0" test "$status" = 0
  done
  check "three nights with --keep 2 leave two backups" test "$(backups_now | wc -l)" = 2
  check "the first backup was pruned" test ! -e "$first"
  check "the status file has three lines" test "$(wc -l <"$status_file")" = 3

  echo "=== a configuration that names another game than --game"
  before=$(backups_now)
  nights_before=$(nights_now)
  wrapper other --game "$work/game2" --backups "$backups" --again -- '!'
  check "another game: the wrapper exits 78" test "$status" = 78
  check "another game: it names both directories" \
    sh -c "grep -qF -- '$work/game2' '$work/wrapper-other.txt' && grep -qF -- 'names $work/game:' '$work/wrapper-other.txt'"
  check "another game: nothing backed up or pruned, no night" \
    test "$(backups_now)" = "$before" -a "$(nights_now)" = "$nights_before"
  check "another game: the status line says exit 78" last_line_matches "$status_file" "$date_re exit 78: "

  echo "=== a backup that fails: no pruning, no night"
  chmod 000 "$work/game/QXUSER.DAT"
  sleep 1
  wrapper nobackup --backups "$backups" --keep 1 --again -- '!'
  chmod 644 "$work/game/QXUSER.DAT"
  check "a failed backup: the wrapper exits 73" test "$status" = 73
  check "a failed backup: no backup pruned, none half made, no night" \
    test "$(backups_now)" = "$before" -a "$(nights_now)" = "$nights_before"
  check "a failed backup: the status line says exit 73" \
    last_line_matches "$status_file" "$date_re exit 73: the backup of $work/game"

  # MURVENDI's own codes come through unchanged: a bad argument (1) and a
  # game file it may read but not write (5).
  wrapper bad --backups "$backups" --again -- 99999
  check "a bad argument: the wrapper exits 1" test "$status" = 1
  check "a bad argument: the status line says exit 1" \
    last_line_matches "$status_file" "$date_re exit 1: murvendi stopped on its own"
  chmod 444 "$work/game/QXSECT.DAT"
  sleep 1
  wrapper denied --backups "$backups" --again -- '!'
  chmod 644 "$work/game/QXSECT.DAT"
  check "a read-only game file: the wrapper exits 5" test "$status" = 5
  check "a read-only game file: the status line says exit 5" \
    last_line_matches "$status_file" "$date_re exit 5: access denied; the night stopped early"
  # A backup directory the user may not write: the wrapper's own 73, no night.
  nights_before=$(nights_now)
  wrapper 73 --backups /root/murvendi-backups --status "$work/home/status.txt"
  check "an unwritable backup directory: the wrapper exits 73" test "$status" = 73
  check "an unwritable backup directory: murvendi did not run" test "$(nights_now)" = "$nights_before"
  check "an unwritable backup directory: the status line says exit 73" \
    last_line_matches "$work/home/status.txt" "$date_re exit 73: "
  # Two wrappers started at once with one status file: one night, and the
  # other one turned away once it had its turn.
  nights_before=$(nights_now)
  local two=$work/home/status-two.txt status_a=0 status_b=0
  (cd / && as_user murvendi-nightly --backups "$backups" --status "$two") >"$work/wrapper-a.txt" 2>&1 &
  local pid_a=$!
  (cd / && as_user murvendi-nightly --backups "$backups" --status "$two") >"$work/wrapper-b.txt" 2>&1 ||
    status_b=$?
  wait "$pid_a" || status_a=$?
  check "two wrappers at once: one runs the night, the other exits 65" \
    test "$(printf '%s\n' "$status_a" "$status_b" | LC_ALL=C sort | tr '\n' ' ')" = "0 65 " -a \
      "$(nights_now)" = "$((nights_before + 1))" -a "$(wc -l <"$two")" = 1
  # The programs looked for before anything is done.
  before=$(backups_now)
  wrapper 69 --backups "$backups" --again --program "$work/no-such-murvendi"
  check "no murvendi: the wrapper exits 69, nothing backed up or pruned" \
    test "$status" = 69 -a "$(backups_now)" = "$before"
  # A directory the user cannot enter: the wrapper's own words, no shell's.
  mkdir -m 000 "$work/closed"
  wrapper closed --game "$work/closed" --backups "$backups" --again
  check "a --game that cannot be entered: exit 64, in the wrapper's words only" \
    sh -c "test $status = 64 && grep -q '^murvendi-nightly: cannot enter the game directory' '$work/wrapper-closed.txt' &&
      ! grep -qi \"can't cd\\|cd:\" '$work/wrapper-closed.txt'"
  status=0
  murvendi-nightly --backups "$work/root-backups" >"$work/wrapper-root.txt" 2>&1 || status=$?
  check "as root: the wrapper exits 77 and makes nothing" test "$status" = 77 -a ! -e "$work/root-backups"

  echo "=== the service's command line, with /etc/default/murvendi-nightly"
  sed -i "s|^MURVENDI_NIGHTLY_OPTIONS=.*|MURVENDI_NIGHTLY_OPTIONS=\"--game $work/game --backups $backups\"|" \
    /etc/default/murvendi-nightly
  local exec_start
  exec_start=$(sed -n 's/^ExecStart=//p' /lib/systemd/system/murvendi-nightly.service)
  status=0
  (cd / && as_user sh -c ". /etc/default/murvendi-nightly && $exec_start --again") \
    >"$work/wrapper-service.txt" 2>&1 || status=$?
  check "the service's ExecStart with the default file's options exits 0" test "$status" = 0
  check "the service's night ran on the game" \
    last_line_matches "$status_file" "$date_re exit 0: the night ran to its end in $work/game\$"
  echo "=== a second game: /etc/murvendi/murvendi.g2 and murvendi .g2"
  sed -e "s|^QXPATH=[^;]*|QXPATH=$work/game2 |" -e "s|^LOGPATH=[^;]*|LOGPATH=$work/logs2 |" \
    /usr/share/doc/murvendi/examples/murvendi.cfg >/etc/murvendi/murvendi.g2
  ln -s /etc/murvendi/murvendi.g2 /usr/lib/murvendi/murvendi.g2
  status=0
  (cd / && as_user murvendi .g2 '!') >"$work/night-g2.txt" 2>&1 || status=$?
  check "murvendi .g2 ! exits 0" test "$status" = 0
  check "murvendi .g2 logs into the second game's LOGPATH" contains "$work/logs2/MURVENDI.LOG" "(Config: MURVENDI.G2)"
  # The wrapper with .g2 backs up and counts the second game, beside the
  # first one's nights in the same status file.
  wrapper g2 --game "$work/game2" --backups "$backups" -- .g2
  check "the wrapper with .g2 exits 0 though the first game had its night today" test "$status" = 0
  check "the wrapper with .g2 backed up the second game" \
    test -n "$(find "$backups" -mindepth 1 -maxdepth 1 -type d -name 'game2-*')"
  check "the wrapper with .g2: the status line names the second game" \
    last_line_matches "$status_file" "$date_re exit 0: the night ran to its end in $work/game2\$"
  wrapper g2-again --backups "$backups" -- .g2
  check "the wrapper with .g2, a second start today: exit 65" test "$status" = 65

  if command -v logrotate >/dev/null 2>&1; then
    echo "=== the logrotate rule /etc/logrotate.d/murvendi"
    check "/etc/logrotate.d/murvendi is a conffile" \
      sh -c "dpkg-query -W -f='\${Conffiles}' murvendi | grep -q '^ /etc/logrotate.d/murvendi '"
    sed -i "s|/var/log/murvendi/MURVENDI.LOG|$work/logs/MURVENDI.LOG|" /etc/logrotate.d/murvendi
    status=0
    logrotate -f -s "$work/logrotate.state" /etc/logrotate.d/murvendi >"$work/logrotate.txt" 2>&1 || status=$?
    [ "$status" = 0 ] || cat "$work/logrotate.txt" >&2
    check "logrotate accepts the rule and rotates the run log" test "$status" = 0 -a -s "$work/logs/MURVENDI.LOG.1"
    status=0
    (cd / && as_user murvendi) >"$work/night-rotated.txt" 2>&1 || status=$?
    check "the night after the rotation exits 0" test "$status" = 0
    # Exactly one: an unrotated log would still hold the earlier nights' ends.
    check "the night after the rotation starts a new run log, the board user's" \
      test "$(grep -c '^\.\.\.done\.' "$work/logs/MURVENDI.LOG")" = 1 -a "$(stat -c %U "$work/logs/MURVENDI.LOG")" = "$user"
    status=0
    logrotate -f -s "$work/logrotate.state" /etc/logrotate.d/murvendi >>"$work/logrotate.txt" 2>&1 || status=$?
    check "a second rotation compresses the older log, which keeps its owner" \
      test "$status" = 0 -a -s "$work/logs/MURVENDI.LOG.2.gz" -a "$(stat -c %U "$work/logs/MURVENDI.LOG.2.gz")" = "$user"
  else
    echo "=== logrotate is not installed: the rule is not checked"
  fi

  if command -v systemd-analyze >/dev/null 2>&1; then
    echo "=== the systemd units, as installed and with the board's drop-in"
    local unit=/lib/systemd/system/murvendi-nightly
    check "the service and the timer are installed" test -f "$unit.service" -a -f "$unit.timer"
    check "the timer is not enabled" test ! -e /etc/systemd/system/timers.target.wants/murvendi-nightly.timer
    mkdir -p /etc/systemd/system/murvendi-nightly.service.d
    printf '[Service]\nUser=%s\nGroup=%s\n' "$user" "$user" >/etc/systemd/system/murvendi-nightly.service.d/override.conf
    status=0
    systemd-analyze verify "$unit.service" "$unit.timer" >"$work/verify.txt" 2>&1 || status=$?
    [ "$status" = 0 ] || cat "$work/verify.txt" >&2
    check "systemd-analyze verify passes" test "$status" = 0
    check "the service allows a start of 30 minutes" grep -qx 'TimeoutStartSec=30min' "$unit.service"
    check "the timer makes up no missed night" sh -c "! grep -q '^Persistent=' '$unit.timer'"
    # What "systemctl enable" leaves, for the purge to remove.
    mkdir -p /etc/systemd/system/timers.target.wants
    ln -sf "$unit.timer" /etc/systemd/system/timers.target.wants/murvendi-nightly.timer
  else
    echo "=== systemd-analyze is not installed: the units are not checked"
  fi

  echo "=== reinstall: the operator's configuration stays"
  dpkg -i "$deb" >"$work/dpkg-i2.log" 2>&1 || { cat "$work/dpkg-i2.log" >&2; exit 1; }
  check "QXPATH survives a reinstall" grep -q "^QXPATH=$work/game " /etc/murvendi/murvendi.cfg
  check "the wrapper's options survive a reinstall" grep -qF -- "--game $work/game" /etc/default/murvendi-nightly
  check "the second game's link survives a reinstall" test -L /usr/lib/murvendi/murvendi.g2

  echo "=== remove: the programs and units go, the configuration stays"
  dpkg -r murvendi >"$work/dpkg-r.log" 2>&1 || { cat "$work/dpkg-r.log" >&2; exit 1; }
  check "remove takes the programs, the wrapper and the units" \
    test ! -e /usr/lib/murvendi/murvendi -a ! -e /usr/bin/murvendi-nightly -a ! -e /lib/systemd/system/murvendi-nightly.timer
  check "remove keeps the configuration" test -f /etc/murvendi/murvendi.cfg -a -f /etc/logrotate.d/murvendi

  echo "=== purge"
  dpkg --purge murvendi >"$work/dpkg-purge.log" 2>&1 || { cat "$work/dpkg-purge.log" >&2; exit 1; }
  installed=0
  local left=() f
  while read -r f; do
    # Directories the package shares with the system stay (/lib is one, or
    # a link to /usr/lib).
    if [ -d "$f" ]; then
      case $f in /etc/murvendi|/usr/lib/murvendi|/usr/share/doc/murvendi*) left+=("$f") ;; esac
    elif [ -e "$f" ] || [ -L "$f" ]; then
      left+=("$f")
    fi
  done <"$work/files.txt"
  for f in /etc/murvendi /usr/lib/murvendi /etc/default/murvendi-nightly /etc/logrotate.d/murvendi \
    /etc/systemd/system/murvendi-nightly.service.d /etc/systemd/system/timers.target.wants/murvendi-nightly.timer \
    /var/lib/systemd/deb-systemd-helper-enabled/murvendi-nightly.timer.dsh-also; do
    if [ -e "$f" ] || [ -L "$f" ]; then left+=("$f"); fi
  done
  [ ${#left[@]} -eq 0 ] || printf '    left: %s\n' "${left[@]}" >&2
  check "purge removes every file of the package, its configuration, the drop-in and the timer's link" \
    test ${#left[@]} -eq 0
  check "purge keeps the run logs" contains "$work/logs/MURVENDI.LOG.1" "...done."
  check "purge keeps the backups and the status file" \
    test "$(backups_now | wc -l)" -ge 1 -a -s "$status_file"
  check "purge keeps the game" test -f "$work/game/QXCFIG.DAT" -a -f "$work/game2/QXCFIG.DAT"

  finish
}

# --- an arm package under qemu-user ----------------------------------------------
# Its programs, extracted from the .deb, run on this machine through qemu-user
# with the architecture's libraries: a sample game, a night, last-night.
arm_test() {
  local arch=$1 deb=${2:-} qemu
  case $arch in
    arm64) qemu=qemu-aarch64 ;;
    armhf) qemu=qemu-arm ;;
  esac
  [ -n "$deb" ] || deb=out/murvendi_${version}_$arch.deb
  [ -f "$deb" ] || { echo "package-test: no $deb; build it with scripts/package.sh $arch" >&2; exit 1; }
  # The architecture's own libraries where its programs look for them
  # (multiarch), so that qemu runs them without -L: a -L prefix would also
  # stand in for /, and the game's case-insensitive lookup lists / itself.
  prereqs --no-tests qemu-user file
  prereqs --no-tests --arch "$arch" "libc6:$arch" "libstdc++6:$arch" "zlib1g:$arch"

  work=$(mktemp -d /tmp/murvendi-$arch-test.XXXXXX)
  cleanup() { rm -rf "$work"; }
  trap cleanup EXIT
  local root=$work/root status
  dpkg-deb -x "$deb" "$root"
  run() { "$qemu" "$@"; }

  echo "=== $deb: its programs under $qemu"
  check "the package is for $arch" test "$(dpkg-deb -f "$deb" Architecture)" = "$arch"
  local exe
  for exe in usr/lib/murvendi/murvendi usr/bin/murvendi-tool; do
    check "$exe is an $arch program" sh -c "file -L '$root/$exe' | grep -q '$(case $arch in arm64) echo aarch64 ;; armhf) echo 'ARM, EABI5' ;; esac)'"
  done
  # The configuration beside the program, as the package's link makes it;
  # here a file of its own, since /etc/murvendi is this machine's.
  rm "$root/usr/lib/murvendi/murvendi.cfg"
  sed -e "s|^QXPATH=[^;]*|QXPATH=$work/game |" -e "s|^LOGPATH=[^;]*|LOGPATH=$work/logs |" \
    "$root/etc/murvendi/murvendi.cfg" >"$root/usr/lib/murvendi/murvendi.cfg"
  mkdir -p "$work/logs"
  status=0
  run "$root/usr/bin/murvendi-tool" sample "$work/game" >"$work/sample.txt" 2>&1 || status=$?
  check "murvendi-tool sample exits 0" test "$status" = 0
  status=0
  run "$root/usr/lib/murvendi/murvendi" '!' >"$work/night.txt" 2>&1 || status=$?
  [ "$status" = 0 ] || cat "$work/night.txt" >&2
  check "murvendi ! exits 0" test "$status" = 0
  check "the night's banner names the package's version, v$version" \
    sh -c "head -n 1 '$work/night.txt' | grep -qF 'MURVENDI v$version '"
  check "the run log ends the night with ...done." contains "$work/logs/MURVENDI.LOG" "...done."
  status=0
  run "$root/usr/bin/murvendi-tool" last-night "$work/logs" >"$work/last-night.txt" 2>&1 || status=$?
  check "murvendi-tool last-night reads the night as finished" \
    sh -c "test $status = 0 && grep -q 'finished: *yes' '$work/last-night.txt'"
  check "murvendi --version names the package's version" \
    sh -c "'$qemu' '$root/usr/lib/murvendi/murvendi' --version | grep -qF '$version'"
  # The same nights from the package's programs and from this machine's
  # amd64 build, at the same fixed clocks: byte for byte alike.
  mkdir -p "$work/programs"
  cp "$root/usr/lib/murvendi/murvendi" "$root/usr/bin/murvendi-tool" "$work/programs/"
  check "the package's nights, consoles and tools are byte for byte amd64's" \
    scripts/cross-night.sh "$arch" "$work/programs"

  finish
}

# --- the Windows zip ----------------------------------------------------------------
root_dir=$(pwd)
# Every line ends with CR LF; a file with none fails too.
crlf_only() { [ -s "$1" ] && ! LC_ALL=C grep -q -e $'[^\r]$' -e '^$' "$1" && [ "$(tail -c 1 "$1" | od -An -tx1 | tr -d ' ')" = 0a ]; }
ascii_only() { ! LC_ALL=C grep -q $'[^\t\r -~]' "$1"; }
at_most_columns() { [ "$(tr -d '\r' <"$2" | wc -L)" -le "$1" ]; }
windows_test() {
  local zip=${1:-out/murvendi-$version-windows-x64.zip}
  [ -f "$zip" ] || { echo "package-test: no $zip; build it with scripts/package.sh windows" >&2; exit 1; }
  zip=$(cd "$(dirname "$zip")" && pwd)/$(basename "$zip")
  prereqs --no-tests wine64 wine unzip libxml2-utils g++-mingw-w64-x86-64-posix
  local started=$SECONDS

  work=$(mktemp -d /tmp/murvendi-zip-test.XXXXXX)
  # shellcheck source=scripts/wine-prefix.sh
  . scripts/wine-prefix.sh
  cleanup() {
    wine_prefix_stop
    if [ -n "${MURVENDI_KEEP_WORK:-}" ]; then
      echo "package-test: kept $work"
    else
      rm -rf "$work"
    fi
  }
  trap cleanup EXIT
  wine_prefix_start "$work/wineprefix"

  # Unpacked below a folder with a blank in its name, as operators' folders
  # often are: NIGHTLY.BAT and its backups must cope with it.
  echo "=== unpack $zip"
  local top="$work/Board Doors"
  mkdir -p "$top"
  (cd "$top" && unzip -q "$zip")
  local dir=$top/MURVENDI f
  local files=(murvendi.exe murvendi-tool.exe MURVENDI.CFG NIGHTLY.BAT NIGHTLY.XML README.TXT GUIDE.HTML
    MAN-MURVENDI.TXT MAN-MURVENDI-TOOL.TXT)
  for f in "${files[@]}"; do
    check "the zip holds MURVENDI/$f" test -f "$dir/$f"
  done
  for f in "$root_dir"/docs/*.svg; do
    check "the zip holds the chart MURVENDI/$(basename "$f"), as docs/ has it" cmp -s "$f" "$dir/$(basename "$f")"
  done

  echo "=== the texts"
  for f in README.TXT GUIDE.HTML MURVENDI.CFG NIGHTLY.BAT MAN-MURVENDI.TXT MAN-MURVENDI-TOOL.TXT; do
    check "every line of $f ends with CR LF" crlf_only "$dir/$f"
  done
  for f in README.TXT MAN-MURVENDI.TXT MAN-MURVENDI-TOOL.TXT; do
    check "$f is at most 80 columns wide" at_most_columns 80 "$dir/$f"
    check "$f is plain ASCII, without overstrikes" ascii_only "$dir/$f"
  done
  check "MURVENDI.CFG has every setting" test "$(grep -c '^[A-Z]*=' "$dir/MURVENDI.CFG")" = 36
  local missing=()
  for f in "$dir"/*; do
    contains "$dir/README.TXT" "$(basename "$f")" || missing+=("$(basename "$f")")
  done
  [ ${#missing[@]} -eq 0 ] || printf '    not named: %s\n' "${missing[@]}" >&2
  check "README.TXT names every file of the zip" test ${#missing[@]} -eq 0
  check "README.TXT has the five steps to a first night" \
    sh -c "tr -d '\r' <'$dir/README.TXT' | grep -c '^[1-5]\. ' | grep -qx 5"
  check "README.TXT points to GUIDE.HTML" contains "$dir/README.TXT" "GUIDE.HTML"
  check "README.TXT is not the developers' README" sh -c "! grep -q 'scripts/' '$dir/README.TXT'"
  check "MAN-MURVENDI-TOOL.TXT is the manual page" contains "$dir/MAN-MURVENDI-TOOL.TXT" "murvendi-tool - "

  echo "=== GUIDE.HTML"
  local guide=$dir/GUIDE.HTML
  check "GUIDE.HTML has the guide's tables as HTML tables (14 or more)" \
    test "$(grep -c '<table>' "$guide")" -ge 14
  check "GUIDE.HTML has no Markdown table left" sh -c "! grep -q '^|.*|\r\?$' '$guide'"
  check "GUIDE.HTML has no raw HTML dropped" sh -c "! grep -q 'raw HTML omitted' '$guide'"
  local anchors=() a
  while read -r a; do
    grep -q "id=\"$a\"" "$guide" || anchors+=("$a")
  done < <(grep -o 'href="#[^"]*"' "$guide" | sed -e 's/^href="#//' -e 's/"$//' | sort -u)
  [ ${#anchors[@]} -eq 0 ] || printf '    no heading for: #%s\n' "${anchors[@]}" >&2
  check "every link inside GUIDE.HTML leads to a heading" test ${#anchors[@]} -eq 0
  check "GUIDE.HTML has the Windows scheduling sections" \
    sh -c "grep -q 'id=\"windows-the-boards-nightly-event\"' '$guide' && grep -q 'id=\"windows-the-task-scheduler\"' '$guide'"
  local images=0 src
  while read -r src; do
    images=$((images + 1))
    check "GUIDE.HTML's picture $src is beside it" test -f "$dir/$src"
  done < <(grep -o '<img src="[^"]*"' "$guide" | sed -e 's/^<img src="//' -e 's/"$//')
  check "GUIDE.HTML shows pictures" test "$images" -ge 1

  echo "=== NIGHTLY.XML, the Task Scheduler task"
  local xsd=$root_dir/packaging/windows/task-scheduler.xsd
  check "NIGHTLY.XML is UTF-16 with a byte order mark" test "$(head -c 2 "$dir/NIGHTLY.XML" | od -An -tx1 | tr -d ' ')" = fffe
  check "NIGHTLY.XML follows the Task Scheduler's schema" \
    sh -c "xmllint --noout --schema '$xsd' '$dir/NIGHTLY.XML' 2>/dev/null"
  # The check can fail: the same task with its trigger's elements out of
  # order, as schtasks would refuse it, does not pass.
  iconv -f UTF-16 -t UTF-8 "$dir/NIGHTLY.XML" | tr -d '\r' | sed -e 's/encoding="UTF-16"/encoding="UTF-8"/' |
    awk '/<StartBoundary>/ { held = $0; next } /<\/ScheduleByDay>/ { print; print held; next } { print }' \
    >"$work/task-misordered.xml"
  check "a task with its trigger out of order fails the schema" \
    sh -c "! xmllint --noout --schema '$xsd' '$work/task-misordered.xml' 2>/dev/null"
  check "NIGHTLY.XML starts C:\\DOORS\\MURVENDI\\NIGHTLY.BAT, the README's folder" \
    sh -c "iconv -f UTF-16 -t UTF-8 '$dir/NIGHTLY.XML' | grep -qF '<Command>C:\\DOORS\\MURVENDI\\NIGHTLY.BAT</Command>'"

  windows_nights "$dir"
  echo "package-test: the Windows zip's test took $((SECONDS - started)) s"
  finish
}

# NIGHTLY.BAT under wine: its backups, their pruning, the game folder from
# the configuration, and what it says after a failure.
windows_nights() {
  local dir=$1
  local bat status night_no=0
  bat=$(winepath -w "$dir/NIGHTLY.BAT")
  # QXPATH holds no blanks (the configuration removes them).
  wine "$dir/murvendi-tool.exe" sample "$(winepath -w "$work/game")" >/dev/null 2>&1
  wine "$dir/murvendi-tool.exe" sample "$(winepath -w "$work/game2")" --seed 2 >/dev/null 2>&1
  mkdir -p "$work/logs"
  set_config() {  # set_config GAMEDIR [FILE]: QXPATH and LOGPATH of MURVENDI.CFG or FILE
    local g l file=${2:-$dir/MURVENDI.CFG}
    g=$(winepath -w "$1")
    l=$(winepath -w "$work/logs")
    # Backslashes doubled for sed's replacement text.
    sed -i -e "s|^QXPATH=[^;]*|QXPATH=${g//\\/\\\\} |" -e "s|^LOGPATH=[^;]*|LOGPATH=${l//\\/\\\\} |" "$file"
  }
  set_keep() { sed -i -e "s|^SET \"KEEP=[^\"]*\"|SET \"KEEP=$1\"|" "$dir/NIGHTLY.BAT"; }
  # nightly ARGS...: one run of NIGHTLY.BAT; its console in $work/nightN.txt,
  # its exit code in $status.
  nightly() {
    night_no=$((night_no + 1))
    status=0
    (cd "$work" && wine cmd /c "$bat" "$@") >"$work/night$night_no.txt" 2>&1 || status=$?
  }
  console() { contains "$work/night$night_no.txt" "$1"; }
  # The game's backups as NIGHTLY.BAT names them, oldest first.
  backups() { find "$dir/BACKUP" -mindepth 1 -maxdepth 1 -type d -name "$1-*" -printf '%f\n' 2>/dev/null |
    grep -E "^$1-[0-9]{8}-[0-9]{6}\$" | LC_ALL=C sort; }
  count() { backups "$1" | wc -l; }
  nights_done() { grep -c '^\.\.\.done\.' "$work/logs/MURVENDI.LOG" 2>/dev/null || true; }
  local status_file=$dir/STATUS.TXT
  check "NIGHTLY.BAT has no game folder of its own to set" sh -c "! grep -qiE '^SET \"?(GAME|QXPATH)=[^\"]' '$dir/NIGHTLY.BAT'"

  set_config "$work/game"
  set_keep 2
  # Folders beside the backups that are not this game's backups stay.
  mkdir -p "$dir/BACKUP/game-notes" "$dir/BACKUP/other-20200101-000000"
  cp -r "$work/game" "$work/game-before"

  echo "=== NIGHTLY.BAT ! under wine, three nights with KEEP=2"
  local first second third
  nightly '!'
  check "night 1: NIGHTLY.BAT exits 0" test "$status" = 0
  check "night 1: one dated backup of the game" test "$(count game)" = 1
  first=$(backups game | tail -n 1)
  check "night 1: the backup is the game as it was before the night" diff -r "$work/game-before" "$dir/BACKUP/$first"
  check "night 1: the run log ends the night with ...done." test "$(nights_done)" = 1
  check "night 1: STATUS.TXT says exit 0" last_line_matches "$status_file" " exit 0: the night ran to its end$"
  sleep 1
  nightly '!'
  check "night 2: NIGHTLY.BAT exits 0" test "$status" = 0
  second=$(backups game | tail -n 1)
  check "night 2: two backups" test "$(count game)" = 2
  sleep 1
  nightly '!'
  check "night 3: NIGHTLY.BAT exits 0" test "$status" = 0
  third=$(backups game | tail -n 1)
  check "night 3: KEEP=2 leaves two backups" test "$(count game)" = 2
  check "night 3: the oldest backup was pruned, the two newest stay" \
    test "$(backups game | tr '\n' ' ')" = "$second $third " -a ! -e "$dir/BACKUP/$first"
  check "night 3: the console names the pruned backup" console "pruned: "
  check "night 3: other folders beside the backups stay" \
    test -d "$dir/BACKUP/game-notes" -a -d "$dir/BACKUP/other-20200101-000000"
  check "three nights ran" test "$(nights_done)" = 3

  echo "=== a backup while a night holds the game: it waits, gives up, prunes nothing"
  # A stand-in for a night: it holds the game's lock as a night does (the
  # two bytes of QXCFIG.DAT, far beyond its end, that the programs lock:
  # the game's and the night's), exclusively, until told to go.
  x86_64-w64-mingw32-gcc-posix -municode -O2 -o "$work/hold-game.exe" -x c - <<'C'
#include <windows.h>
#include <stdio.h>
int wmain(int argc, wchar_t** argv) {
  if (argc != 3) return 2;
  HANDLE h = CreateFileW(argv[1], GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
  OVERLAPPED ov = {0};
  ov.OffsetHigh = 0x40000000u;
  if (h == INVALID_HANDLE_VALUE || !LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 2, 0, &ov))
    return 1;
  printf("held\n");
  fflush(stdout);
  for (int i = 0; i < 600 && GetFileAttributesW(argv[2]) == INVALID_FILE_ATTRIBUTES; i++) Sleep(100);
  return 0;
}
C
  local holder
  wine "$work/hold-game.exe" "$(winepath -w "$work/game/QXCFIG.DAT")" "$(winepath -w "$work/release")" \
    >"$work/hold.txt" 2>&1 &
  holder=$!
  local tries=0
  while ! grep -q held "$work/hold.txt" 2>/dev/null && [ "$tries" -lt 100 ]; do sleep 0.1; tries=$((tries + 1)); done
  check "the stand-in night holds the game" grep -q held "$work/hold.txt"
  set_keep 1
  local before=$SECONDS
  nightly '!'
  local waited=$((SECONDS - before))
  touch "$work/release"
  wait "$holder" || true
  rm -f "$work/release"
  check "a held game: the backup waited for the night (${waited} s)" test "$waited" -ge 4
  check "a held game: the console says another run holds the game" console "Another run holds the game"
  check "a held game: NIGHTLY.BAT exits 73" test "$status" = 73
  check "a held game: both backups stay, though KEEP is 1" \
    test "$(backups game | tr '\n' ' ')" = "$second $third "
  check "a held game: nothing half made is left" test "$(find "$dir/BACKUP" -mindepth 1 -maxdepth 1 | wc -l)" = 4
  check "a held game: MURVENDI did not run" test "$(nights_done)" = 3
  check "a held game: STATUS.TXT says exit 73" last_line_matches "$status_file" " exit 73: the backup of .* failed; MURVENDI did not run$"
  sleep 1
  nightly '!'
  check "the next night: NIGHTLY.BAT exits 0" test "$status" = 0
  check "the next night: KEEP=1 now leaves its own backup only" \
    test "$(count game)" = 1 -a "$(backups game)" != "$third"

  echo "=== KEEP=0: refused, nothing done"
  set_keep 0
  nightly '!'
  check "KEEP=0: NIGHTLY.BAT exits 64" test "$status" = 64
  check "KEEP=0: no backup made or removed, no night" test "$(count game)" = 1 -a "$(nights_done)" = 4
  nightly .abcd '!'
  check "an argument murvendi refuses (.abcd): NIGHTLY.BAT exits 64" test "$status" = 64
  check "an argument murvendi refuses: no backup, no night" test "$(count game)" = 1 -a "$(nights_done)" = 4
  set_keep 2

  echo "=== the game folder comes from the configuration"
  set_config "$work/game2"
  rm -rf "$work/game-before" "$work/game2-before"
  cp -r "$work/game" "$work/game-before"
  cp -r "$work/game2" "$work/game2-before"
  sleep 1
  nightly '!'
  check "QXPATH=game2: NIGHTLY.BAT exits 0" test "$status" = 0
  check "QXPATH=game2: the backup is game2's" test "$(count game2)" = 1 -a "$(count game)" = 1
  check "QXPATH=game2: the night changed game2" sh -c "! diff -rq '$work/game2-before' '$work/game2' >/dev/null"
  check "QXPATH=game2: the night left the first game alone" diff -rq "$work/game-before" "$work/game"
  printf 'THISISNOSETTING\r\n' >>"$dir/MURVENDI.CFG"
  nightly '!'
  check "a configuration with a wrong line: NIGHTLY.BAT exits 78" test "$status" = 78
  check "a configuration with a wrong line: no backup, no night" \
    test "$(count game2)" = 1 -a "$(nights_done)" = 5
  check "a configuration with a wrong line: STATUS.TXT says exit 78" last_line_matches "$status_file" " exit 78: "
  sed -i '/^THISISNOSETTING/d' "$dir/MURVENDI.CFG"
  # .G2: MURVENDI reads MURVENDI.G2, and so does the question for the game.
  cp "$dir/MURVENDI.CFG" "$dir/MURVENDI.G2"
  set_config "$work/game"
  rm -rf "$work/game-before" "$work/game2-before"
  cp -r "$work/game" "$work/game-before"
  cp -r "$work/game2" "$work/game2-before"
  local game2_backups
  game2_backups=$(count game2)
  sleep 1
  nightly .g2 '!'
  check "NIGHTLY.BAT .G2 !: exits 0" test "$status" = 0
  check "NIGHTLY.BAT .G2 !: the backup is that of MURVENDI.G2's game" \
    test "$(count game2)" = $((game2_backups + 1)) -a "$(count game)" = 1
  check "NIGHTLY.BAT .G2 !: the night changed MURVENDI.G2's game only" \
    sh -c "! diff -rq '$work/game2-before' '$work/game2' >/dev/null && diff -rq '$work/game-before' '$work/game'"
  set_config "$work/game2"

  echo "=== a status file that cannot be written"
  sed -i -e 's|^SET "STATUS=.*|SET "STATUS=%~dp0NO-SUCH-FOLDER\\STATUS.TXT"\r|' "$dir/NIGHTLY.BAT"
  sleep 1
  nightly '!'
  check "an unwritable status file after a complete night: NIGHTLY.BAT exits 74" test "$status" = 74
  check "an unwritable status file: the console says so" console "cannot append to the status file"
  sed -i -e 's|^SET "STATUS=.*|SET "STATUS=%~dp0STATUS.TXT"\r|' "$dir/NIGHTLY.BAT"
  check "the status file is set back" grep -q '^SET "STATUS=%~dp0STATUS.TXT"' "$dir/NIGHTLY.BAT"

  echo "=== after a failure: MURVENDI's own code, and the advice"
  # Wine keeps a file's read-only attribute as its Unix write bits, and
  # honours it for root too: chmod is attrib +r without another wine start.
  chmod a-w "$work/game2/QXSECT.DAT"
  sleep 1
  nightly '!'
  chmod u+w "$work/game2/QXSECT.DAT"
  check "a read-only game file: NIGHTLY.BAT exits 5, MURVENDI's code" test "$status" = 5
  check "a read-only game file: STATUS.TXT says exit 5 and that the game is unchanged" \
    last_line_matches "$status_file" " exit 5: access denied; the night stopped early and changed nothing of the game"
  check "a read-only game file: the console says the game is as it was" console "the game is as it"
  nightly 99999
  check "a bad argument: NIGHTLY.BAT exits 1, MURVENDI's code" test "$status" = 1
  check "a bad argument: STATUS.TXT says exit 1" last_line_matches "$status_file" " exit 1: MURVENDI stopped on its own"
  check "a bad argument: the game is as it was, says the console" console "the game is as it"
  # A journal waiting in the game folder: the advice is to run again, which
  # completes the night, and never to restore a backup over it.
  printf 'a journal waiting to be completed' >"$work/game2/MURVENDI.JNL"
  sleep 1
  nightly 99999
  check "a waiting journal: NIGHTLY.BAT exits 1" test "$status" = 1
  check "a waiting journal: the backup holds MURVENDI.JNL" test -f "$dir/BACKUP/$(backups game2 | tail -n 1)/MURVENDI.JNL"
  check "a waiting journal: the console says to run MURVENDI again" console "Run MURVENDI again before the game opens"
  check "a waiting journal: STATUS.TXT says to run MURVENDI again" \
    last_line_matches "$status_file" " exit 1: .*MURVENDI.JNL waits in the game folder: run MURVENDI again before the game opens"
  check "a waiting journal: the console does not say the game is as it was" sh -c "! tr -d '\r' <'$work/night$night_no.txt' | grep -q 'the game is as it'"
  rm -f "$work/game2/MURVENDI.JNL"
}

case "${1:-}" in
  windows) shift; windows_test "$@" ;;
  arm64|armhf) arch=$1; shift; arm_test "$arch" "$@" ;;
  -h|--help) awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0" ;;
  *) deb_test "$@" ;;
esac
