#!/usr/bin/env bash
# The failure log of the installed program: Lumbo3 installed in /usr, started without OpenGL,
# writes Lumbo2.log into the user's state folder ($XDG_STATE_HOME/lumbo3, by default
# ~/.local/state/lumbo3), made for it, and nothing into /usr; with OpenGL it writes nothing and
# makes no folder. (Run from the build tree, the log is beside the program: tst_nogl.)
#   check-failure-log.sh BUILD_DIR
# The build is installed as the package installs it, into a folder that a private mount namespace
# lays over /usr for this test alone, with a folder of the test's own taking whatever would be
# written into /usr. That needs the right to make a mount namespace (root); without it the test
# is skipped.
set -euo pipefail
here=$(dirname "$(readlink -f "$0")")
source "$here/checks.sh"
build=$(readlink -f "$1")
need xdotool xdotool
need Xvfb xvfb
need unshare util-linux

work=$(mktemp -d /tmp/lumbo3-failurelog.XXXXXX)
trap 'rm -rf "$work"' EXIT
install_build "$build" "$work/root"
mkdir "$work/upper" "$work/overlaywork" "$work/runtime"
skip_without_overlay "$work" "lowerdir=$work/root/usr:/usr,upperdir=$work/upper,workdir=$work/overlaywork"
chmod 700 "$work/runtime"

# run_saver HOME [VARIABLE=VALUE...]: runs the installed Lumbo3 /s inside the namespace on a
# display of its own, until its window shows (20 s at most), then ends it.
run_saver() {
    local home=$1
    shift
    mkdir -p "$home"
    unshare --mount bash -c '
        set -euo pipefail
        work=$1 here=$2
        shift 2
        mount -t overlay overlay \
            -o "lowerdir=$work/root/usr:/usr,upperdir=$work/upper,workdir=$work/overlaywork" /usr
        exec env "$@" LUMBO_SCREEN_SIZE=640x480 "$here/../with-display.sh" bash -c "
            /usr/bin/Lumbo3 /s &
            saver=\$!
            timeout 20 xdotool search --sync --onlyvisible --pid \$saver >/dev/null
            shown=\$?
            kill -TERM \$saver
            wait \$saver || true
            exit \$shown"
    ' run-saver "$work" "$here" HOME="$home" XDG_RUNTIME_DIR="$work/runtime" "$@" \
        || fail "the installed Lumbo3 /s showed no window within 20 s ($*)"
}

# no_writes_in_usr: nothing was written into /usr.
no_writes_in_usr() {
    local written
    written=$(cd "$work/upper" && find . -mindepth 1)
    [ -z "$written" ] || fail "the installed program wrote into /usr:"$'\n'"$written"
}

# With OpenGL: no log, no folder.
run_saver "$work/home-gl"
[ ! -e "$work/home-gl/.local/state" ] || fail "with OpenGL the program made a state folder"
no_writes_in_usr

# Without: the log in the default state folder, or in XDG_STATE_HOME.
run_saver "$work/home-nogl" QT_XCB_GL_INTEGRATION=none
log=$work/home-nogl/.local/state/lumbo3/Lumbo2.log
grep -q "^no OpenGL context" "$log" 2>/dev/null \
    || fail "without OpenGL no log in ~/.local/state/lumbo3: $(ls -R "$work/home-nogl")"
no_writes_in_usr
run_saver "$work/home-state" QT_XCB_GL_INTEGRATION=none XDG_STATE_HOME="$work/state"
grep -q "^no OpenGL context" "$work/state/lumbo3/Lumbo2.log" 2>/dev/null \
    || fail "without OpenGL no log in \$XDG_STATE_HOME/lumbo3: $(ls -R "$work/state" 2>&1)"
[ ! -e "$work/home-state/.local/state" ] || fail "with XDG_STATE_HOME set the log went to ~"
no_writes_in_usr

echo "PASS: the installed program keeps its failure log in the user's state folder"
