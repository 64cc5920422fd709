#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the desktop integration there: the
# programs, the launcher entry (valid, and the handler of cardloom:// links), the AppStream file
# (valid) and the icons. A check whose tool is missing says so and is left out.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
id=app.cardloom.Cardloom
prefix="$work/usr"

cmake --install "$build" --prefix "$prefix" >"$work/install.out" || { cat "$work/install.out"; fail "install failed"; }

for f in bin/cardloom bin/cardloom-cli; do
  [ -x "$prefix/$f" ] || fail "$f not installed"
done
desktop="$prefix/share/applications/$id.desktop"
metainfo="$prefix/share/metainfo/$id.metainfo.xml"
[ -f "$desktop" ] || fail "no launcher entry"
[ -f "$metainfo" ] || fail "no AppStream file"
[ -f "$prefix/share/icons/hicolor/scalable/apps/$id.svg" ] || fail "no scalable icon"
for size in 16 24 32 48 64 128 256 512; do
  png="$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png"
  [ -f "$png" ] || fail "no ${size}px icon"
  dims=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}')
  [ "$dims" = "${size}x${size}" ] || fail "the ${size}px icon is $dims"
done
grep -q '^MimeType=.*x-scheme-handler/cardloom;' "$desktop" || fail "the entry does not take cardloom:// links"
grep -q '^Exec=cardloom %u$' "$desktop" || fail "the entry does not pass the link on"
version=$("$prefix/bin/cardloom-cli" version | awk '{print $NF}')
grep -q "<release version=\"$version\"" "$metainfo" \
  || fail "the AppStream release is not the program's version"

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || fail "desktop-file-validate"
else
  echo "desktop-file-validate not installed: left out"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$metainfo" >"$work/as.out" 2>&1 || { cat "$work/as.out"; fail "appstreamcli validate"; }
else
  echo "appstreamcli not installed: left out"
fi
# With the installed entry on the data path, the desktop's own tool names Cardloom as the
# handler of cardloom:// links.
if command -v xdg-mime >/dev/null && command -v update-desktop-database >/dev/null; then
  update-desktop-database "$prefix/share/applications"
  handler=$(XDG_DATA_HOME="$work/home" XDG_DATA_DIRS="$prefix/share" XDG_CONFIG_HOME="$work/config" \
    XDG_CURRENT_DESKTOP= DE= HOME="$work" xdg-mime query default x-scheme-handler/cardloom)
  [ "$handler" = "$id.desktop" ] || fail "xdg-mime names '$handler' for cardloom:// links"
else
  echo "xdg-mime not installed: left out"
fi
echo "install test passed"
