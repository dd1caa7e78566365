#!/usr/bin/env bash
# The installer and its uninstaller without the rights to write the system folder: each says so
# and changes nothing; the installer ends with 5 (access denied). (The uninstaller's own exit code
# stays 0: NSIS does not pass on the error level of an uninstaller that quits while starting.) The system folder of a fresh wine prefix is
# made read-only by a bind mount in a mount namespace of this script's own, which goes with it;
# wine's server runs inside it too, since it is the one that opens files. Skipped (77) where no
# mount namespace can be had. Needs an X display.
#   installer-refusal.sh SETUP.exe
set -euo pipefail
skip=77
installer=$(realpath "$1")

if [ -z "${LUMBO_IN_NAMESPACE:-}" ]; then
    if ! unshare -m --propagation private true 2>/dev/null; then
        echo "skipped: no mount namespace here (needs root or user namespaces)"
        exit "$skip"
    fi
    exec env LUMBO_IN_NAMESPACE=1 unshare -m --propagation private bash "$0" "$@"
fi

WINEPREFIX=$(mktemp -d)
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
# The server goes first: it holds files of the system folder open.
cleanUp() {
    timeout 30 wineserver -k 2>/dev/null || true
    timeout 30 wineserver -w 2>/dev/null || true
    umount "$system" 2>/dev/null || true
    rm -rf "$WINEPREFIX"
}
trap cleanUp EXIT
system=$WINEPREFIX/drive_c/windows/system32
uninstallKey='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Lumbo3'
timeout 30 wineserver -p30
timeout 300 wineboot --init >/dev/null 2>&1

readOnly() { mount --bind "$system" "$system" && mount -o remount,bind,ro "$system"; }
failed=0
check() { # CONDITION-EXIT-CODE MESSAGE
    if [ "$1" -eq 0 ]; then echo "PASS: $2"; else echo "FAIL: $2"; failed=1; fi
}
registered() { timeout 60 wine reg query "$uninstallKey" /v DisplayName >/dev/null 2>&1; }

readOnly || { echo "skipped: the system folder cannot be made read-only here"; exit "$skip"; }
set +e
timeout 120 wine "$installer" /S
status=$?
set -e
check $((status != 5)) "the installer ended with $status, access denied (5)"
check "$([ ! -e "$system/Lumbo3.scr" ]; echo $?)" "no Lumbo3.scr in the system folder"
check "$(registered && echo 1 || echo 0)" "no uninstall entry"
check "$([ ! -e "$WINEPREFIX/drive_c/Program Files/Lumbo3" ]; echo $?)" "no uninstaller"

umount "$system"
timeout 120 wine "$installer" /S
check "$([ -e "$system/Lumbo3.scr" ]; echo $?)" "installed with the rights"
readOnly
# In place (_?=), so that it has ended when wine returns, rather than a copy it hands over to.
timeout 120 wine 'C:\Program Files\Lumbo3\uninstall.exe' /S '_?=C:\Program Files\Lumbo3' || true
check "$([ -e "$system/Lumbo3.scr" ]; echo $?)" "Lumbo3.scr still in the system folder"
check "$(registered && echo 0 || echo 1)" "the uninstall entry still there"
check "$([ -e "$WINEPREFIX/drive_c/Program Files/Lumbo3/uninstall.exe" ]; echo $?)" \
    "the uninstaller still there"
exit "$failed"
