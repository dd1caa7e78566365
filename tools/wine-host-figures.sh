#!/usr/bin/env bash
# How soon Lumbo3.scr follows its host and its installer follows the old saver under wine, in
# one fresh wine prefix (its windows kept from any X window manager, as the tests keep them):
# - the preview after a raise: saverprobe.exe plays the settings page (a 152x112 preview area),
#   covers the whole page with another window, activates the page as a click does, and counts
#   the milliseconds until the animation shows in the host again, ROUNDS times;
# - the preview after its host closes: how soon it ends once the host is destroyed;
# - the upgrade: the installer run with /S over a running `Lumbo3.scr /s`, ROUNDS times; the old
#   saver's end is the end of its process, looked at in /proc every 2 ms, and the figure is how
#   long after that end the installer returned (a negative figure: before it).
# Needs an X display:
#   LUMBO_SCREEN_SIZE=800x600 bash tests/with-display.sh tools/wine-host-figures.sh \
#       build/tests/windows/saverprobe.exe build/windows/dist/Lumbo3.scr \
#       build/windows/dist/Lumbo3-1.0.0-win64-setup.exe [ROUNDS]
set -euo pipefail
probe=$(realpath "$1")
program=$(realpath "$2")
setup=$(realpath "$3")
rounds=${4:-5}

WINEPREFIX=$(mktemp -d)
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
trap 'wineserver -k 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT
wineserver -p30
timeout 300 wineboot --init >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
cp "$probe" "$WINEPREFIX/drive_c/saverprobe.exe"
cp "$program" "$WINEPREFIX/drive_c/Lumbo3.scr"
cp "$setup" "$WINEPREFIX/drive_c/setup.exe"

wine 'C:\saverprobe.exe' raisefigures 'C:\Lumbo3.scr' "$rounds" 2>/dev/null | grep '^--' || true

# ended PID: whether the process has ended (a zombie included).
ended() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
    [ "$(echo "${stat##*)}" | awk '{print $1}')" = Z ]
}
now_ms() { echo $(($(date +%s%N) / 1000000)); }

wine 'C:\setup.exe' /S
for round in $(seq "$rounds"); do
    wine 'C:\windows\system32\Lumbo3.scr' /s 2>/dev/null &
    saver=$!
    # Its end is seen in /proc, and its killing needs no report.
    disown "$saver"
    for _ in $(seq 600); do
        wine 'C:\saverprobe.exe' shown >/dev/null 2>&1 && break
        sleep 0.1
    done
    sleep 1
    wine 'C:\setup.exe' /S &
    installer=$!
    saverEnd=""
    while ! ended "$installer"; do
        if [ -z "$saverEnd" ] && ended "$saver"; then saverEnd=$(now_ms); fi
        sleep 0.002
    done
    returned=$(now_ms)
    if [ -z "$saverEnd" ] && ended "$saver"; then saverEnd=$returned; fi
    wait "$installer" || true
    if [ -n "$saverEnd" ]; then
        echo "-- upgrade $round: the installer returned $((returned - saverEnd)) ms after the old saver ended"
    else
        echo "-- upgrade $round: the installer returned while the old saver still ran"
        kill "$saver" 2>/dev/null || true
    fi
done
