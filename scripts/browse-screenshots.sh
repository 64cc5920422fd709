#!/usr/bin/env bash
# Pictures of the browsing screens (card view with its sidebar and menu, children view with its
# sort menu, card map, waterfall with full tiles and titles only) at 400 and 1400 px, in both
# themes and both languages, under a virtual X server: scripts/browse-screenshots.sh OUT_DIR.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "$1" && cd "$1" && pwd)
"$root/scripts/build.sh" --target tst_browse_screens >/dev/null
SHOT_DIR="$out" xvfb-run -a -s '-screen 0 1600x1000x24' \
  "$root/build/tests/browse/tst_browse_screens" -input "$root/tests/browse/shots/tst_browse_shots.qml" \
  2>&1 | grep -E "^(FAIL|Totals)" || true
ls "$out"/*.png
