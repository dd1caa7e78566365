#!/usr/bin/env bash
# Installs what is missing, builds and starts the saver on the current display. Where there is
# no display, it runs the saver for a few seconds on a virtual one, copies the frame on screen to
# the clipboard with the S key, as a user would, and saves it as saver-frame.png.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
saver="$PWD/${LUMBO_BUILD_DIR:-build}/Lumbo3"

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1 || xset q >/dev/null 2>&1; then
    exec "$saver" /s
fi

echo "No display here: running the saver for 6 seconds on a virtual 1920x1080 display."
exec bash tests/with-display.sh bash -c '
    set -euo pipefail
    "$1" /s &
    saver=$!
    sleep 6
    xdotool key s
    sleep 2
    xclip -selection clipboard -t image/png -o > saver-frame.png
    xdotool key Escape
    wait "$saver"
    echo "Saved what the saver showed to $PWD/saver-frame.png"
' run-saver "$saver"
