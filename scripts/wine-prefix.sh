# shellcheck shell=bash
# Sourced by the scripts that run the Windows build under wine:
#   . scripts/wine-prefix.sh
#   wine_prefix_start DIR   a wine prefix of our own in DIR, ready to run programs
#   wine_prefix_stop        ends its wine server (call it from an EXIT trap)
#
# The prefix is quiet, without a display, with the machine's own time zone
# (TZ unset), and without a debugger, so that a crashing program fails at
# once instead of ending with status 0 inside winedbg.

wine_prefix_start() {
  export WINEPREFIX=$1
  export WINEARCH=win64
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=;mshtml="
  unset DISPLAY TZ
  mkdir -p "$WINEPREFIX"
  local started=$SECONDS
  # A persistent server, and the prefix set up once with its output in a
  # file: its background processes would otherwise inherit a caller's output
  # pipe and keep it waiting.
  wineserver -p
  wineboot -i >"$WINEPREFIX/wineboot.log" 2>&1
  local aedebug='HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug'
  wine reg add "$aedebug" /v Debugger /t REG_SZ /d '' /f >"$WINEPREFIX/wine-reg.log" 2>&1
  wine reg add "$aedebug" /v Debugger /t REG_SZ /d '' /f /reg:32 >>"$WINEPREFIX/wine-reg.log" 2>&1
  echo "wine: prefix $WINEPREFIX ready in $((SECONDS - started)) s"
}

wine_prefix_stop() {
  [ -n "${WINEPREFIX:-}" ] || return 0
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
}
