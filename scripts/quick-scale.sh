#!/usr/bin/env bash
# Runs one feature's scale timings (a Qt Quick test file under tests/FEATURE/shots/) on a large
# collection in a real window under a virtual X server, with the Release build (build-release/):
# scripts/quick-scale.sh FEATURE TARGET TEST DB [FUNCTION...], e.g. browse tst_browse_screens
# tst_browse_scale DB; FUNCTION (e.g. ProjectScale::test_largeProject) runs only those.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
feature=$1
target=$2
test=$3
db=$(cd "$(dirname "$4")" && pwd)/$(basename "$4")
build=$root/build-release
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" --target "$target" >/dev/null
SCALE_DB="$db" xvfb-run -a -s '-screen 0 1600x1000x24' \
  "$build/tests/$feature/$target" -input "$root/tests/$feature/shots/$test.qml" "${@:5}" \
  2>&1 | grep -E "SCALE|^FAIL|Totals" | sed 's/^QDEBUG : [^ ]* qml: //'
