#!/usr/bin/env bash
# Pictures of the tags tab, the cards of a tag (with its sort menu) and the trash at 400 and
# 1400 px, in both themes and both languages, under a virtual X server:
# scripts/project-screenshots.sh OUT_DIR.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "$1" && cd "$1" && pwd)
"$root/scripts/build.sh" --target tst_project_screens >/dev/null
SHOT_DIR="$out" xvfb-run -a -s '-screen 0 1600x1000x24' \
  "$root/build/tests/project/tst_project_screens" -input "$root/tests/project/shots/tst_project_shots.qml" \
  2>&1 | grep -E "^(FAIL|Totals)" || true
ls "$out"/*.png
