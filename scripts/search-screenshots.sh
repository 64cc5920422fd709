#!/usr/bin/env bash
# Pictures of the search bar (closed, recent queries, results of one word and of two words) and
# of the search screen, in both themes and both languages, under a virtual X server:
# scripts/search-screenshots.sh OUT_DIR.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "$1" && cd "$1" && pwd)
"$root/scripts/build.sh" --target tst_search_screens >/dev/null
SHOT_DIR="$out" xvfb-run -a -s '-screen 0 1600x1000x24' \
  "$root/build/tests/search/tst_search_screens" -input "$root/tests/search/shots/tst_search_shots.qml" \
  2>&1 | grep -E "^(FAIL|Totals)" || true
ls "$out"/search-*.png
