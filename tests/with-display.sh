#!/usr/bin/env bash
# Runs one command on a private virtual X display: 24-bit colour, so that Mesa's software GL can
# draw, and -noreset, so that the server does not reset between the test's own clients.
# LUMBO_SCREEN_SIZE (1920x1080) and LUMBO_SCREEN_DEPTH (24) set the screen; LUMBO_XVFB_OPTIONS
# adds options of Xvfb's own, such as "-extension GLX" for a display that offers no OpenGL at all.
set -euo pipefail

size=${LUMBO_SCREEN_SIZE:-1920x1080}
depth=${LUMBO_SCREEN_DEPTH:-24}
read -r -a options <<<"${LUMBO_XVFB_OPTIONS:-}"
numberfile=$(mktemp)
Xvfb -displayfd 9 -screen 0 "${size}x${depth}" -nolisten tcp -noreset "${options[@]}" \
    9>"$numberfile" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -f "$numberfile"' EXIT

for _ in $(seq 100); do
    [ -s "$numberfile" ] && break
    kill -0 "$server" 2>/dev/null || { echo "with-display: Xvfb did not start" >&2; exit 1; }
    sleep 0.1
done
[ -s "$numberfile" ] || { echo "with-display: Xvfb gave no display number" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$numberfile")"
export QT_QPA_PLATFORM=xcb
# Without a session bus Qt's bus library starts one (dbus-launch) for each program on the
# display, which outlives it: tests that need a bus start one of their own.
export DBUS_SESSION_BUS_ADDRESS=${DBUS_SESSION_BUS_ADDRESS:-disabled:}

set +e
"$@"
status=$?
set -e
exit "$status"
