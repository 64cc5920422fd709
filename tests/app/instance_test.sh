#!/usr/bin/env bash
# One running program per data folder, with the real binaries: a second start with a
# cardloom:// link hands it to the first and exits at once; the first opens the card. A start
# with a different data folder is a program of its own.
set -euo pipefail
app=$1
cli=$2
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export QT_QPA_PLATFORM=offscreen
fail() { echo "FAIL: $*"; for f in "$work"/*.out; do echo "--- $f"; cat "$f"; done; exit 1; }
# Waits up to 30 s for a line matching $2 in file $1.
wait_for() {
  for _ in $(seq 300); do grep -q -- "$2" "$1" 2>/dev/null && return 0; sleep 0.1; done
  return 1
}

data="$work/data"
mkdir -p "$data"
"$cli" generate --cards 5 --seed 7 --out "$data/cardloom.db" >/dev/null 2>&1
# Whole, not through head: a closed pipe would fail the dump under pipefail.
"$cli" dump --db "$data/cardloom.db" >"$work/dump.jsonl" 2>/dev/null
id=$(sed -n '1s/.*"id":"\([^"]*\)".*/\1/p' "$work/dump.jsonl")
[ -n "$id" ] || fail "no card id in the generated collection"

# The first start, without a link.
"$app" --data-dir "$data" >"$work/first.out" 2>&1 &
pids+=($!)
first=$!
wait_for "$work/first.out" "^Initialize time:" || fail "the first start did not come up"

# A second start with a card link hands it over and exits, quickly and successfully.
start=$(date +%s)
timeout 20 "$app" --data-dir "$data" "cardloom://cards?id=$id" >"$work/second.out" 2>&1 \
  || fail "the second start did not exit cleanly"
[ $(($(date +%s) - start)) -lt 10 ] || fail "the second start took too long"
grep -q "handed the link over" "$work/second.out" || fail "the second start did not hand over"
grep -q "Initialize time:" "$work/second.out" && fail "the second start opened a window"
wait_for "$work/first.out" "Opened the card of a link: $id" || fail "the first did not open the card"
kill -0 "$first" || fail "the first program is gone"

# A link to a card that is not there: the first says so and keeps running.
timeout 20 "$app" --data-dir "$data" "cardloom://cards?id=NoSuchCard" >"$work/third.out" 2>&1 \
  || fail "the third start did not exit cleanly"
grep -q "handed the link over" "$work/third.out" || fail "the third start did not hand over"
sleep 1
kill -0 "$first" || fail "the first program died on an unknown card"

# Another data folder: a program of its own.
other="$work/other"
timeout 60 "$app" --data-dir "$other" --screenshot "$work/other.png" >"$work/other.out" 2>&1 \
  || fail "a start with another data folder failed"
grep -q "handed the link over" "$work/other.out" && fail "another data folder was handed over"

# When the first has gone, the next start takes its place (its socket is not left in the way).
kill "$first"
wait "$first" 2>/dev/null || true
"$app" --data-dir "$data" "cardloom://cards?id=$id" >"$work/fourth.out" 2>&1 &
pids+=($!)
wait_for "$work/fourth.out" "Opened the card of a link: $id" || fail "a fresh start did not open its link"

echo "instance test passed"
