#!/usr/bin/env bash
# Saver mode on weston, a compositor without the layer shell, drawn in a window of the test's X
# display (weston's X11 backend, software drawing), as an ordinary user: the saver's fallback
# window covers the whole output, with no frame of its own and no pixel of weston's panel above
# it; its line on standard error says what it does; a key ends it with 0.
#   check-weston.sh LUMBO3        (run on an X display, such as tests/with-display.sh gives)
set -euo pipefail
here=$(dirname "$(readlink -f "$0")")
source "$here/../package/checks.sh"
source "$here/../package/hacksession.sh"
need weston weston
need convert imagemagick
need xdotool xdotool

make_work_folder weston
mkdir "$work/bin"
cp "$1" "$work/bin/Lumbo3"
chmod -R a+rX "$work/bin"
make_ordinary_user "$work" "weston is run as the user a desktop belongs to"
[ -n "$user" ] && chown "$user" "$work"

# As the user: weston on the X display, the saver on weston.
as_user() {
    run_as_ordinary_user HOME="$work/home" PATH="$work/bin:/usr/bin:/bin" LANG=C.UTF-8 \
        DISPLAY="$DISPLAY" XDG_RUNTIME_DIR="$work/runtime" "$@"
}
mkdir -m 700 "$work/runtime"
[ -n "$user" ] && chown "$user" "$work/runtime"
size=800x600
printf '[shell]\npanel-color=0xffff00ff\nbackground-color=0xff0000ff\nbackground-image=\n' \
    >"$work/weston.ini"
chmod a+r "$work/weston.ini"
as_user -- weston --config="$work/weston.ini" --backend=x11-backend.so --use-pixman --width=800 --height=600 \
    --socket=wayland-test >"$work/weston.log" 2>&1 &
weston=$!
trap 'kill $weston 2>/dev/null || true; wait $weston 2>/dev/null || true; remove_work_folder' EXIT
poll 20 test -S "$work/runtime/wayland-test" || fail "weston did not start: $(tail -n 5 "$work/weston.log")"
output=$(xdotool search --sync --class weston | head -n 1)
# pixels_of COLOUR: how many pixels of weston's output are of the colour. The panel is magenta and
# the desktop blue, colours the animation never draws exactly.
pixels_of() {
    import -window "$output" "$work/shown.png" 2>/dev/null || return 1
    convert "$work/shown.png" -fill black +opaque "$1" -fill white -opaque "$1" \
        -format '%[fx:round(mean * w * h)]' info:
}
panel_shows() { [ "$(pixels_of '#ff00ff')" -gt $((800 * 32 / 2)) ]; }
poll 20 panel_shows || fail "weston's panel did not show"

as_user WAYLAND_DISPLAY=wayland-test -- Lumbo3 /s 2>"$work/saver.err" &
saver=$!
# Within moments of the saver's first picture, no pixel of the panel shows. A window shown before
# it asked for full screen, which weston keeps as an ordinary window for a while, leaves the panel
# above it (and, with a frame, its title bar).
drawn() { [ "$(pixels_of '#0000ff')" -lt $((800 * 600 / 2)) ]; }
covered() { [ "$(pixels_of '#ff00ff')" -eq 0 ]; }
poll 30 drawn || fail "the saver drew nothing: $(cat "$work/saver.err")"
poll 3 covered || fail "weston's panel shows above the saver: $(pixels_of '#ff00ff') pixels"
identify -format '%wx%h' "$work/shown.png" | grep -qx "$size" || fail "the output is not $size"
lines=$(grep -c '^Lumbo3: ' "$work/saver.err" || true)
[ "$lines" -eq 1 ] || fail "the saver said $lines lines: $(cat "$work/saver.err")"
grep -q '^Lumbo3: the compositor offers no layer shell: the saver asks the compositor for a full-screen window' \
    "$work/saver.err" || fail "the saver's line: $(cat "$work/saver.err")"
alive "$saver" || fail "the saver ended: $(cat "$work/saver.err")"

# A key typed into weston's window reaches the saver, which has the keyboard focus there.
xdotool windowfocus --sync "$output" mousemove --window "$output" 400 300 sleep 0.5 key q
poll 20 bash -c "! kill -0 $saver 2>/dev/null" || fail "a key did not end the saver"
wait "$saver" && status=0 || status=$?
[ "$status" -eq 0 ] || fail "the saver ended with $status"
echo "PASS: weston: the saver covers the output, panel included, and a key ends it"
