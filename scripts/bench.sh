#!/usr/bin/env bash
# Builds the benchmarks in Release (build-release/) and runs every one of them.
# Usage: scripts/bench.sh [NAME...]   (default: every executable in bench/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build=$root/build-release
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for source in "$root"/bench/*.cpp; do
    names+=("$(basename "$source" .cpp)")
  done
fi
cmake --build "$build" --target "${names[@]}"
for name in "${names[@]}"; do
  echo "== $name"
  "$build/bench/$name"
done
