#!/usr/bin/env bash
# The part of check-xscreensaver-add.sh that runs as the ordinary user, on the virtual display
# with no XScreenSaver running yet: first lumbo3-xscreensaver-add over a table of ~/.xscreensaver
# files, then a new user's way in, with XScreenSaver running and no ~/.xscreensaver.
#   xscreensaver-add-session.sh ADD HACK PROGRAM FIXTURES
#   (the installed command, the installed hack, the Lumbo3 it links to, the folder of files)
set -euo pipefail
source "$(dirname "$0")/checks.sh"
source "$(dirname "$0")/hacksession.sh"
add=$1 hack=$2 program=$(readlink -f "$3") fixtures=$4
defaults=/etc/X11/app-defaults/XScreenSaver
file=$HOME/.xscreensaver

# entries FILE: the entries of the programs: list in FILE (a preferences file or the system
# defaults), one a line, blanks squeezed.
entries() {
    awk '/^[*]?programs[[:space:]]*:/ { on = 1; sub(/^[*]?programs[[:space:]]*:/, "") }
         on { line = $0; more = sub(/\\$/, "", line); printf "%s", line; if (!more) exit }' "$1" \
        | sed 's/\\n/\n/g' | sed 's/[[:space:]]\+/ /g; s/^ //; s/ $//' | grep -v '^$'
}

# check_list FILE: the list in FILE is that of the system defaults with Lumbo3 last.
check_list() {
    diff <(entries "$defaults"; echo "GL: \"Lumbo3\" $hack -root") <(entries "$1") \
        >"$HOME/list.diff" \
        || fail "$1: not the defaults' list with Lumbo3 last:"$'\n'"$(cat "$HOME/list.diff")"
}

# run_add CASE: runs the command, which must succeed and say nothing on standard error; its
# standard output in $HOME/add.out.
run_add() {
    "$add" >"$HOME/add.out" 2>"$HOME/add.err" \
        || fail "$1: lumbo3-xscreensaver-add ended with $?: $(cat "$HOME/add.out" "$HOME/add.err")"
    [ ! -s "$HOME/add.err" ] || fail "$1: lumbo3-xscreensaver-add said: $(cat "$HOME/add.err")"
}

# What it is given: its arguments | the exit status | where the usage goes. None of these
# touches ~/.xscreensaver.
arguments=(
    "--help             | 0 | stdout"
    "-h                 | 0 | stdout"
    "--root             | 2 | stderr"
    "one-argument two   | 2 | stderr"
)
for row in "${arguments[@]}"; do
    IFS='|' read -r words expected stream <<<"$row"
    read -r -a given <<<"$words"
    read -r expected <<<"$expected"
    read -r stream <<<"$stream"
    status=0
    "$add" "${given[@]}" >"$HOME/add.stdout" 2>"$HOME/add.stderr" || status=$?
    [ "$status" = "$expected" ] \
        || fail "lumbo3-xscreensaver-add ${given[*]}: exit $status, not $expected"
    grep -q '^Usage: lumbo3-xscreensaver-add' "$HOME/add.$stream" \
        || fail "lumbo3-xscreensaver-add ${given[*]}: no usage on $stream"
    [ ! -e "$file" ] || fail "lumbo3-xscreensaver-add ${given[*]}: made $file"
done
status=0
env -u HOME "$add" >/dev/null 2>"$HOME/add.stderr" || status=$?
[ "$status" = 1 ] && grep -q HOME "$HOME/add.stderr" \
    || fail "lumbo3-xscreensaver-add without HOME: exit $status, $(cat "$HOME/add.stderr")"
echo "ok: arguments"

