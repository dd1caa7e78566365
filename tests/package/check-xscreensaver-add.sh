#!/usr/bin/env bash
# lumbo3-xscreensaver-add, installed, under the real XScreenSaver on a private virtual display:
# over a table of ~/.xscreensaver files (none, other settings, Lumbo3 already listed, ...) it
# keeps every setting and adds Lumbo3 once; and for a new user with XScreenSaver running and no
# ~/.xscreensaver, it makes the file, restarts the daemon, and the daemon's entry for Lumbo3
# runs the installed hack, which draws.
#   check-xscreensaver-add.sh BUILD_DIR BINDIR LIBEXECDIR
# XScreenSaver launches no hacks as root, so as root it runs as an ordinary user that the test
# creates and removes again.
set -euo pipefail
here=$(dirname "$(readlink -f "$0")")
source "$here/checks.sh"
build=$(readlink -f "$1") bindir=$2 libexecdir=$3
for tool in xscreensaver xscreensaver-command; do need "$tool" xscreensaver; done
for tool in xwininfo xprop; do need "$tool" x11-utils; done
need import imagemagick
need Xvfb xvfb

make_work_folder xscreensaver-add

cmake --install "$build" --prefix "$work/usr" >"$work/install.log" \
    || { cat "$work/install.log"; fail "cmake --install failed"; }
chmod -R a+rX "$work/usr"
mkdir "$work/scripts"
cp -r "$here/xscreensaver-add-session.sh" "$here/checks.sh" "$here/hacksession.sh" \
    "$here/xscreensaver-add" "$here/../with-display.sh" "$work/scripts/"
chmod -R a+rX "$work/scripts"
session=("$work/scripts/with-display.sh" bash "$work/scripts/xscreensaver-add-session.sh"
         "$work/usr/$bindir/lumbo3-xscreensaver-add" "$work/usr/$libexecdir/xscreensaver/lumbo3"
         "$work/usr/$bindir/Lumbo3" "$work/scripts/xscreensaver-add")
# A small screen keeps software drawing cheap.
environment=(HOME="$work/home" PATH=/usr/local/bin:/usr/bin:/bin LUMBO_SCREEN_SIZE=640x480
             LANG=C.UTF-8)

make_ordinary_user "$work" "XScreenSaver launches no hacks as root"
run_as_ordinary_user "${environment[@]}" -- "${session[@]}"
