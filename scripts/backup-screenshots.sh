#!/usr/bin/env bash
# Pictures of the backup entries and dialogs (desktop and phone, both themes, both languages),
# in a real window under a virtual X server: scripts/backup-screenshots.sh OUT_DIR.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "$1" && cd "$1" && pwd)
"$root/scripts/build.sh" --target tst_backup_screens >/dev/null
SHOT_DIR="$out" xvfb-run -a -s '-screen 0 1600x1000x24' \
  "$root/build/tests/backup/tst_backup_screens" -input "$root/tests/backup/shots/tst_backup_shots.qml" \
  2>&1 | grep -E "^(FAIL|Totals)" -A2 || true
ls "$out"/backup-*.png
