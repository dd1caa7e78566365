#!/usr/bin/env bash
# Saver mode on a real sway (headless, software drawing), started with only WAYLAND_DISPLAY set,
# as a Wayland user starts it: see sway-session.sh for what is checked.
#   check-sway.sh LUMBO3 VIRTUAL_POINTER FULLSCREEN_CLIENT LAYER_PANEL
# sway refuses to run as root, so as root sway and every client run as an ordinary user that the
# test creates and removes again, with a private XDG_RUNTIME_DIR; as any other user they run as
# that user. The programs are copied into a world-readable temporary folder.
set -euo pipefail
here=$(dirname "$(readlink -f "$0")")
source "$here/../package/checks.sh"
for tool in sway swaymsg; do need "$tool" sway; done
need swayidle swayidle
need swaylock swaylock
need grim grim
need wtype wtype
need wl-paste wl-clipboard
need jq jq
need convert imagemagick

make_work_folder sway

mkdir "$work/bin"
cp "$1" "$work/bin/Lumbo3"
cp "$2" "$work/bin/virtual-pointer"
cp "$3" "$work/bin/fullscreen-client"
cp "$4" "$work/bin/layer-panel"
cp "$here/../../README.md" "$here/sway-session.sh" "$here/headless-sway.sh" "$here/../package/checks.sh" "$here/../package/hacksession.sh" \
    "$work/bin/"
chmod -R a+rX "$work/bin"

make_ordinary_user "$work" "sway refuses to run as root"
run_as_ordinary_user HOME="$work/home" PATH="$work/bin:/usr/local/bin:/usr/bin:/bin" \
    LANG=C.UTF-8 -- bash "$work/bin/sway-session.sh"
