#!/usr/bin/env bash
# The program run as the XScreenSaver hack (the link lumbo3 beside it) on the display: where it
# draws for -window, -root and --window-id, what it says of arguments it does not understand, and
# how it ends when it has nowhere to draw. Daemons naming their window in XSCREENSAVER_WINDOW are
# the package tests' (XScreenSaver, MATE).
#   check-hack.sh HACK   (on a display of its own, see with-display.sh)
set -euo pipefail
hack=$1
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
command -v xdotool >/dev/null || fail "xdotool is missing; scripts/install-deps.sh installs it"
command -v xwininfo >/dev/null || fail "xwininfo is missing (package x11-utils)"

work=$(mktemp -d)
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
unset XSCREENSAVER_WINDOW
# Qt's own complaint about a missing runtime folder would add a line to the messages.
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime

# Nowhere to draw, or a window id that is none: exit 2 and a line that says so, at once (after
# a line for each argument it does not understand).
ends_with_2() {
    local expected=$1 status=0
    shift
    timeout 20 "$hack" "$@" >"$work/out" 2>"$work/err" || status=$?
    [ "$status" -eq 2 ] || fail "lumbo3 $* ended with $status, not 2: $(cat "$work/err")"
    tail -n1 "$work/err" | grep -q "^lumbo3: .*$expected" && ! grep -qv '^lumbo3: ' "$work/err" \
        || fail "lumbo3 $* said \"$(cat "$work/err")\", not lines of its own ending in \"$expected\""
}
ends_with_2 "nowhere to draw"
ends_with_2 "nowhere to draw" -fps
ends_with_2 "not a window id" -window-id 0x12zz
ends_with_2 "not a window id" --window-id -5
XSCREENSAVER_WINDOW=twelve ends_with_2 "XSCREENSAVER_WINDOW is \"twelve\"" -root

# start NAME ARGUMENTS...: starts the hack in the background; its id goes to NAME.
start() {
    local -n started=$1
    shift
    "$hack" "$@" >"$work/out.$1" 2>"$work/err.$1" &
    started=$!
    pids+=("$started")
}
# window_of PID: the id of the window that the process PID shows, within 20 s.
window_of() {
    timeout 20 xdotool search --sync --onlyvisible --pid "$1" | head -n1
}
value() { xwininfo -id "$1" | sed -n "s/^ *$2: *//p"; }
size_of() { echo "$(value "$1" Width)x$(value "$1" Height)"; }
# ends_on_sigterm PID: the process ends on SIGTERM, as XScreenSaver ends hacks, within 10 s.
ends_on_sigterm() {
    kill -TERM "$1"
    timeout 10 tail --pid="$1" -f /dev/null || fail "lumbo3 still runs 10 s after SIGTERM"
}

# -window: a resizable window of its own, titled Lumbo3; what it does not understand is said.
start own -window -fps
ownWindow=$(window_of "$own") || fail "lumbo3 -window showed no window within 20 s"
[ "$(xdotool getwindowname "$ownWindow")" = Lumbo3 ] \
    || fail "lumbo3 -window's window is titled \"$(xdotool getwindowname "$ownWindow")\""
[ "$(size_of "$ownWindow")" = 800x450 ] || fail "lumbo3 -window is $(size_of "$ownWindow")"
! xprop -id "$ownWindow" WM_NORMAL_HINTS | grep -q "maximum size" \
    || fail "lumbo3 -window's window cannot be resized: $(xprop -id "$ownWindow" WM_NORMAL_HINTS)"
grep -qx 'lumbo3: ignores "-fps", which it does not understand' "$work/err.-window" \
    || fail "lumbo3 -window -fps said: $(cat "$work/err.-window")"

# --window-id in decimal: a child of that window, filling it (here, the window of -window).
start inside --window-id "$ownWindow"
insideWindow=$(window_of "$inside") || fail "lumbo3 --window-id showed no window within 20 s"
parent=$(xwininfo -tree -id "$insideWindow" | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p')
[ "$((parent))" = "$ownWindow" ] || fail "lumbo3 --window-id's window is a child of $parent"
[ "$(size_of "$insideWindow")" = 800x450 ] \
    || fail "lumbo3 --window-id's window is $(size_of "$insideWindow") in an 800x450 window"
ends_on_sigterm "$inside"
ends_on_sigterm "$own"

# -root without a window named: a frameless window over the whole screen, which input does not
# end.
start root -root
rootWindow=$(window_of "$root") || fail "lumbo3 -root showed no window within 20 s"
screen=$(xwininfo -root | sed -n 's/^ *-geometry *\([0-9]*x[0-9]*\).*/\1/p')
[ "$(size_of "$rootWindow")" = "$screen" ] \
    && [ "$(value "$rootWindow" 'Absolute upper-left X'),$(value "$rootWindow" 'Absolute upper-left Y')" = 0,0 ] \
    || fail "lumbo3 -root's window is $(size_of "$rootWindow") at $(value "$rootWindow" 'Absolute upper-left X'),$(value "$rootWindow" 'Absolute upper-left Y'), not the screen $screen"
xdotool mousemove 10 10 mousemove 200 200 click 1 key a
sleep 1
kill -0 "$root" 2>/dev/null || fail "lumbo3 -root ended on input"
ends_on_sigterm "$root"
[ ! -s "$work/err.-root" ] || fail "lumbo3 -root said: $(cat "$work/err.-root")"

echo "PASS: lumbo3 draws in its own window, inside a window it is given and over the screen," \
    "and ends with 2 when it has nowhere to draw"
