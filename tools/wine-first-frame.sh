#!/usr/bin/env bash
# How long `Lumbo3.scr /s` takes under wine from its start to the first frame of the animation on
# the screen, for one or more builds in turns (A B A B ...), in one fresh wine prefix. Each FOLDER
# holds a Lumbo3.scr and whatever it needs beside it; it is copied into the prefix as it is. The
# screen is read about ten times a second (ImageMagick's import), so the figures are that coarse.
# Needs an X display:
#   LUMBO_SCREEN_SIZE=800x600 bash tests/with-display.sh tools/wine-first-frame.sh FOLDER... [-- RUNS]
set -euo pipefail
folders=()
runs=3
while [ $# -gt 0 ]; do
    case "$1" in
        --) runs=$2; shift 2 ;;
        *) folders+=("$(realpath "$1")"); shift ;;
    esac
done

WINEPREFIX=$(mktemp -d)
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
trap 'wineserver -k 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT
wineserver -p30
timeout 300 wineboot --init >/dev/null 2>&1

for index in "${!folders[@]}"; do
    cp -r "${folders[$index]}" "$WINEPREFIX/drive_c/build$index"
done

now() { date +%s%N; }
# The share of the screen that is lit: the bare virtual screen is black.
litShare() { import -window root -colorspace gray -format '%[fx:mean>0.05?1:0]' info: 2>/dev/null; }
for run in $(seq "$runs"); do
    for index in "${!folders[@]}"; do
        started=$(now)
        wine "C:\\build$index\\Lumbo3.scr" /s &
        saver=$!
        shown=
        for _ in $(seq 600); do
            if [ "$(litShare)" = 1 ]; then shown=$(now); break; fi
            kill -0 "$saver" 2>/dev/null || break
        done
        xdotool key a
        wait "$saver" || true
        if [ -n "$shown" ]; then
            echo "run $run, ${folders[$index]}: first frame $(((shown - started) / 1000000)) ms after the start"
        else
            echo "run $run, ${folders[$index]}: no frame showed"
        fi
        sleep 2
    done
done
