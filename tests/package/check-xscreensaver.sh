#!/usr/bin/env bash
# The installed saver under the real XScreenSaver daemon, on a private virtual display: once
# activated, XScreenSaver runs the installed hack (the installed Lumbo3 under the hack's name),
# which draws as a full-size child of XScreenSaver's window, and the picture there changes; once
# deactivated, Lumbo3 is gone within a second.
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

work=$(mktemp -d /tmp/lumbo3-xscreensaver.XXXXXX)
chmod 755 "$work"
user=
cleanup() {
    status=$?
    if [ -n "$user" ]; then
        # Whatever of the test user's processes outlived the session: by id, then the user.
        for pid in $(pgrep -u "$user" || true); do kill -KILL "$pid" 2>/dev/null || true; done
        for _ in $(seq 20); do userdel "$user" 2>/dev/null && break; sleep 0.5; done
    fi
    rm -rf "$work"
    exit "$status"
}
trap cleanup EXIT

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

if [ "$(id -u)" -eq 0 ]; then
    user=lumbo3-test-$$
    # Other tests may hold the user database's lock for a moment: a few tries, 10 s at most.
    created=false
    for _ in $(seq 20); do
        if useradd --home-dir "$work/home" --create-home --shell /bin/bash "$user" \
            >"$work/useradd.log" 2>&1; then
            created=true
            break
        fi
        grep -q lock "$work/useradd.log" || break
        sleep 0.5
    done
    if ! $created; then
        user=
        echo "SKIP: XScreenSaver launches no hacks as root, and no user can be created here" \
            "to run it as: $(cat "$work/useradd.log")"
        exit 77
    fi
    runuser -u "$user" -- env -i "${environment[@]}" USER="$user" LOGNAME="$user" "${session[@]}"
else
    mkdir "$work/home"
    env -i "${environment[@]}" USER="$(id -un)" LOGNAME="$(id -un)" "${session[@]}"
fi
