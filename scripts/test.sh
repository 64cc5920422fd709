#!/usr/bin/env bash
# Builds Cardloom with every test and runs them all with CTest. Extra arguments go to ctest
# (e.g. -R store).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${CARDLOOM_BUILD_DIR:-$root/build}
"$root/scripts/build.sh"
cd "$build"
ctest --output-on-failure -j2 "$@"
