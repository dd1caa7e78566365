#!/usr/bin/env bash
# The program run as the XScreenSaver hack (the link lumbo3 beside it) on the display: its
# command line as hacks take theirs (the usage, exit codes, options accepted), and where it draws
# for -window, -root, --window-id and nothing at all. Daemons naming their window in XSCREENSAVER_WINDOW are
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

# The command line as XScreenSaver's hacks take theirs, for what must end at once: the exit code,
# the first line on standard output and on standard error (- for nothing), the arguments.
cases=$(
    cat <<'END'
0 | usage: lumbo3 | - | -help
0 | usage: lumbo3 | - | --help
0 | usage: lumbo3 | - | -h
0 | usage: lumbo3 | - | -root -fps -help
1 | - | lumbo3: unrecognised option "--bogus" | --bogus
1 | - | lumbo3: unrecognised option "extra" | -root extra
1 | - | lumbo3: -delay needs a number of microseconds after it | -delay -window
1 | - | lumbo3: -window-id needs a window id after it | -window-id
1 | - | not a window id | -window-id 0x12zz
1 | - | not a window id | --window-id -5
END
)
trim() { sed 's/^ *//;s/ *$//' <<<"$1"; }
ends_at_once() {
    local status=$1 out=$2 err=$3 ended=0
    shift 3
    timeout 20 "$hack" "$@" >"$work/out" 2>"$work/err" || ended=$?
    [ "$ended" -eq "$status" ] || fail "lumbo3 $* ended with $ended, not $status: $(cat "$work/err")"
    if [ "$out" = - ]; then
        [ ! -s "$work/out" ] || fail "lumbo3 $* printed \"$(cat "$work/out")\""
    else
        head -n1 "$work/out" | grep -qF "$out" \
            || fail "lumbo3 $* printed \"$(head -n1 "$work/out")\", not \"$out\""
    fi
    if [ "$err" = - ]; then
        [ ! -s "$work/err" ] || fail "lumbo3 $* said \"$(cat "$work/err")\""
    else
        head -n1 "$work/err" | grep -qF "$err" \
            || fail "lumbo3 $* said \"$(head -n1 "$work/err")\", not \"$err\""
        # The usage follows the complaint, every line the program's own.
        grep -q '^lumbo3: usage: lumbo3' "$work/err" && ! grep -qv '^lumbo3: ' "$work/err" \
            || fail "lumbo3 $* gave no usage after its complaint: $(cat "$work/err")"
    fi
}
while IFS='|' read -r status out err arguments; do
    read -r -a words <<<"$arguments"
    ends_at_once "$(trim "$status")" "$(trim "$out")" "$(trim "$err")" "${words[@]}"
done <<<"$cases"
XSCREENSAVER_WINDOW=twelve ends_at_once 1 - 'XSCREENSAVER_WINDOW is "twelve"' -root
# The usage needs no display.
status=0
env -u DISPLAY "$hack" -help >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 0 ] && grep -q '^usage: lumbo3' "$work/out" && [ ! -s "$work/err" ] \
    || fail "lumbo3 -help without a display ended with $status: $(cat "$work/out" "$work/err")"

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

# -window: a resizable window of its own, titled Lumbo3; -fps and what means nothing here are
# accepted, the latter with one line.
start own -window -fps -delay 20000 -install
ownWindow=$(window_of "$own") || fail "lumbo3 -window showed no window within 20 s"
[ "$(xdotool getwindowname "$ownWindow")" = Lumbo3 ] \
    || fail "lumbo3 -window's window is titled \"$(xdotool getwindowname "$ownWindow")\""
[ "$(size_of "$ownWindow")" = 800x450 ] || fail "lumbo3 -window is $(size_of "$ownWindow")"
! xprop -id "$ownWindow" WM_NORMAL_HINTS | grep -q "maximum size" \
    || fail "lumbo3 -window's window cannot be resized: $(xprop -id "$ownWindow" WM_NORMAL_HINTS)"
[ "$(cat "$work/err.-window")" = 'lumbo3: -delay, -install: no meaning here, passed over' ] \
    || fail "lumbo3 -window -fps -delay 20000 -install said: $(cat "$work/err.-window")"

# Nothing at all, and -geometry: a window of its own too, where -geometry puts it.
start plain -geometry 320x200+30+40
plainWindow=$(window_of "$plain") || fail "lumbo3 without options showed no window within 20 s"
placed="$(size_of "$plainWindow") at $(value "$plainWindow" 'Absolute upper-left X'),$(value "$plainWindow" 'Absolute upper-left Y')"
[ "$placed" = "320x200 at 30,40" ] || fail "lumbo3 -geometry 320x200+30+40 is $placed"
ends_on_sigterm "$plain"

# --window-id in decimal: a child of that window, filling it (here, the window of -window).
start inside --window-id "$ownWindow"
insideWindow=$(window_of "$inside") || fail "lumbo3 --window-id showed no window within 20 s"
parent=$(xwininfo -tree -id "$insideWindow" | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p')
[ "$((parent))" = "$ownWindow" ] || fail "lumbo3 --window-id's window is a child of $parent"
[ "$(size_of "$insideWindow")" = 800x450 ] \
    || fail "lumbo3 --window-id's window is $(size_of "$insideWindow") in an 800x450 window"
ends_on_sigterm "$inside"
ends_on_sigterm "$own"

# -root without a window named: a window on the root window covering the screen (tst_hackroot
# looks at its picture, and at a virtual root), which input does not end.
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

echo "PASS: lumbo3 takes its command line as hacks do, and draws in its own window, inside a" \
    "window it is given and on the root window"