# Each case: its name, the file before (- for none), how the file must look after it, and
# whether ~/.xscreensaver is a link to the file. After: "defaults" (XScreenSaver's system
# settings with Lumbo3 last in their list), "appended" (the file as before, then the defaults'
# list with Lumbo3), "same" (not touched at all), or a file to compare with.
cases=(
    "missing              -                           defaults               file"
    "other-settings       other-settings.before       other-settings.after   file"
    "no-list              no-list.before              appended               file"
    "no-list-no-newline   no-list-no-newline.before   appended               file"
    "blank-last-line      blank-last-line.before      blank-last-line.after  file"
    "listed               listed.before               same                   file"
    "through-a-link       other-settings.before       other-settings.after   link"
)
for row in "${cases[@]}"; do
    read -r name before after kind <<<"$row"
    rm -rf "$file" "$HOME/dotfiles"
    if [ "$before" != - ]; then
        if [ "$kind" = link ]; then
            mkdir "$HOME/dotfiles"
            cp "$fixtures/$before" "$HOME/dotfiles/xscreensaver"
            ln -s dotfiles/xscreensaver "$file"
        else
            cp "$fixtures/$before" "$file"
        fi
        chmod 600 "$(readlink -f "$file")"
        identity=$(stat -L -c '%i %Y' "$file")
    fi
    run_add "$name"
    # No daemon runs on this display yet: there is nobody to tell, and that is no failure.
    ! grep -q restarted "$HOME/add.out" \
        || fail "$name: a restart without a daemon: $(cat "$HOME/add.out")"
    case $after in
        defaults)
            check_list "$file"
            grep -Eq '^mode:[[:space:]]+random$' "$file" || fail "$name: no mode of the defaults"
            [ "$(stat -c %a "$file")" = 644 ] \
                || fail "$name: mode $(stat -c %a "$file"), not 644" ;;
        appended)
            cmp -s <(head -c "$(stat -c %s "$fixtures/$before")" "$file") "$fixtures/$before" \
                || fail "$name: the settings before the new list changed"
            check_list "$file" ;;
        same)
            [ "$(stat -L -c '%i %Y' "$file")" = "$identity" ] \
                || fail "$name: the file was rewritten"
            cmp -s "$file" "$fixtures/$before" || fail "$name: the file changed"
            grep -q 'already lists Lumbo3' "$HOME/add.out" \
                || fail "$name: says \"$(cat "$HOME/add.out")\", not that Lumbo3 is listed" ;;
        *)
            diff <(sed "s|@hack@|$hack|" "$fixtures/$after") "$file" >"$HOME/file.diff" \
                || fail "$name: not the file expected ('<' expected, '>' made):"$'\n'"$(
                       cat "$HOME/file.diff")" ;;
    esac
    if [ "$kind" = link ]; then
        [ -L "$file" ] || fail "$name: ~/.xscreensaver is no longer a link"
    fi
    if [ "$before" != - ]; then
        [ "$(stat -L -c %a "$file")" = 600 ] \
            || fail "$name: the file's mode changed to $(stat -L -c %a "$file")"
    fi
    # Once there, Lumbo3 is not added a second time.
    cp "$(readlink -f "$file")" "$HOME/first"
    run_add "$name, again"
    cmp -s "$HOME/first" "$file" || fail "$name: a second run changed the file"
    [ "$(entries "$file" | grep -c lumbo3)" = 1 ] || fail "$name: Lumbo3 is listed more than once"
    leftovers=$(find "$HOME" -maxdepth 2 -name ".xscreensaver.*")
    [ -z "$leftovers" ] || fail "$name: files left behind: $leftovers"
    echo "ok: $name"
done

# A new user: XScreenSaver runs with its system defaults and there is no ~/.xscreensaver.
rm -rf "$file" "$HOME/dotfiles"
daemon=
cleanup() {
    local status=$?
    if xscreensaver-command -time >/dev/null 2>&1; then
        xscreensaver-command -exit >/dev/null 2>&1 || true
    fi
    if [ -n "$daemon" ]; then
        poll 5 eval '! kill -0 "$daemon" 2>/dev/null' || kill -KILL "$daemon" 2>/dev/null || true
    fi
    if [ -n "$lumbo" ] && kill -0 "$lumbo" 2>/dev/null; then kill -KILL "$lumbo" || true; fi
    if [ "$status" -ne 0 ]; then
        echo "--- XScreenSaver's output:" >&2
        cat "$HOME/xscreensaver.log" >&2 || true
    fi
    exit "$status"
}
trap cleanup EXIT
# -verbose: the daemon says when it kills the hack, which check_sigterm_end times.
xscreensaver -no-splash -verbose >"$HOME/xscreensaver.log" 2>&1 &
daemon=$!
poll 20 eval 'xscreensaver-command -time >/dev/null 2>&1' \
    || fail "XScreenSaver did not answer within 20 s"

# XScreenSaver 6.06 also reads a changed file by itself before it next runs a hack; the restart
# must leave it running and answering.
run_add "a new user"
grep -q restarted "$HOME/add.out" \
    || fail "XScreenSaver runs but was not told: $(cat "$HOME/add.out")"
kill -0 "$daemon" || fail "XScreenSaver ended when restarted"
check_list "$file"
poll 20 eval 'xscreensaver-command -time >/dev/null 2>&1' \
    || fail "XScreenSaver did not answer within 20 s of its restart"

# Lumbo3 is last in the daemon's list; -select counts from 1.
number=$(entries "$file" | wc -l)
xscreensaver-command -select "$number" >/dev/null
check_hack_draws XScreenSaver "$program"
# The screen shows the picture, not a black window.
brightest=$(import -silent -window root -colorspace gray -format '%[fx:maxima]' info:)
awk -v b="$brightest" 'BEGIN { exit !(b > 0.5) }' \
    || fail "the screen is black where Lumbo3 draws (brightest grey $brightest)"
check_sigterm_end "$HOME/xscreensaver.log"
echo "PASS: lumbo3-xscreensaver-add kept every setting in ${#cases[@]} cases, and for a new" \
    "user told the running XScreenSaver, whose entry $number ran the installed Lumbo3, drawing"
