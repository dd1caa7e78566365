#!/usr/bin/env bash
# The preview's frame rate and CPU under wine, for one or more Lumbo3.scr in turns, in one fresh
# wine prefix: saverprobe.exe plays the screen-saver settings page (a 152x112 preview area) and
# counts how many times a second the picture in the host changes over SECONDS, as the user sees
# it; meanwhile the CPU time the saver's process takes is read from /proc. Needs an X display:
#   LUMBO_SCREEN_SIZE=800x600 bash tests/with-display.sh tools/wine-preview-figures.sh \
#       build/tests/windows/saverprobe.exe SECONDS PROGRAM...
set -euo pipefail
probe=$(realpath "$1")
seconds=$2
shift 2

WINEPREFIX=$(mktemp -d)
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
trap 'wineserver -k 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT
wineserver -p30
timeout 300 wineboot --init >/dev/null 2>&1
cp "$probe" "$WINEPREFIX/drive_c/saverprobe.exe"

ticks_per_second=$(getconf CLK_TCK)
# cpu_ticks PID: the user and system time the process has taken, in clock ticks.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }

index=0
for program in "$@"; do
    cp "$program" "$WINEPREFIX/drive_c/Lumbo3-$index.scr"
    out=$(mktemp)
    wine 'C:\saverprobe.exe' previewfigures "C:\\Lumbo3-$index.scr" "$seconds" >"$out" 2>/dev/null &
    runner=$!
    # The frame-rate window starts once the probe has found the saver's window in the host and
    # checked its place.
    for _ in $(seq 1200); do
        grep -q 'the window covers' "$out" && break
        kill -0 "$runner" 2>/dev/null || break
        sleep 0.1
    done
    saver=$(pgrep -f "Lumbo3-$index.scr /p" | tail -n 1 || true)
    if [ -n "$saver" ]; then
        before=$(cpu_ticks "$saver")
        sleep "$seconds"
        after=$(cpu_ticks "$saver")
        cpu=$(awk -v t=$((after - before)) -v hz="$ticks_per_second" -v s="$seconds" \
            'BEGIN{printf "%.0f", 100 * t / hz / s}')
    else
        cpu="?"
    fi
    wait "$runner" || true
    echo "$program: $(grep -o 'changed .* times a second' "$out" || echo 'no figure'), CPU ${cpu} % of a core"
    grep '^FAIL' "$out" || true
    rm -f "$out"
    index=$((index + 1))
done
