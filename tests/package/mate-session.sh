#!/usr/bin/env bash
# The part of check-mate.sh that runs on the virtual display with its own session bus: settings
# in a key file under $HOME (GSETTINGS_BACKEND=keyfile) that choose the Lumbo3 theme, then
# mate-screensaver, driven by mate-screensaver-command.
#   mate-session.sh PROGRAM   (the installed Lumbo3)
set -euo pipefail
source "$(dirname "$0")/checks.sh"
source "$(dirname "$0")/hacksession.sh"
program=$1

export XDG_CONFIG_HOME=$HOME/.config XDG_CACHE_HOME=$HOME/.cache XDG_DATA_HOME=$HOME/.local/share
export GSETTINGS_BACKEND=keyfile
# MATE's entries for screen savers are shown only in MATE.
export XDG_CURRENT_DESKTOP=MATE
# The theme is the desktop entry's id: its folder below applications/, then its name.
gsettings set org.mate.screensaver themes "['screensavers-lumbo3']"
gsettings set org.mate.screensaver mode single
# No lock (it would ask for a password to end) and no activation by itself.
gsettings set org.mate.screensaver lock-enabled false
gsettings set org.mate.screensaver idle-activation-enabled false
[ "$(gsettings get org.mate.screensaver themes)" = "['screensavers-lumbo3']" ] \
    || fail "the theme was not set: $(gsettings get org.mate.screensaver themes)"

daemon=
cleanup() {
    local status=$?
    if [ -n "$daemon" ]; then
        mate-screensaver-command --exit >/dev/null 2>&1 || true
        poll 5 eval '! kill -0 "$daemon" 2>/dev/null' || kill -KILL "$daemon" 2>/dev/null || true
    fi
    if [ -n "$lumbo" ] && kill -0 "$lumbo" 2>/dev/null; then kill -KILL "$lumbo" || true; fi
    if [ "$status" -ne 0 ]; then
        echo "--- mate-screensaver's output (the end):" >&2
        tail -n 40 "$HOME/mate-screensaver.log" >&2 || true
    fi
    exit "$status"
}
trap cleanup EXIT

mate-screensaver --no-daemon --debug >"$HOME/mate-screensaver.log" 2>&1 &
daemon=$!
poll 20 eval 'mate-screensaver-command --query >/dev/null 2>&1' \
    || fail "mate-screensaver did not answer within 20 s"
! find_hack "$program" || fail "Lumbo3 runs before mate-screensaver was activated"

mate-screensaver-command --activate >/dev/null
check_hack_draws mate-screensaver "$program"
check_hack_ends mate-screensaver mate-screensaver-command --deactivate
echo "PASS: mate-screensaver ran the installed Lumbo3 with the Lumbo3 theme full size in its" \
    "window, the picture changed, and --deactivate ended it"
