#!/usr/bin/env bash
# Pictures of the settings drawer over the home page (and with a drop-down open), in both
# themes and both languages, under a virtual X server: scripts/settings-screenshots.sh OUT_DIR.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "$1" && cd "$1" && pwd)
"$root/scripts/build.sh" --target tst_settings_screens >/dev/null
# The app's own style, as the program sets it.
QT_QUICK_CONTROLS_STYLE=Material SHOT_DIR="$out" xvfb-run -a -s '-screen 0 1600x1000x24' \
  "$root/build/tests/settings/tst_settings_screens" \
  -input "$root/tests/settings/shots/tst_settings_shots.qml" 2>&1 | grep -E "^(FAIL|Totals)" || true
ls "$out"/settings-*.png
