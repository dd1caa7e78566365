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
skip=77
saver=$(realpath "$1")
# A start under wine on a busy machine takes seconds.
startTimeout=120

if [ -z "${LUMBO_IN_NAMESPACE:-}" ]; then
    if ! unshare -m --propagation private true 2>/dev/null; then
        echo "skipped: no mount namespace here (needs root or user namespaces)"
        exit "$skip"
    fi
    exec env LUMBO_IN_NAMESPACE=1 unshare -m --propagation private bash "$0" "$@"
fi

WINEPREFIX=$(mktemp -d)
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
running=
# The server goes first: it holds files of the system folder open.
cleanUp() {
    [ -n "$running" ] && kill "$running" 2>/dev/null
    timeout 30 wineserver -k 2>/dev/null || true
    timeout 30 wineserver -w 2>/dev/null || true
    umount "$system" 2>/dev/null || true
    rm -rf "$WINEPREFIX"
}
trap cleanUp EXIT
system=$WINEPREFIX/drive_c/windows/system32
timeout 30 wineserver -p30
timeout 300 wineboot --init >/dev/null 2>&1
cp "$saver" "$system/Lumbo3.scr"
localAppData=$(timeout 60 wine cmd /c echo '%LOCALAPPDATA%' | tr -d '\r')
localLog=$(timeout 60 winepath -u "$localAppData\\Lumbo3\\Lumbo2.log")
besideLog=$system/Lumbo2.log
echo "local application data: $localAppData"

failed=0
check() { # CONDITION-EXIT-CODE MESSAGE
    if [ "$1" -eq 0 ]; then echo "PASS: $2"; else echo "FAIL: $2"; failed=1; fi
}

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

mount --bind "$system" "$system" && mount -o remount,bind,ro "$system" \
    || { echo "skipped: the system folder cannot be made read-only here"; exit "$skip"; }
run_saver "$localLog"
check "$(grep -q '^no OpenGL context' "$localLog" 2>/dev/null; echo $?)" \
    "with the system folder read-only, the log in the local application data: $(cat "$localLog" 2>&1)"
check "$([ ! -e "$besideLog" ]; echo $?)" "no log in the system folder"

# The server holds files of the system folder open.
timeout 30 wineserver -k 2>/dev/null || true
timeout 30 wineserver -w 2>/dev/null || true
umount "$system"
rm -rf "$(dirname "$localLog")"
run_saver "$besideLog"
check "$(grep -q '^no OpenGL context' "$besideLog" 2>/dev/null; echo $?)" \
    "with the system folder writable, the log beside the program: $(cat "$besideLog" 2>&1)"
check "$([ ! -e "$localLog" ]; echo $?)" "no log in the local application data"
exit "$failed"
