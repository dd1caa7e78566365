#!/usr/bin/env bash
# The installed saver under the real XScreenSaver daemon, on a private virtual display: once
# activated, XScreenSaver runs the installed hack (the installed Lumbo3 under the hack's name),
# which draws as a full-size child of XScreenSaver's window, and the picture there changes; once
# deactivated, XScreenSaver kills it and Lumbo3 is gone within a second of the signal.
#   check-xscreensaver.sh BUILD_DIR LIBEXECDIR BINDIR
# XScreenSaver launches no hacks as root, so as root the daemon runs as an ordinary user that
# the test creates and removes again; as any other user it runs as that user with a home of its
# own. The build is installed into a world-readable temporary folder.
set -euo pipefail
here=$(dirname "$(readlink -f "$0")")
source "$here/checks.sh"
build=$(readlink -f "$1") libexecdir=$2 bindir=$3
for tool in xscreensaver xscreensaver-command; do need "$tool" xscreensaver; done
for tool in xwininfo xprop; do need "$tool" x11-utils; done
need import imagemagick
need Xvfb xvfb

make_work_folder xscreensaver

cmake --install "$build" --prefix "$work/usr" >"$work/install.log" \
    || { cat "$work/install.log"; fail "cmake --install failed"; }
chmod -R a+rX "$work/usr"
mkdir "$work/scripts"
cp "$here/xscreensaver-session.sh" "$here/checks.sh" "$here/hacksession.sh" \
    "$here/../with-display.sh" "$work/scripts/"
chmod -R a+rX "$work/scripts"
session=("$work/scripts/with-display.sh" bash "$work/scripts/xscreensaver-session.sh"
         "$work/usr/$libexecdir/xscreensaver/lumbo3" "$work/usr/$bindir/Lumbo3")
# A small screen keeps software drawing cheap.
environment=(HOME="$work/home" PATH=/usr/local/bin:/usr/bin:/bin LUMBO_SCREEN_SIZE=640x480
             LANG=C.UTF-8)

make_ordinary_user "$work" "XScreenSaver launches no hacks as root"
run_as_ordinary_user "${environment[@]}" -- "${session[@]}"
