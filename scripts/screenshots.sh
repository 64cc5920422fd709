#!/usr/bin/env bash
# Renders the app's home offscreen at several window widths, in both themes and both languages,
# into PNG files: scripts/screenshots.sh DATA_DIR OUT_DIR. DATA_DIR holds the collection
# (cardloom.db); its preference file is set for each picture and restored afterwards.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
app=${CARDLOOM_APP:-$root/build/app/cardloom}
data=$1
out=$2
mkdir -p "$out"
# The offscreen platform's screen is 800 x 800, and a remembered size the screen cannot show is
# not used: give it the room of a large monitor.
screens=$(mktemp)
trap 'rm -f "$screens"' EXIT
printf '{"screens": [{"name": "shots", "x": 0, "y": 0, "width": 2560, "height": 1440}]}' >"$screens"
platform=${QT_QPA_PLATFORM:-offscreen:configfile=$screens}
prefs="$data/preferences.json"
saved=""
[ -f "$prefs" ] && saved=$(cat "$prefs")
for width in 400 1000 1400; do
  for theme in dark light; do
    for language in English 中文; do
      printf '{"window_size_width": %s, "window_size_height": 800, "user_theme_mode": "%s", "language": "%s"}' \
        "$width" "$theme" "$language" >"$prefs"
      name="home-$width-$theme-$([ "$language" = English ] && echo en || echo zh).png"
      QT_QPA_PLATFORM=$platform "$app" --data-dir "$data" --screenshot "$out/$name" >/dev/null 2>&1
      echo "$out/$name"
    done
  done
done
if [ -n "$saved" ]; then printf '%s' "$saved" >"$prefs"; else rm -f "$prefs"; fi
