#!/bin/sh
# Runs a test on a private session bus with an unlocked gnome-keyring, in a throwaway HOME,
# so the key store talks to a real Secret Service and never to the developer's own keyring.
# Works headless and as root (CI): the keyring is created and unlocked from stdin, never by a
# prompt, and no display is handed on, so nothing can pop up a dialog or wait for one.
set -eu
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/data" "$tmp/config" "$tmp/cache" "$tmp/runtime"
chmod 700 "$tmp/runtime"
export HOME="$tmp" XDG_DATA_HOME="$tmp/data" XDG_CONFIG_HOME="$tmp/config" XDG_CACHE_HOME="$tmp/cache" \
  XDG_RUNTIME_DIR="$tmp/runtime"
# The desktop variables steer the keychain library towards KWallet; the display ones let a prompt
# appear on the developer's screen.
unset DISPLAY WAYLAND_DISPLAY XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_SESSION_VERSION KDE_FULL_SESSION \
  GNOME_DESKTOP_SESSION_ID DBUS_SESSION_BUS_ADDRESS GNOME_KEYRING_CONTROL 2>/dev/null || true
dbus-run-session -- sh -c '
  set -eu
  # An empty password would need a prompt to create the keyring.
  eval "$(printf sentrel-test | gnome-keyring-daemon --unlock --components=secrets)"
  export GNOME_KEYRING_CONTROL
  "$@"
' sh "$@"
