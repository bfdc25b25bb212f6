#!/bin/sh
# Runs a test as a client of a display server of its own, on a private session bus that can start
# no service (bare-session-bus.conf): `with-display.sh wayland TEST…` under a headless weston,
# `with-display.sh x11 TEST…` under Xvfb (no window manager, no tray). Works headless and as root
# (CI). Each run has its own runtime folder and socket or display, so parallel runs never meet,
# and the server, with the clients it starts, ends with the run, whatever way the run ends.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
kind=${1:-}
shift || true
case "$kind" in
  wayland) server=weston ;;
  x11) server=Xvfb ;;
  *) echo "with-display.sh: the first argument is wayland or x11" >&2; exit 2 ;;
esac
if ! command -v "$server" >/dev/null 2>&1; then
  echo "with-display.sh: $server is not installed (make deps installs it)" >&2
  exit 1
fi

tmp=$(mktemp -d)
server_pid=""
test_pid=""
cleanup() {
  if [ -n "$test_pid" ]; then
    kill -TERM "-$test_pid" 2>/dev/null || kill -TERM "$test_pid" 2>/dev/null || true
    wait "$test_pid" 2>/dev/null || true
  fi
  if [ -n "$server_pid" ]; then
    # weston ends the shell clients it started; the server leads a session of its own, so whatever
    # is left of them after it has gone is ended with it.
    kill -TERM "$server_pid" 2>/dev/null || true
    i=0
    while kill -0 "$server_pid" 2>/dev/null && [ $i -lt 50 ]; do
      sleep 0.1
      i=$((i + 1))
    done
    kill -KILL "-$server_pid" 2>/dev/null || kill -KILL "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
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
runtime="$tmp/runtime"
mkdir -m 700 "$runtime"
export XDG_RUNTIME_DIR="$runtime"

if [ "$kind" = wayland ]; then
  # A name of this run only: ctest -j runs several of these at once.
  socket="sentrel-test-$$-$(basename "$tmp")"
  setsid weston --backend=headless-backend.so --socket="$socket" --idle-time=0 \
    --log="$tmp/server.log" </dev/null &
  listening() { [ -S "$runtime/$socket" ]; }
else
  # Xvfb picks a free display and writes it to fd 3 once it accepts clients.
  setsid Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x800x24 3>"$tmp/display" 2>"$tmp/server.log" </dev/null &
  listening() { grep -q '^[0-9]' "$tmp/display" 2>/dev/null; }
fi
server_pid=$!

i=0
while ! listening; do
  if ! kill -0 "$server_pid" 2>/dev/null; then
    echo "with-display.sh: $server ended before it listened:" >&2
    cat "$tmp/server.log" >&2 || true
    exit 1
  fi
  if [ $i -ge 200 ]; then
    echo "with-display.sh: $server did not listen within 20 s" >&2
    exit 1
  fi
  sleep 0.1
  i=$((i + 1))
done

if [ "$kind" = wayland ]; then
  export QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY="$socket"
  # Under the sanitizers (make test-asan), the leak checker also hears of what Qt's Wayland
  # platform leaves at exit (sanitizer/lsan-wayland.supp). Those frames are named only in a stack
  # taken by the slow unwinder, as Qt is built without frame pointers.
  if [ -n "${LSAN_OPTIONS:-}" ] || [ -n "${ASAN_OPTIONS:-}" ]; then
    sanitizer="$here/../sanitizer"
    cat "$sanitizer/lsan.supp" "$sanitizer/lsan-wayland.supp" >"$tmp/lsan.supp"
    export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$tmp/lsan.supp"
    export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0"
  fi
else
  export QT_QPA_PLATFORM=xcb DISPLAY=":$(head -n1 "$tmp/display")"
  # Under the sanitizers, the keyboard library the xcb platform reads the server's keymap with
  # copies names that end without a NUL out of the server's reply with strndup, which is sound;
  # strict string checks measure them as if they ended with one, past the reply. Not our code:
  # those checks alone are left out here.
  if [ -n "${ASAN_OPTIONS:-}" ]; then
    export ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"
  fi
fi

# In the background, in a session of its own, so that a signal to this script (ctest's timeout,
# Ctrl-C) is acted on at once rather than after the test: the test and all it started are ended,
# then the server.
setsid dbus-run-session --config-file="$here/bare-session-bus.conf" -- "$@" &
test_pid=$!
status=0
wait "$test_pid" || status=$?
test_pid=""
exit $status
