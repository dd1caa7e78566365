#!/usr/bin/env bash
# The part of check-xscreensaver.sh that runs as the ordinary user, on the virtual display:
# XScreenSaver with a ~/.xscreensaver that names the installed hack, driven by
# xscreensaver-command.
#   xscreensaver-session.sh HACK PROGRAM   (the installed hack and Lumbo3, which the hack links to)
set -euo pipefail
source "$(dirname "$0")/checks.sh"
source "$(dirname "$0")/hacksession.sh"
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

daemon=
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

# -verbose: the daemon says when it kills the hack ("killing pid N"), which check_sigterm_end
# times.
xscreensaver -no-splash -verbose >"$HOME/xscreensaver.log" 2>&1 &
daemon=$!
poll 20 eval 'xscreensaver-command -time >/dev/null 2>&1' \
    || fail "XScreenSaver did not answer within 20 s"
! find_hack "$program" || fail "Lumbo3 runs before XScreenSaver was activated"

# check_sigterm_end: once deactivated, XScreenSaver kills the hack found by check_hack_draws with
# SIGTERM, and the hack is gone soon after the signal. What is the hack's own is timed from the
# daemon's "killing pid" line (written just before the signal) to the hack's end, both seen by
# polling every 5 ms. The daemon may first wait in its own loop for several seconds (3.8 s seen)
# before it sends the signal: the whole round trip is bounded only as that wait needs.
hack_end_ms=1000
round_trip_ms=6000
check_sigterm_end() {
    local start killed= ended= now_ns
    xscreensaver-command -deactivate >/dev/null
    start=$(now)
    while :; do
        now_ns=$(now)
        if [ -z "$killed" ] && grep -q "killing pid $lumbo " "$HOME/xscreensaver.log"; then
            killed=$now_ns
        fi
        if ! alive "$lumbo"; then
            ended=$now_ns
            break
        fi
        [ $(((now_ns - start) / 1000000)) -le "$round_trip_ms" ] \
            || fail "Lumbo3 still runs $(elapsed_ms "$start") ms after XScreenSaver was" \
                "deactivated$([ -n "$killed" ] && echo ", $(elapsed_ms "$killed") ms after its SIGTERM")"
        sleep 0.005
    done
    # A line that comes only after the end still says that the daemon killed it.
    [ -n "$killed" ] || poll 2 grep -q "killing pid $lumbo " "$HOME/xscreensaver.log" \
        || fail "Lumbo3 ended, but XScreenSaver says nowhere that it killed it"
    [ -n "$killed" ] || killed=$ended
    local ours=$(((ended - killed) / 1000000)) whole=$(((ended - start) / 1000000))
    [ "$ours" -le "$hack_end_ms" ] \
        || fail "Lumbo3 ended $ours ms after XScreenSaver's SIGTERM (bound $hack_end_ms ms)"
    echo "Lumbo3 ended $ours ms after XScreenSaver's SIGTERM, $whole ms after -deactivate" \
        "(bounds $hack_end_ms and $round_trip_ms ms)"
}

xscreensaver-command -activate >/dev/null
check_hack_draws XScreenSaver "$program"
check_sigterm_end
echo "PASS: XScreenSaver ran the installed Lumbo3 full size in its window, the picture" \
    "changed, and -deactivate ended it"
