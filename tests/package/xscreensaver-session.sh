#!/usr/bin/env bash
# The part of check-xscreensaver.sh that runs as the ordinary user, on the virtual display:
# XScreenSaver with a ~/.xscreensaver that names the installed hack, driven by
# xscreensaver-command.
#   xscreensaver-session.sh HACK PROGRAM   (the installed hack and Lumbo3, which the hack links to)
set -euo pipefail
source "$(dirname "$0")/checks.sh"
hack=$1 program=$(readlink -f "$2")

# One hack, as README tells users to add it (with GL:, which gives its window a visual fit for
# OpenGL), no fading (a fade would delay the end), no lock, and no activation by itself.
cat >"$HOME/.xscreensaver" <<END
mode: one
selected: 0
timeout: 2:00:00
lock: False
splash: False
fade: False
unfade: False
programs: GL: "Lumbo3" $hack -root \n
END

now() { date +%s%N; }
elapsed_ms() { echo $((($(now) - $1) / 1000000)); }

# poll SECONDS COMMAND...: runs COMMAND every 0.1 s until it succeeds or SECONDS have passed.
poll() {
    local deadline=$(($(now) + $1 * 1000000000))
    shift
    until "$@"; do
        [ "$(now)" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

daemon=
lumbo=
cleanup() {
    local status=$?
    if [ -n "$daemon" ]; then
        xscreensaver-command -exit >/dev/null 2>&1 || true
        poll 5 eval '! kill -0 "$daemon" 2>/dev/null' || kill -KILL "$daemon" 2>/dev/null || true
    fi
    if [ -n "$lumbo" ] && kill -0 "$lumbo" 2>/dev/null; then kill -KILL "$lumbo" || true; fi
    if [ "$status" -ne 0 ]; then
        echo "--- XScreenSaver's output:" >&2
        cat "$HOME/xscreensaver.log" >&2 || true
    fi
    exit "$status"
}
trap cleanup EXIT

# alive PID: the process exists and has not ended (a zombie has ended).
alive() {
    local state
    state=$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) || return 1
    [ "$state" != Z ]
}

# find_lumbo: sets lumbo to the installed Lumbo3 running as this user, under the hack's name.
find_lumbo() {
    local pid
    for pid in $(pgrep -u "$(id -u)" -x lumbo3 || true); do
        if [ "$(readlink -f "/proc/$pid/exe" 2>/dev/null)" = "$program" ]; then
            lumbo=$pid
            return 0
        fi
    done
    return 1
}

# window_value ID KEY: a value that xwininfo reports for the window, such as Width.
window_value() {
    xwininfo -id "$1" | sed -n "s/^ *$2: *//p"
}

xscreensaver -no-splash >"$HOME/xscreensaver.log" 2>&1 &
daemon=$!
poll 20 eval 'xscreensaver-command -time >/dev/null 2>&1' \
    || fail "XScreenSaver did not answer within 20 s"
! find_lumbo || fail "Lumbo3 runs before XScreenSaver was activated"

xscreensaver-command -activate >/dev/null
poll 20 find_lumbo || fail "no installed Lumbo3 ($program) ran within 20 s of -activate"
given=$(tr '\0' '\n' <"/proc/$lumbo/environ" | sed -n 's/^XSCREENSAVER_WINDOW=//p')
[[ $given =~ ^(0x[0-9a-fA-F]+|[0-9]+)$ ]] \
    || fail "XScreenSaver gave the hack no window to draw into: \"$given\""
host=$((given))
screen=$(xwininfo -root | sed -n 's/^ *-geometry *\([0-9]*x[0-9]*\).*/\1/p')
hostSize=$(window_value "$host" Width)x$(window_value "$host" Height)
[ "$hostSize" = "$screen" ] || fail "XScreenSaver's window is $hostSize, the screen $screen"

# lumbo_child: sets child to the viewable child of XScreenSaver's window that belongs to Lumbo3.
lumbo_child() {
    local id
    for id in $(xwininfo -children -id "$host" | sed -n 's/^ *\(0x[0-9a-f]*\) .*/\1/p'); do
        if [ "$(xprop -id "$id" _NET_WM_PID 2>/dev/null | sed -n 's/.* = //p')" = "$lumbo" ] \
            && [ "$(window_value "$id" 'Map State')" = IsViewable ]; then
            child=$id
            return 0
        fi
    done
    return 1
}
child=
poll 20 lumbo_child || fail "no window of Lumbo3 is shown in XScreenSaver's window within 20 s:
$(xwininfo -children -id "$host")"
childSize=$(window_value "$child" Width)x$(window_value "$child" Height)
childPlace=$(window_value "$child" 'Relative upper-left X'),$(window_value "$child" 'Relative upper-left Y')
[ "$childSize" = "$screen" ] && [ "$childPlace" = 0,0 ] \
    || fail "Lumbo3's window is $childSize at $childPlace in XScreenSaver's $hostSize window"

# The picture changes: two looks a second apart differ.
picture() { import -silent -window "$child" -depth 8 rgb:- 2>/dev/null | md5sum; }
changes() {
    local before
    before=$(picture)
    sleep 1
    [ "$(picture)" != "$before" ]
}
poll 20 changes || fail "the picture in Lumbo3's window did not change within 20 s"

xscreensaver-command -deactivate >/dev/null
start=$(now)
poll 1 eval '! alive "$lumbo"' \
    || fail "Lumbo3 still runs $(elapsed_ms "$start") ms after -deactivate"
echo "Lumbo3 ended $(elapsed_ms "$start") ms after -deactivate"
echo "PASS: XScreenSaver ran the installed Lumbo3 full size in its window ($screen), the" \
    "picture changed, and -deactivate ended it"
