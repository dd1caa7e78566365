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

xscreensaver-command -activate >/dev/null
check_hack_draws XScreenSaver "$program"
check_sigterm_end "$HOME/xscreensaver.log"
echo "PASS: XScreenSaver ran the installed Lumbo3 full size in its window, the picture" \
    "changed, and -deactivate ended it"
