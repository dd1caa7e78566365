#!/usr/bin/env bash
# Where Lumbo3.scr writes its failure log when it has no OpenGL, run from the system folder of a
# fresh wine prefix as the installer puts it there: with the system folder read-only, as it is for
# a user on Windows, in the user's local application data (%LOCALAPPDATA%\Lumbo3\Lumbo2.log) and
# nothing in the system folder; with the system folder writable, beside the program as before, and
# nothing in the local application data. The system folder is made read-only by a bind mount in a
# mount namespace of this script's own, as tests/windows/installer-refusal.sh does; skipped (77)
# where none can be had. Needs an X display without OpenGL:
#   LUMBO_XVFB_OPTIONS="-extension GLX" with-display.sh failure-log.sh Lumbo3.scr
set -euo pipefail
source "$(dirname "$(readlink -f "$0")")/private-prefix.sh"
saver=$(realpath "$1")
# A start under wine on a busy machine takes seconds.
startTimeout=120

enter_mount_namespace "$@"
make_wine_prefix
running=
trap '[ -n "$running" ] && kill "$running" 2>/dev/null; remove_wine_prefix' EXIT
cp "$saver" "$system/Lumbo3.scr"
localAppData=$(timeout 60 wine cmd /c echo '%LOCALAPPDATA%' | tr -d '\r')
localLog=$(timeout 60 winepath -u "$localAppData\\Lumbo3\\Lumbo2.log")
besideLog=$system/Lumbo2.log
echo "local application data: $localAppData"

# run_saver LOG: runs the saver until the log appears at LOG, then ends it.
run_saver() {
    wine 'C:\windows\system32\Lumbo3.scr' /s &
    running=$!
    for _ in $(seq $((startTimeout * 10))); do
        [ -s "$1" ] && break
        kill -0 "$running" 2>/dev/null || break
        sleep 0.1
    done
    kill "$running" 2>/dev/null || true
    wait "$running" 2>/dev/null || true
    running=
}

system_read_only || { echo "skipped: the system folder cannot be made read-only here"; exit "$skip"; }
run_saver "$localLog"
check "$(grep -q '^no OpenGL context' "$localLog" 2>/dev/null; echo $?)" \
    "with the system folder read-only, the log in the local application data: $(cat "$localLog" 2>&1)"
check "$([ ! -e "$besideLog" ]; echo $?)" "no log in the system folder"

stop_wine_server
umount "$system"
rm -rf "$(dirname "$localLog")"
run_saver "$besideLog"
check "$(grep -q '^no OpenGL context' "$besideLog" 2>/dev/null; echo $?)" \
    "with the system folder writable, the log beside the program: $(cat "$besideLog" 2>&1)"
check "$([ ! -e "$localLog" ]; echo $?)" "no log in the local application data"
exit "$failed"
