#!/bin/sh
# Runs a test as a client of an X server of its own (Xvfb, no window manager, no tray), on a
# private session bus that can start no service (bare-session-bus.conf). Works headless and as
# root (CI). The server picks a free display itself, so parallel runs never meet, and ends with
# the run, whatever way the run ends.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
if ! command -v Xvfb >/dev/null 2>&1; then
  echo "with-xvfb.sh: Xvfb is not installed (make deps installs it)" >&2
  exit 1
fi

tmp=$(mktemp -d)
xvfb_pid=""
test_pid=""
cleanup() {
  if [ -n "$test_pid" ]; then
    kill -TERM "-$test_pid" 2>/dev/null || kill -TERM "$test_pid" 2>/dev/null || true
    wait "$test_pid" 2>/dev/null || true
  fi
  if [ -n "$xvfb_pid" ]; then
    kill -TERM "$xvfb_pid" 2>/dev/null || true
    i=0
    while kill -0 "$xvfb_pid" 2>/dev/null && [ $i -lt 50 ]; do
      sleep 0.1
      i=$((i + 1))
    done
    kill -KILL "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# What the developer's own session would hand on: a display, a compositor, a bus, the platform
# (make test sets offscreen for every test).
unset DISPLAY WAYLAND_DISPLAY WAYLAND_SOCKET DBUS_SESSION_BUS_ADDRESS QT_QPA_PLATFORM \
  XDG_ACTIVATION_TOKEN DESKTOP_STARTUP_ID 2>/dev/null || true
mkdir -m 700 "$tmp/runtime"
export XDG_RUNTIME_DIR="$tmp/runtime"

# Xvfb writes the display it took to fd 3 once it accepts clients.
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x800x24 3>"$tmp/display" 2>"$tmp/xvfb.log" </dev/null &
xvfb_pid=$!
i=0
while ! grep -q '^[0-9]' "$tmp/display" 2>/dev/null; do
  if ! kill -0 "$xvfb_pid" 2>/dev/null; then
    echo "with-xvfb.sh: Xvfb ended before it listened:" >&2
    cat "$tmp/xvfb.log" >&2 || true
    exit 1
  fi
  if [ $i -ge 200 ]; then
    echo "with-xvfb.sh: Xvfb did not listen within 20 s" >&2
    exit 1
  fi
  sleep 0.1
  i=$((i + 1))
done

export QT_QPA_PLATFORM=xcb DISPLAY=":$(head -n1 "$tmp/display")"
# In the background, in a session of its own, so that a signal to this script (ctest's timeout,
# Ctrl-C) is acted on at once rather than after the test: the test and all it started are ended,
# then the server.
setsid dbus-run-session --config-file="$here/bare-session-bus.conf" -- "$@" &
test_pid=$!
status=0
wait "$test_pid" || status=$?
test_pid=""
exit $status
