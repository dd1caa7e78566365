#!/usr/bin/env bash
# How long saver mode's windows stay on the screen after the key that ends it, and how long the
# process lives on, on an X display: starts the saver, waits until its window shows and draws a
# few seconds, presses a key, then watches ten times in 10 ms for its visible windows. Prints the
# figures of each run.
#   bash tests/with-display.sh tools/saver-vanish.sh build/Lumbo3 [RUNS]
set -euo pipefail
program=$1
runs=${2:-5}

now() { date +%s%N; }
for run in $(seq "$runs"); do
    "$program" /s &
    saver=$!
    for _ in $(seq 300); do
        xdotool search --onlyvisible --pid "$saver" >/dev/null 2>&1 && break
        sleep 0.1
    done
    sleep 3
    xdotool key a
    pressed=$(now)
    gone=
    while kill -0 "$saver" 2>/dev/null; do
        if [ -z "$gone" ] && ! xdotool search --onlyvisible --pid "$saver" >/dev/null 2>&1; then
            gone=$(now)
        fi
        sleep 0.01
    done
    ended=$(now)
    wait "$saver" || true
    gone=${gone:-$ended}
    echo "run $run: windows gone $(((gone - pressed) / 1000000)) ms, process ended" \
        "$(((ended - pressed) / 1000000)) ms after the key"
done
