#!/usr/bin/env bash
# Configures and builds Cardloom into build/ (or $CARDLOOM_BUILD_DIR), installing what is missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build=${CARDLOOM_BUILD_DIR:-$root/build}
# Let ccache share objects between checkouts in different folders (e.g. CI's fresh clone).
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true
# Configuring every time is cheap and picks up subsystem folders that appeared since.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${CARDLOOM_BUILD_TYPE:-Debug}" >/dev/null
cmake --build "$build" "$@"
