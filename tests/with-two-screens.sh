#!/usr/bin/env bash
# Runs one command on a private X display with two screens side by side: 800x600 at 0,0 and
# 640x480 at 800,0. Xvfb cannot place screens next to each other, so this starts Xorg with its
# dummy driver and a generated configuration, then lays out the second output with xrandr.
set -euo pipefail

for tool in Xorg xrandr; do
    command -v "$tool" >/dev/null || {
        echo "with-two-screens: $tool is missing (bash scripts/install-deps.sh --tests)" >&2
        exit 1
    }
done

workdir=$(mktemp -d)
server=
cleanup() {
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    fi
    rm -rf "$workdir"
}
trap cleanup EXIT

# No input devices of its own: the tests move the pointer through XTEST, which is always there.
cat >"$workdir/xorg.conf" <<'EOF'
Section "ServerFlags"
    Option "AutoAddDevices" "false"
    Option "AutoEnableDevices" "false"
EndSection
Section "Device"
    Identifier "dummy"
    Driver "dummy"
    VideoRam 65536
EndSection
Section "Monitor"
    Identifier "monitor"
    HorizSync 5.0 - 1000.0
    VertRefresh 5.0 - 200.0
    Modeline "800x600" 40.00 800 840 968 1056 600 601 605 628 +hsync +vsync
    Modeline "640x480" 25.18 640 656 752 800 480 490 492 525 -hsync -vsync
EndSection
Section "Screen"
    Identifier "screen"
    Device "dummy"
    Monitor "monitor"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Modes "800x600"
        Virtual 1440 600
    EndSubSection
EndSection
EOF

# An absolute -config path is accepted only from root; other users need a path under /etc/X11.
Xorg -displayfd 9 -config "$workdir/xorg.conf" -noreset -nolisten tcp \
    -logfile "$workdir/xorg.log" 9>"$workdir/display" >"$workdir/xorg.out" 2>&1 &
server=$!

fail() {
    echo "with-two-screens: $1" >&2
    grep -E '\(EE\)|Fatal' "$workdir/xorg.log" "$workdir/xorg.out" 2>/dev/null | head -n 20 >&2 || true
    exit 1
}

for _ in $(seq 100); do
    [ -s "$workdir/display" ] && break
    kill -0 "$server" 2>/dev/null || fail "Xorg did not start (it needs root and the dummy driver)"
    sleep 0.1
done
[ -s "$workdir/display" ] || fail "Xorg gave no display number"
export DISPLAY=":$(head -n 1 "$workdir/display")"
export QT_QPA_PLATFORM=xcb
# Without a session bus Qt's bus library starts one (dbus-launch) for each program on the
# display, which outlives it: tests that need a bus start one of their own.
export DBUS_SESSION_BUS_ADDRESS=${DBUS_SESSION_BUS_ADDRESS:-disabled:}

xrandr --addmode DUMMY1 640x480 && xrandr --output DUMMY1 --mode 640x480 --right-of DUMMY0 \
    || fail "xrandr could not turn on the second screen"
# A full query makes the server probe its outputs again. Without it, clients that read only the
# current configuration (as Qt does) still see the second output as disconnected.
xrandr --query | grep -q '^DUMMY1 connected 640x480+800+0' \
    || fail "the second screen is not at 800,0"

set +e
"$@"
status=$?
set -e
exit "$status"
