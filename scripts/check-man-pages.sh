#!/usr/bin/env bash
# Checks the manual pages in docs/man against the programs (run by ctest):
#   - every command that "murvendi-tool help" lists has a section in
#     murvendi-tool(1), and every option of its --help is in the page;
#   - both pages carry the project's version;
#   - groff formats both without a warning (where groff is installed).
# Usage: scripts/check-man-pages.sh [--emulator CMD] MURVENDI-TOOL VERSION
#   --emulator CMD  run a cross-built tool under CMD (qemu-aarch64, say)
set -euo pipefail
emulator=()
if [ "${1:-}" = --emulator ]; then
  read -r -a emulator <<<"$2"
  shift 2
fi
tool=$1
version=$2
run_tool() { "${emulator[@]}" "$tool" "$@"; }
man_dir="$(cd "$(dirname "$0")/.." && pwd)/docs/man"
page=$man_dir/murvendi-tool.1

problems=0
problem() { echo "check-man-pages: $*" >&2; problems=$((problems + 1)); }

# The commands: the indented words under "Commands:" up to the blank line.
commands=$(run_tool help | sed -n '/^Commands:/,/^$/p' | sed -n 's/^  \([a-z][a-z-]*\) .*/\1/p')
[ -n "$commands" ] || problem "no commands found in '$tool help'"

for command in $commands; do
  grep -q "^\.SS \"$command\b" "$page" || problem "murvendi-tool.1 has no '.SS \"$command ...\"' section"
  [ "$command" = help ] && continue
  # A --help that fails would leave no options to look for and the page would pass unchecked.
  if ! help=$(run_tool "$command" --help); then
    problem "'$tool $command --help' failed"
    continue
  fi
  # grep -vx finds nothing for a command whose only option is --help; that is not a fault.
  options=$(printf '%s\n' "$help" | grep -o -- '--[a-z][a-z-]*' | sort -u | grep -vx -- '--help' || true)
  for option in $options; do
    # In roff a dash is written \-.
    grep -qF -- "${option//-/\\-}" "$page" || problem "murvendi-tool.1 does not mention $option of '$command'"
  done
done

for p in "$man_dir"/*.1; do
  grep -q "^\.TH .*\"murvendi $version\"" "$p" || problem "$(basename "$p"): .TH does not name \"murvendi $version\""
  if command -v groff >/dev/null 2>&1; then
    # A groff that stops with an error may print nothing; its status tells.
    groff_status=0
    warnings=$(groff -man -ww -z -Tutf8 "$p" 2>&1) || groff_status=$?
    [ "$groff_status" -eq 0 ] || problem "$(basename "$p"): groff exited with status $groff_status"
    [ -z "$warnings" ] || problem "$(basename "$p"): groff warns: $warnings"
  fi
done

if [ "$problems" -gt 0 ]; then
  echo "check-man-pages: $problems problem(s) in docs/man" >&2
  exit 1
fi
echo "check-man-pages: docs/man covers every command and option of murvendi-tool"
