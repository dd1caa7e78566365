#!/usr/bin/env bash
# Installs what is missing, builds and starts the saver on the current display. Where there is
# no display, it runs the saver for a few seconds on a virtual one, copies the frame on screen to
# the clipboard with the S key, as a user would, and saves it as saver-frame.png.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
saver="$PWD/${LUMBO_BUILD_DIR:-build}/Lumbo3"

# xdotool comes with the run dependencies; it fails when no display answers.
if [ -n "${DISPLAY:-}" ] && xdotool getdisplaygeometry >/dev/null 2>&1; then
    exec "$saver" /s
fi

echo "No display here: running the saver for 6 seconds on a virtual 1920x1080 display."
exec bash tests/with-display.sh bash -c '
    set -euo pipefail
    "$1" /s &
    saver=$!
    sleep 6
    xdotool key s
    # Copying a full-screen frame takes a moment on a software renderer.
    for _ in $(seq 60); do
        xclip -selection clipboard -t image/png -o > saver-frame.png 2>/dev/null && break
        sleep 0.5
    done
    xdotool key Escape
    wait "$saver"
    [ -s saver-frame.png ] || { echo "The saver put no frame on the clipboard." >&2; exit 1; }
    echo "Saved what the saver showed to $PWD/saver-frame.png"
' run-saver "$saver"
