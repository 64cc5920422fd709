#!/usr/bin/env bash
# Runs a command with a Secret Service of its own: a private D-Bus session bus with
# gnome-keyring's secrets component in a fresh home folder, unlocked, gone when the command
# ends. The password store the app uses (QtKeychain) then works without a desktop session.
# Usage: with-secret-service.sh COMMAND [ARGS...]
set -euo pipefail
work=$(mktemp -d "${TMPDIR:-/tmp}/cardloom-secrets-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/run"
chmod 700 "$work/run"
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run"
unset DBUS_SESSION_BUS_ADDRESS
# dbus-run-session ends the bus (and the keyring daemon on it) when the command returns.
exec dbus-run-session -- sh -c '
  printf %s test | gnome-keyring-daemon --unlock --components=secrets >/dev/null
  tries=0
  until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null |
      grep -q "boolean true"; do
    tries=$((tries + 1))
    if [ $tries -gt 200 ]; then echo "The Secret Service did not start" >&2; exit 1; fi
    sleep 0.05
  done
  exec "$@"' sh "$@"
