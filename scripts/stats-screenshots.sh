#!/usr/bin/env bash
# Pictures of the statistics screen (heat map with a tapped day, number cards, the growth chart,
# the weekly chart with its trackball) on a generated collection, in both themes and both
# languages, under a virtual X server: scripts/stats-screenshots.sh OUT_DIR.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "$1" && cd "$1" && pwd)
"$root/scripts/build.sh" --target tst_stats_screens >/dev/null
SHOT_DIR="$out" xvfb-run -a -s '-screen 0 1600x1000x24' \
  "$root/build/tests/stats/tst_stats_screens" -input "$root/tests/stats/shots/tst_stats_shots.qml" \
  2>&1 | grep -E "^(FAIL|Totals)" || true
ls "$out"/stats-*.png
