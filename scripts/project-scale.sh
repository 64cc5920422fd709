#!/usr/bin/env bash
# Times the tags tab and the trash on a large collection in a real window under a virtual X
# server: scripts/project-scale.sh DB (for example one made with `cardloom-cli generate --cards
# 100000`). Uses the Release build (build-release/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
db=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
build=$root/build-release
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" --target tst_project_screens >/dev/null
SCALE_DB="$db" xvfb-run -a -s '-screen 0 1600x1000x24' \
  "$build/tests/project/tst_project_screens" -input "$root/tests/project/shots/tst_project_scale.qml" \
  2>&1 | grep -E "SCALE|^FAIL|Totals" | sed 's/^QDEBUG : [^ ]* qml: //'
