#!/usr/bin/env bash
# The installer and its uninstaller without the rights to write the system folder: each says so
# and changes nothing; the installer ends with 5 (access denied). (The uninstaller's own exit code
# stays 0: NSIS does not pass on the error level of an uninstaller that quits while starting.) The system folder of a fresh wine prefix is
# made read-only by a bind mount in a mount namespace of this script's own, which goes with it;
# wine's server runs inside it too, since it is the one that opens files. Skipped (77) where no
# mount namespace can be had. Needs an X display.
#   installer-refusal.sh SETUP.exe
set -euo pipefail
source "$(dirname "$(readlink -f "$0")")/private-prefix.sh"
installer=$(realpath "$1")

enter_mount_namespace "$@"
make_wine_prefix
uninstallKey='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Lumbo3'
registered() { timeout 60 wine reg query "$uninstallKey" /v DisplayName >/dev/null 2>&1; }

system_read_only || { echo "skipped: the system folder cannot be made read-only here"; exit "$skip"; }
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
system_read_only
# In place (_?=), so that it has ended when wine returns, rather than a copy it hands over to.
timeout 120 wine 'C:\Program Files\Lumbo3\uninstall.exe' /S '_?=C:\Program Files\Lumbo3' || true
check "$([ -e "$system/Lumbo3.scr" ]; echo $?)" "Lumbo3.scr still in the system folder"
check "$(registered && echo 0 || echo 1)" "the uninstall entry still there"
check "$([ -e "$WINEPREFIX/drive_c/Program Files/Lumbo3/uninstall.exe" ]; echo $?)" \
    "the uninstaller still there"
exit "$failed"
