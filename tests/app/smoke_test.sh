#!/usr/bin/env bash
# Starts the real cardloom binary offscreen a few times with temporary data folders and checks
# what a user would notice: it starts, renders, remembers the window size, and survives a broken
# preference file and a data folder that does not exist yet.
set -euo pipefail
app=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
fail() { echo "FAIL: $*"; exit 1; }

# The size of a PNG from its header (width and height, big-endian, at bytes 16 and 20).
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}'; }
is_png() { [ "$(od -An -c -j1 -N3 "$1" | tr -d ' ')" = "PNG" ]; }

# 1. First start in a folder that does not exist yet: default size 400 x 800.
data="$work/new/folder"
timeout 60 "$app" --data-dir "$data" --screenshot "$work/first.png" >"$work/out1" 2>&1 \
  || { cat "$work/out1"; fail "first start exited non-zero"; }
grep -q '^Initialize time:  [0-9]:[0-9][0-9]:[0-9][0-9]\.[0-9]\{6\}$' "$work/out1" \
  || { cat "$work/out1"; fail "no start-up time line"; }
grep -q '^Window size, width: 400 height: 800$' "$work/out1" || fail "default window size not read"
[ -d "$data" ] || fail "data folder not created"
is_png "$work/first.png" || fail "no PNG written"
[ "$(png_size "$work/first.png")" = "400x800" ] || fail "first window is $(png_size "$work/first.png")"

# 2. A remembered size is used at the next start.
printf '{"window_size_width": 640, "window_size_height": 480.0}' >"$data/preferences.json"
timeout 60 "$app" --data-dir "$data" --screenshot "$work/second.png" >"$work/out2" 2>&1 \
  || { cat "$work/out2"; fail "second start exited non-zero"; }
[ "$(png_size "$work/second.png")" = "640x480" ] || fail "remembered size not used: $(png_size "$work/second.png")"

# 3. A broken preference file is kept aside; the app starts with defaults.
printf '{"window_size_width": 6' >"$data/preferences.json"
timeout 60 "$app" --data-dir "$data" --screenshot "$work/third.png" >"$work/out3" 2>&1 \
  || { cat "$work/out3"; fail "start with a broken preference file failed"; }
grep -q 'is unreadable' "$work/out3" || fail "no console line about the broken preference file"
[ -f "$data/preferences.json.corrupt" ] || fail "broken preference file not kept aside"
[ "$(png_size "$work/third.png")" = "400x800" ] || fail "defaults not used after a broken file"

# 4. A file that is not a database: the app starts without cards, says so, and leaves the file.
bad="$work/bad"
mkdir -p "$bad"
printf 'just some text, not a database' >"$bad/cardloom.db"
before=$(md5sum <"$bad/cardloom.db")
timeout 60 "$app" --data-dir "$bad" --screenshot "$work/fourth.png" >"$work/out4" 2>&1 \
  || { cat "$work/out4"; fail "start with a broken database file failed"; }
grep -q 'Cannot read the cards: file is not a database' "$work/out4" || fail "no line about the broken database"
[ "$(md5sum <"$bad/cardloom.db")" = "$before" ] || fail "the broken database file was changed"

# 5. A remembered size no screen can show is read as missing (the offscreen screen is 800 x 800).
big="$work/big"
mkdir -p "$big"
printf '{"window_size_width": 99999999, "window_size_height": 600}' >"$big/preferences.json"
timeout 60 "$app" --data-dir "$big" --screenshot "$work/fifth.png" >"$work/out5" 2>&1 \
  || { cat "$work/out5"; fail "start with a huge remembered width failed"; }
grep -q '^Window size, width: 400 height: 600$' "$work/out5" || { cat "$work/out5"; fail "huge width not read as missing"; }
[ "$(png_size "$work/fifth.png")" = "400x600" ] || fail "window with a huge width is $(png_size "$work/fifth.png")"

# 6. SIGTERM and SIGINT quit on the event loop, as closing the window does: exit status 0.
for sig in TERM INT; do
  quit="$work/quit-$sig"
  mkdir -p "$quit"
  "$app" --data-dir "$quit" >"$work/out-$sig" 2>&1 &
  pid=$!
  for _ in $(seq 1 300); do
    grep -q '^First frame with the card list' "$work/out-$sig" && break
    sleep 0.1
  done
  grep -q '^First frame with the card list' "$work/out-$sig" || { kill -KILL $pid; fail "no first frame before SIG$sig"; }
  kill -$sig $pid
  status=0
  timeout 20 tail --pid=$pid -f /dev/null || { kill -KILL $pid; fail "still running 20 s after SIG$sig"; }
  wait $pid || status=$?
  [ "$status" = 0 ] || { cat "$work/out-$sig"; fail "exit status $status after SIG$sig"; }
  grep -q "^Quitting on signal" "$work/out-$sig" || fail "SIG$sig not handled on the event loop"
done

echo "smoke test passed"
