#!/usr/bin/env bash
# Pictures of the edit screen (cursor outside and inside spans and formulas, the suggestions
# pop-up), in both themes, under a virtual X server: scripts/editor-screenshots.sh OUT_DIR.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "$1" && cd "$1" && pwd)
"$root/scripts/build.sh" --target tst_editor_screens >/dev/null
SHOT_DIR="$out" xvfb-run -a -s '-screen 0 1600x1000x24' \
  "$root/build/tests/editor/tst_editor_screens" -input "$root/tests/editor/shots/tst_editor_shots.qml" \
  2>&1 | grep -E "^(FAIL|Totals)" || true
ls "$out"/edit-*.png
