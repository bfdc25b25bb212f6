#!/bin/sh
# Runs a test as a Wayland client of a headless weston of its own, on a private session bus (one
# that can start no service: bare-session-bus.conf). Works headless and as root (CI). Each run has
# its own runtime folder and socket, so parallel runs never meet, and weston with the helper
# clients it starts ends with the run, whatever way the run ends.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
if ! command -v weston >/dev/null 2>&1; then
  echo "with-weston.sh: weston is not installed (make deps installs it)" >&2
  exit 1
fi

tmp=$(mktemp -d)
weston_pid=""
test_pid=""
cleanup() {
  if [ -n "$test_pid" ]; then
    kill -TERM "-$test_pid" 2>/dev/null || kill -TERM "$test_pid" 2>/dev/null || true
    wait "$test_pid" 2>/dev/null || true
  fi
  if [ -n "$weston_pid" ]; then
    # weston ends the shell clients it started; it leads a session of its own, so whatever is
    # left of them after it has gone is ended with it.
    kill -TERM "$weston_pid" 2>/dev/null || true
    i=0
    while kill -0 "$weston_pid" 2>/dev/null && [ $i -lt 50 ]; do
      sleep 0.1
      i=$((i + 1))
    done
    kill -KILL "-$weston_pid" 2>/dev/null || true
    wait "$weston_pid" 2>/dev/null || true
  fi
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

runtime="$tmp/runtime"
mkdir -m 700 "$runtime"
# A name of this run only: ctest -j runs several of these at once.
socket="sentrel-test-$$-$(basename "$tmp")"
# What the developer's own session would hand on: a display, a compositor, a bus, the platform
# (make test sets offscreen for every test).
unset DISPLAY WAYLAND_DISPLAY WAYLAND_SOCKET DBUS_SESSION_BUS_ADDRESS QT_QPA_PLATFORM \
  XDG_ACTIVATION_TOKEN DESKTOP_STARTUP_ID 2>/dev/null || true
export XDG_RUNTIME_DIR="$runtime"

setsid weston --backend=headless-backend.so --socket="$socket" --idle-time=0 \
  --log="$tmp/weston.log" </dev/null &
weston_pid=$!

i=0
while [ ! -S "$runtime/$socket" ]; do
  if ! kill -0 "$weston_pid" 2>/dev/null; then
    echo "with-weston.sh: weston ended before it listened:" >&2
    cat "$tmp/weston.log" >&2 || true
    exit 1
  fi
  if [ $i -ge 200 ]; then
    echo "with-weston.sh: weston did not listen within 20 s" >&2
    exit 1
  fi
  sleep 0.1
  i=$((i + 1))
done

export QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY="$socket"

# Under the sanitizers (make test-asan), the leak checker also hears of what Qt's Wayland platform
# leaves at exit (sanitizer/lsan-wayland.supp). Those frames are named only in a stack taken by the
# slow unwinder, as Qt is built without frame pointers.
if [ -n "${LSAN_OPTIONS:-}" ] || [ -n "${ASAN_OPTIONS:-}" ]; then
  sanitizer="$here/../sanitizer"
  cat "$sanitizer/lsan.supp" "$sanitizer/lsan-wayland.supp" >"$tmp/lsan.supp"
  export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$tmp/lsan.supp"
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0"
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
