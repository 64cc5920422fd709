#!/usr/bin/env bash
# Fuzzes the card body parser and reading renderer with libFuzzer (clang, ASan, UBSan).
# Builds in build-fuzz/ and runs for the given number of seconds (default 60), seeded with
# tests/markup/corpus/. New inputs collect in build-fuzz/fuzz-corpus/; a failing input is
# written to build-fuzz/ as crash-* / timeout-*.
# Usage: scripts/fuzz.sh [SECONDS] [extra libFuzzer flags...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true

# The project's packages and, for fuzzing, clang with its sanitizer runtimes.
"$root/scripts/install-deps.sh" clang libclang-rt-14-dev

build=$root/build-fuzz
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCARDLOOM_FUZZ=ON >/dev/null
fi
cmake --build "$build" --target markup_fuzz

mkdir -p "$build/fuzz-corpus"
cd "$build"
exec ./tests/markup/markup_fuzz -max_total_time="$seconds" -timeout=10 -max_len=4096 \
  -dict="$root/tests/markup/fuzz/markup.dict" -print_final_stats=1 "$@" \
  "$build/fuzz-corpus" "$root/tests/markup/corpus"
