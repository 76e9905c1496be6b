#!/usr/bin/env bash
# Draws the guide's two pictures again, the same every time: a year of the
# sample game simulated with --seed 7 (docs/simulation-chart.svg), and the
# run log of 60 nights of murvendi on the sample game (docs/history-chart.svg).
# The clock of each night is frozen with faketime, so the dates and the
# nights' seeds do not depend on when the script runs.
# Usage: scripts/doc-charts.sh [--look]
#   --look  also render both charts to PNG with rsvg-convert (librsvg2-bin)
#           and headless Chromium, where installed, into out/doc-charts, to
#           look at
set -euo pipefail
source "$(dirname "$0")/common.sh"
look=0
[ "${1:-}" = --look ] && look=1
prereqs faketime
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs" --target murvendi murvendi-tool >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/logs"
cp build/murvendi "$work/bin/murvendi"
build/tools/murvendi-tool sample "$work/game" --seed 1 >/dev/null
sed -e "s|^QXPATH=.*|QXPATH=$work/game|" -e "s|^LOGPATH=.*|LOGPATH=$work/logs|" sample/murvendi.cfg \
  > "$work/bin/murvendi.cfg"

# A year on a scratch copy; the game itself stays as written.
faketime -f '2026-12-22 05:03:57' build/tools/murvendi-tool simulate "$work/game" --days 365 \
  --config "$work/bin/murvendi.cfg" --seed 7 --svg "$root/docs/simulation-chart.svg" >/dev/null

# 60 nights at 04:30 from 1 November, the first with the announcement; on
# 12 December the race's ships cannot be written, and that night stops.
for n in $(seq 0 59); do
  day=$(date -u -d "2026-11-01 + $n days" +%F)
  args=()
  [ "$n" = 0 ] && args=(+)
  [ "$day" = 2026-12-12 ] && chmod a-w "$work/game/MURVENDI.DAT"
  faketime -f "$day 04:30:00" "$work/bin/murvendi" "${args[@]}" >/dev/null 2>&1 || true
  chmod u+w "$work/game/MURVENDI.DAT"
done
(cd "$work" && "$root/build/tools/murvendi-tool" history logs/MURVENDI.LOG --svg "$root/docs/history-chart.svg") \
  | tail -n 1

if [ "$look" = 1 ]; then
  mkdir -p out/doc-charts
  for chart in simulation-chart history-chart; do
    if command -v rsvg-convert >/dev/null; then
      rsvg-convert "docs/$chart.svg" -o "out/doc-charts/$chart-rsvg.png"
    fi
    if command -v chromium >/dev/null; then
      height=$(grep -o -m1 'height="[0-9.]*"' "docs/$chart.svg" | tr -dc '0-9.' | cut -d. -f1)
      chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --window-size="1200,$height" \
        --screenshot="$root/out/doc-charts/$chart-chromium.png" "file://$root/docs/$chart.svg" >/dev/null 2>&1
    fi
  done
  echo "Rendered into out/doc-charts/"
fi
