#!/usr/bin/env bash
# On an X display, with WAYLAND_DISPLAY naming a Wayland display that does not answer: the
# program says so in one line and draws through X11 (its dialog shows); with QT_QPA_PLATFORM set
# by the user, it leaves Wayland alone and says nothing.
#   check-wayland-fallback.sh LUMBO3        (run under with-display.sh)
set -euo pipefail
source "$(dirname "$0")/package/checks.sh"
source "$(dirname "$0")/package/hacksession.sh"
need xdotool xdotool
program=$1
errors=$(mktemp)
# A desktop session's private runtime folder, where Wayland's sockets would be.
runtime=$(mktemp -d)
export XDG_RUNTIME_DIR=$runtime
pid=
trap 'if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi; rm -rf "$errors" "$runtime"' EXIT

# shows_window_of LABEL VARIABLE=VALUE...: starts the dialog with these variables and waits
# until a window of it shows on the X display.
shows_window_of() {
    local label=$1
    shift
    env -u QT_QPA_PLATFORM "$@" WAYLAND_DISPLAY=lumbo3-no-such-socket "$program" /c 2>"$errors" &
    pid=$!
    poll 30 eval 'xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1' \
        || fail "$label: no window of Lumbo3 showed on X11 within 30 s: $(cat "$errors")"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    pid=
}

shows_window_of "Wayland not answering"
[ "$(wc -l <"$errors")" -eq 1 ] && grep -q 'cannot connect to the Wayland display "lumbo3-no-such-socket" (.*); drawing through X11' "$errors" \
    || fail "not one line saying it draws through X11 instead:"$'\n'"$(cat "$errors")"
shows_window_of "QT_QPA_PLATFORM=xcb" QT_QPA_PLATFORM=xcb
[ ! -s "$errors" ] || fail "with QT_QPA_PLATFORM=xcb it said:"$'\n'"$(cat "$errors")"
echo "PASS: with a Wayland display that does not answer it said so once and drew through X11"
