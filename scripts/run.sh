#!/usr/bin/env bash
# Builds Cardloom and starts it; arguments go to the app (e.g. --data-dir DIR).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${CARDLOOM_BUILD_DIR:-$root/build}
"$root/scripts/build.sh" --target cardloom
exec "$build/app/cardloom" "$@"
