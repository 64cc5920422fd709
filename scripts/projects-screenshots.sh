#!/usr/bin/env bash
# Pictures of the projects tab, the "Add to project" dialog and a folder screen with a drag in
# progress, in both themes and both languages, under a virtual X server:
# scripts/projects-screenshots.sh OUT_DIR.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "$1" && cd "$1" && pwd)
"$root/scripts/build.sh" --target tst_project_screens >/dev/null
SHOT_DIR="$out" xvfb-run -a -s '-screen 0 1600x1000x24' \
  "$root/build/tests/project/tst_project_screens" -input "$root/tests/project/shots/tst_projects_shots.qml" \
  2>&1 | grep -E "^(FAIL|Totals)" || true
ls "$out"/*.png
