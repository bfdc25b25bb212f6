#!/bin/sh
# Runs a test on a private session bus with an unlocked gnome-keyring, in a throwaway HOME,
# so the key store talks to a real Secret Service and never to the developer's own keyring.
set -eu
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/data" "$tmp/runtime"
chmod 700 "$tmp/runtime"
export HOME="$tmp" XDG_DATA_HOME="$tmp/data" XDG_RUNTIME_DIR="$tmp/runtime"
dbus-run-session -- sh -c '
  eval "$(printf sentrel-test | gnome-keyring-daemon --unlock --components=secrets)"
  export GNOME_KEYRING_CONTROL
  "$@"
' sh "$@"
