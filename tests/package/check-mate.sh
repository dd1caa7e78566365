#!/usr/bin/env bash
# The installed saver under MATE's real screen saver (mate-screensaver), on a private virtual
# display with a session bus and settings of its own: with the Lumbo3 theme chosen and the
# saver activated, mate-screensaver runs the hack, which draws in its window and the picture
# changes; once deactivated, Lumbo3 is gone within a second.
#   check-mate.sh BUILD_DIR
# mate-screensaver runs only hacks that lie in the system's own folders (/usr/libexec/xscreensaver
# among them), so the build is installed as the package installs it, into a folder that a private
# mount namespace lays over /usr for this test alone (an overlay: the system's files stay
# visible, nothing of the machine changes). That needs the right to make a mount namespace
# (root); without it the test is skipped.
set -euo pipefail
here=$(dirname "$(readlink -f "$0")")
source "$here/checks.sh"
build=$(readlink -f "$1")
for tool in mate-screensaver mate-screensaver-command; do need "$tool" mate-screensaver; done
need dbus-run-session dbus-daemon
need gsettings libglib2.0-bin
for tool in xwininfo xprop; do need "$tool" x11-utils; done
need import imagemagick
need Xvfb xvfb
need unshare util-linux

work=$(mktemp -d /tmp/lumbo3-mate.XXXXXX)
trap 'rm -rf "$work"' EXIT
install_build "$build" "$work/root"

# The namespace, its overlay and the session inside it.
skip_without_overlay "$work" "lowerdir=$work/root/usr:/usr"
mkdir "$work/home"
# A small screen keeps software drawing cheap.
exec unshare --mount bash -c '
    set -euo pipefail
    work=$1 here=$2
    mount -t overlay overlay -o "lowerdir=$work/root/usr:/usr" /usr
    exec env -i HOME="$work/home" PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 \
        LUMBO_SCREEN_SIZE=640x480 "$here/../with-display.sh" \
        dbus-run-session -- bash "$here/mate-session.sh" /usr/bin/Lumbo3
' check-mate "$work" "$here"
