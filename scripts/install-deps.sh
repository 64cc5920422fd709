#!/usr/bin/env bash
# Installs what building, running and testing Cardloom needs on Debian 12: Debian packages
# and the npm packages (MathJax, esbuild, the Nunito font, icons). Safe to run again: it only
# installs what is missing and stays quiet when nothing is. Extra Debian package names given as
# arguments are installed too (e.g. the fuzzing toolchain).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)

packages=(
  build-essential cmake ninja-build ccache pkg-config clang-format git
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
  qt6-charts-dev qt6-svg-dev libqt6svg6 qt6-qpa-plugins qt6-l10n-tools qt6-tools-dev
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-templates
  qml6-module-qtquick-layouts qml6-module-qtquick-window qml6-module-qtquick-dialogs
  qml6-module-qt-labs-folderlistmodel qml6-module-qtcharts qml6-module-qtqml
  qml6-module-qtqml-models qml6-module-qtqml-workerscript qml6-module-qttest
  qml6-module-qtquick-shapes
  libsqlite3-dev sqlite3 libzip-dev zlib1g-dev zipcmp zipmerge ziptool zip unzip qtkeychain-qt6-dev libsecret-1-0
  qcoro-qt6-dev libmd4c-dev
  python3-fonttools tzdata
  xvfb xauth xdotool fonts-wqy-microhei
  appstream desktop-file-utils xdg-utils
  gnome-keyring libsecret-tools dbus dbus-x11
  apache2 apache2-utils nginx libnginx-mod-http-dav-ext rclone curl openssl python3 xdotool
  "$@"
)

# Node.js may come from elsewhere (with its own npm): take Debian's only when there is none.
command -v node >/dev/null 2>&1 || packages+=(nodejs)
command -v npm >/dev/null 2>&1 || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = "installed" ] || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing Debian packages: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  # The WebDAV servers are only started by the tests, on ports of their own: keep their
  # packaged services from starting (and fighting over port 80) while they install.
  policy=/usr/sbin/policy-rc.d
  added_policy=
  if [ ! -e "$policy" ]; then
    printf '#!/bin/sh\nexit 101\n' | "${sudo_cmd[@]}" tee "$policy" >/dev/null
    "${sudo_cmd[@]}" chmod +x "$policy"
    added_policy=1
  fi
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  if [ -n "$added_policy" ]; then
    "${sudo_cmd[@]}" rm -f "$policy"
  fi
fi

# npm packages live in scripts/npm/node_modules, pinned by its lock file.
npmdir="$root/scripts/npm"
stamp="$npmdir/node_modules/.installed-stamp"
if [ ! -f "$stamp" ] || [ "$npmdir/package-lock.json" -nt "$stamp" ]; then
  echo "Installing npm packages"
  (cd "$npmdir" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
  touch "$stamp"
fi
