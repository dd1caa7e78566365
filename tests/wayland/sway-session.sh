#!/usr/bin/env bash
# The part of check-sway.sh that runs as the ordinary user: a headless sway with two outputs and
# the saver in it, started as a Wayland user starts it (WAYLAND_DISPLAY set, nothing else), and
# looked at from outside with sway's IPC, grim, wtype and virtual-pointer:
# - it covers every output and animates there, above another program's full-screen window that
#   had the keyboard; an output added while it runs gets covered too, and one removed (in a sway
#   nested in the headless one) leaves it running on the others;
# - a key (typed while the other program had had the focus), a click and the twelfth pointer
#   move each end it with exit code 0; S puts the frame on the clipboard and ends nothing;
# - swayidle's timeout starts it;
# - it covers a panel's reserved strip too, and asks the compositor for that (an exclusive zone of
#   -1) and for the keyboard for itself alone, as its protocol log shows; it hides the pointer;
# - swaylock, started by hand or by README's swayidle recipe, ends it, shows, and keeps every key
#   from the session's programs; a saver started under it ends at once with exit code 3;
# - preview mode refuses a handle, and the dialog opens as an ordinary window.
set -euo pipefail
here=$(dirname "$0")
source "$here/checks.sh"
source "$here/hacksession.sh"
source "$here/headless-sway.sh"

sway= keyboard= pointer= saver= other= idle= lock= nested= nested_keyboard= panel=
# lock_pids: the swaylocks that run as this user.
lock_pids() { pgrep -u "$(id -u)" -x swaylock || true; }
cleanup() {
    local status=$? pid
    for pid in $idle $lock $(lock_pids) $saver $nested_keyboard $nested $panel $other $pointer $keyboard $sway; do kill "$pid" 2>/dev/null || true; done
    if [ "$status" -ne 0 ]; then
        echo "--- sway's output:" >&2
        tail -n 30 "$HOME/sway.log" >&2 || true
        echo "--- the saver's standard error:" >&2
        cat "$HOME/saver.err" >&2 || true
    fi
    exit "$status"
}
trap cleanup EXIT

# Small outputs keep software drawing cheap; every output, the added ones too, gets this size.
start_headless_sway 480x320 || fail "sway did not start within 20 s"
swaymsg create_output >/dev/null
poll 10 output_count_is 2 || fail "sway made no second output: $(outputs)"
# A seat of a desktop has a keyboard and a pointer all along. The headless one has neither until
# a virtual one comes: each wtype brings a keyboard for the moment it types, and a client learns
# of it only after the keys have gone. So a keyboard (a wtype that only waits) and a pointer stay
# for the whole session.
wtype -s 86400000 &
keyboard=$!
virtual-pointer hold &
pointer=$!
# seat_has BIT: the seat has the capability (1 a pointer, 2 a keyboard).
seat_has() { [ "$(swaymsg -t get_seats -r | jq ".[0].capabilities / $1 | floor % 2")" -eq 1 ]; }
poll 10 seat_has 2 || fail "the seat got no keyboard from wtype"
poll 10 seat_has 1 || fail "the seat got no pointer from virtual-pointer"

# shot OUTPUT FILE: what OUTPUT shows.
shot() { grim -o "$1" -t ppm "$2"; }
# mean_red FILE: the picture's mean red minus its mean green, 0 to 1; the other program's red
# window gives 1, the saver's dark picture about 0.
mean_red() { convert "$1" -format '%[fx:mean.r-mean.g]' info:; }
shows_red() { shot "$1" "$HOME/look.ppm" && awk "BEGIN{exit !($(mean_red "$HOME/look.ppm") > 0.9)}"; }
# mean_light FILE: the picture's mean brightness, 0 to 1.
mean_light() { convert "$1" -colorspace Gray -format '%[fx:mean]' info:; }
# covered_and_moving OUTPUT: OUTPUT shows no red but the saver's dark picture (blended by its
# alpha, which carries the wave height, it would come out washed towards white), and two looks
# at it differ. The looks are a fifth of a second apart, several of the saver's frames: two
# taken at once on a busy machine can both get the frame that sway last drew for that output.
covered_and_moving() {
    shot "$1" "$HOME/first.ppm" && sleep 0.2 && shot "$1" "$HOME/second.ppm" || return 1
    awk "BEGIN{exit !($(mean_red "$HOME/first.ppm") < 0.5)}" || return 1
    awk "BEGIN{exit !($(mean_light "$HOME/first.ppm") < 0.35)}" || return 1
    ! cmp -s "$HOME/first.ppm" "$HOME/second.ppm"
}
all_covered_and_moving() {
    local output
    for output in $(outputs); do covered_and_moving "$output" || return 1; done
}
# looks: what each output shows, for a failure's message; its two looks are half a second apart,
# so that a picture that stands still there stands still on the screen, not only between two
# quick looks.
looks() {
    local output
    for output in $(outputs); do
        shot "$output" "$HOME/first.ppm" && sleep 0.5 && shot "$output" "$HOME/second.ppm" || continue
        printf '%s: red %s, light %s, %s; ' "$output" "$(mean_red "$HOME/first.ppm")" \
            "$(mean_light "$HOME/first.ppm")" \
            "$(cmp -s "$HOME/first.ppm" "$HOME/second.ppm" && echo still || echo moving)"
    done
}

# start_saver [VARIABLE=VALUE...]: starts the saver (with these variables) and waits until it
# covers every output and animates there.
start_saver() {
    env "$@" Lumbo3 /s >/dev/null 2>"$HOME/saver.err" &
    saver=$!
    poll 30 all_covered_and_moving \
        || fail "the saver did not cover and animate every output within 30 s: $(looks)"
}
# ends_with_zero WHAT: the saver ends within 5 s of WHAT, with exit code 0.
ends_with_zero() {
    local start status=0
    start=$(now)
    poll 5 eval '! alive "$saver"' \
        || fail "the saver still runs $(elapsed_ms "$start") ms after $1"
    wait "$saver" || status=$?
    saver=
    [ "$status" -eq 0 ] || fail "the saver ended with $status after $1, not 0"
    echo "the saver ended with 0 $(elapsed_ms "$start") ms after $1"
}

# Another program's full-screen window has the keyboard.
QT_QPA_PLATFORM=wayland fullscreen-client >/dev/null 2>&1 &
other=$!
has_focus() {
    swaymsg -t get_tree -r | jq -e --argjson pid "$other" \
        '[.. | objects | select(.pid? == $pid and .focused and .fullscreen_mode == 1)] | length == 1' \
        >/dev/null
}
poll 20 has_focus || fail "the other program's full-screen window did not get the focus"
focused_output=$(swaymsg -t get_outputs -r | jq -r '.[] | select(.focused) | .name')
poll 10 shows_red "$focused_output" || fail "the other program's red window does not show"
# The pointer rests over it, as a hand leaves the mouse: the saver's windows come up under it.
virtual-pointer moves 1 || fail "sway offers no virtual pointer"

# Started with WAYLAND_DISPLAY alone, it covers both outputs, above the full-screen window.
start_saver
grep -q requestActivate "$HOME/saver.err" && fail "the saver asked Wayland to activate windows"
# An output added while it runs gets its cover.
swaymsg create_output >/dev/null
poll 10 output_count_is 3 || fail "sway made no third output"
poll 30 all_covered_and_moving || fail "the added output was not covered within 30 s: $(looks)"
# S copies the frame, as big as the output it was taken on, and ends nothing.
wtype s
copied() { wl-paste --list-types 2>/dev/null | grep -qx image/png; }
poll 10 copied || fail "S put no picture on the clipboard"
alive "$saver" || fail "S ended the saver"
size=$(wl-paste --type image/png | identify -format '%wx%h' -)
[ "$size" = 480x320 ] || fail "the copied frame is $size, not the output's 480x320"
# Any other key ends it, although another program had had the keyboard.
wtype a
ends_with_zero "a key"

start_saver
virtual-pointer click
ends_with_zero "a click"

start_saver
# Moves are counted once a second has passed without a change of the outputs around them.
virtual-pointer moves 11
sleep 2
alive "$saver" || fail "eleven pointer moves ended the saver"
virtual-pointer moves 1
ends_with_zero "the twelfth pointer move"

# swayidle's timeout starts it, as README tells users to set it up.
swayidle -w timeout 1 'Lumbo3 /s 2>"$HOME/saver.err" &' >/dev/null 2>&1 &
idle=$!
find_saver() {
    saver=$(pgrep -u "$(id -u)" -x Lumbo3 | head -n 1)
    [ -n "$saver" ]
}
poll 20 find_saver || fail "swayidle did not start the saver within 20 s"
kill "$idle"
idle=
poll 30 all_covered_and_moving || fail "the saver that swayidle started did not cover the outputs: $(looks)"
wtype a
poll 5 eval '! alive "$saver"' || fail "the saver that swayidle started did not end on a key"
saver=
echo "swayidle started the saver, and a key ended it"

# An output removed while it runs: the headless backend cannot remove one, but a sway nested in
# this one can (its outputs are windows here; closing one takes the output away). The saver in
# it covers both of its outputs; once one goes it goes on, covering the other, and a key still
# ends it with 0.
outer_display=$WAYLAND_DISPLAY outer_sock=$SWAYSOCK
WLR_BACKENDS=wayland WLR_WL_OUTPUTS=2 WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    sway -c "$HOME/sway.conf" >"$HOME/nested.log" 2>&1 &
nested=$!
nested_listens() {
    [ "$(compgen -G "$XDG_RUNTIME_DIR/sway-ipc.*.sock" | wc -l)" -eq 2 ] \
        && [ "$(compgen -G "$XDG_RUNTIME_DIR/wayland-*.lock" | wc -l)" -eq 2 ]
}
poll 20 nested_listens || fail "the nested sway did not start within 20 s"
SWAYSOCK=$(compgen -G "$XDG_RUNTIME_DIR/sway-ipc.*.sock" | grep -vxF "$outer_sock")
WAYLAND_DISPLAY=$(basename "$(compgen -G "$XDG_RUNTIME_DIR/wayland-*.lock" \
    | grep -vxF "$XDG_RUNTIME_DIR/$outer_display.lock")" .lock)
poll 10 output_count_is 2 || fail "the nested sway has not two outputs: $(outputs | xargs)"
wtype -s 86400000 &
nested_keyboard=$!
poll 10 seat_has 2 || fail "the nested seat got no keyboard from wtype"
start_saver
gone=$(outputs | tail -n 1)
SWAYSOCK=$outer_sock swaymsg "[pid=$nested title=\"- $gone\$\"] kill" >/dev/null
poll 10 output_count_is 1 || fail "closing its window on the outer sway did not remove $gone"
poll 30 all_covered_and_moving || fail "the output left was not covered once $gone went"
alive "$saver" || fail "the saver ended when $gone went"
wtype a
ends_with_zero "a key, after an output went"
kill "$nested_keyboard" "$nested"
wait "$nested" 2>/dev/null || true
WAYLAND_DISPLAY=$outer_display SWAYSOCK=$outer_sock

# Preview mode cannot draw into another program's window on Wayland: it says so and ends with 2.
status=0
Lumbo3 /p 1234 >/dev/null 2>"$HOME/preview.err" || status=$?
[ "$status" -eq 2 ] && grep -q "refused" "$HOME/preview.err" \
    || fail "preview mode with a handle on Wayland ended with $status: $(cat "$HOME/preview.err")"
# The dialog is an ordinary window, which Escape closes.
Lumbo3 /c >/dev/null 2>"$HOME/saver.err" &
saver=$!
dialog_shown() {
    swaymsg -t get_tree -r | jq -e --argjson pid "$saver" \
        '[.. | objects | select(.pid? == $pid and .focused and .visible)] | length == 1' >/dev/null
}
poll 30 dialog_shown || fail "the dialog did not show as a focused window within 30 s"
wtype -k Escape
ends_with_zero "Escape in the dialog"

# A panel reserves a strip along the top of an output, 40 pixels of red; the saver covers it as
# the rest: it asks for every cover to reach under such strips (an exclusive zone of -1) and to
# have the keyboard to itself (keyboard interactivity 1, exclusive), as its protocol log shows.
# top_red OUTPUT: the top strip of what OUTPUT shows is red.
top_red() {
    shot "$1" "$HOME/look.ppm" || return 1
    awk "BEGIN{exit !($(convert "$HOME/look.ppm" -crop 480x40+0+0 +repage \
        -format '%[fx:mean.r-mean.g]' info:) > 0.9)}"
}
# The other program's red window goes first: the only red left is the panel's.
kill "$other"
wait "$other" 2>/dev/null || true
other=
QT_QPA_PLATFORM=wayland layer-panel >/dev/null 2>&1 &
panel=$!
panel_output() {
    local output
    for output in $(outputs); do
        top_red "$output" && { echo "$output"; return 0; }
    done
    return 1
}
poll 20 panel_output >/dev/null || fail "the panel did not show within 20 s"
panel_on=$(panel_output)
# While its outputs are powered off it draws nothing (frames are counted as the surface commits
# that the Wayland protocol log shows), and it draws again once they are back. wlroots' headless
# backend before 0.16 (Debian 12's sway 1.7) cannot power an output off: then this is not checked.
start_saver WAYLAND_DEBUG=client
! top_red "$panel_on" || fail "the panel's strip on $panel_on shows beside the saver"
asked() { grep -o "zwlr_layer_surface_v1@[0-9]*\.$1([^)]*)" "$HOME/saver.err" | sed 's/.*\.//' | sort -u | xargs; }
covers=$(grep -c 'zwlr_layer_shell_v1@[0-9]*\.get_layer_surface(' "$HOME/saver.err" || true)
[ "$covers" -ge 1 ] || fail "the saver made no layer surface"
[ "$(asked set_exclusive_zone)" = "set_exclusive_zone(-1)" ] \
    || fail "the saver's covers asked for the exclusive zones: $(asked set_exclusive_zone)"
[ "$(asked set_keyboard_interactivity)" = "set_keyboard_interactivity(1)" ] \
    || fail "the saver's covers asked for the keyboard: $(asked set_keyboard_interactivity)"
echo "the saver covered the panel's strip on $panel_on; its $covers covers asked for an" \
    "exclusive zone of -1 and the keyboard to themselves"
# The pointer is hidden over the covers: each time it comes over one (wl_pointer.enter), the last
# cursor the saver sets for that entry is the empty one (set_cursor with no surface).
cursor_hidden_after_each_entry() {
    local entries serial last
    entries=$(grep -oE 'wl_pointer@[0-9]+\.enter\([0-9]+' "$HOME/saver.err" | sed 's/.*(//')
    [ -n "$entries" ] || return 1
    for serial in $entries; do
        last=$(grep -oE "wl_pointer@[0-9]+\.set_cursor\($serial, [^,]*" "$HOME/saver.err" \
            | tail -n 1)
        [[ $last == *", nil" ]] || return 1
    done
}
virtual-pointer moves 1
poll 5 cursor_hidden_after_each_entry \
    || fail "the saver did not set the empty cursor each time the pointer came over a cover:" \
        "$(grep -E 'wl_pointer@[0-9]+\.(enter|leave)|set_cursor' "$HOME/saver.err" | tail -n 6)"
echo "the saver set the empty cursor on each of the pointer's" \
    "$(grep -cE 'wl_pointer@[0-9]+\.enter\(' "$HOME/saver.err") entries over a cover"
commits() { grep -c 'wl_surface@[0-9]*\.commit()' "$HOME/saver.err" || true; }
commits_stopped() {
    local before
    before=$(commits)
    sleep 1
    [ "$(commits)" -eq "$before" ]
}
commits_go_on() {
    local before
    before=$(commits)
    poll 10 eval '[ "$(commits)" -gt "$before" ]'
}
if power_outputs off; then
    poll 10 commits_stopped || fail "the saver went on drawing with every output off"
    power_outputs on || fail "sway did not power the outputs on again"
    commits_go_on || fail "the saver did not draw again once the outputs were back on"
    echo "nothing was drawn while the outputs were off, and drawing went on once they were on"
else
    power_outputs on || true
    echo "NOT CHECKED: this sway cannot power its outputs off ($(sway --version))"
fi
kill "$saver" "$panel"
wait "$saver" "$panel" 2>/dev/null || true
saver= panel=

# Screen locks. swaylock holds the session through the compositor's input inhibitor; the saver
# never stands in its way: a lock that comes while the saver shows ends it, and the lock is what
# every output shows (swaylock's white); letters typed then reach no program of the session (the
# other program writes down every key it gets, and it got the one typed before); a saver started
# under the lock ends within 1 s with exit code 3 and one line, having made no surface. Two ways
# for the lock to come, a case each, with a new full-screen window of another program focused:
#   direct   the test starts the saver, then swaylock
#   recipe   README's swayidle command, its timeouts made short: the saver at 1 s, the lock at 15
# find_lock: sets lock to swaylock's own process; its helper for the password, made before
# `swaylock -f` leaves the foreground, is older.
find_lock() {
    lock=$(pgrep -n -u "$(id -u)" -x swaylock || true)
    [ -n "$lock" ]
}
all_show_lock() {
    local output
    for output in $(outputs); do
        shot "$output" "$HOME/look.ppm" || return 1
        awk "BEGIN{exit !($(mean_light "$HOME/look.ppm") > 0.9)}" || return 1
    done
}
# keys_typed: how many keys the other program has got.
keys_typed() { wc -l <"$HOME/other.keys"; }
# readme_recipe: README's recipe, its lines joined and its timeouts made short; fails when README
# holds none with the saver at 300 s and the lock at 600 s.
readme_recipe() {
    local recipe
    recipe=$(awk '/^    swayidle -w \\$/ { on = 1 }
        on { line = $0; sub(/^ +/, "", line); sub(/\\$/, "", line); printf "%s", line
             if ($0 !~ /\\$/) exit }' "$here/README.md")
    [[ $recipe == *"timeout 300 "*"timeout 600 "* ]] \
        || fail "README has no swayidle recipe with the saver at 300 s and the lock at 600 s"
    recipe=${recipe/timeout 300 /timeout 1 }
    echo "${recipe/timeout 600 /timeout 15 }"
}
start_lock_direct() {
    start_saver
    swaylock >/dev/null 2>"$HOME/lock.err" &
    lock=$!
    lock_started=$(now)
}
start_lock_recipe() {
    local recipe
    recipe=$(readme_recipe)
    eval "exec $recipe" >/dev/null 2>"$HOME/saver.err" &
    idle=$!
    poll 20 find_saver || fail "README's swayidle recipe did not start the saver within 20 s"
    poll 30 all_covered_and_moving \
        || fail "the saver of README's swayidle recipe did not cover the outputs: $(looks)"
    ! find_lock || fail "README's swayidle recipe locked before the saver showed"
    poll 20 find_lock || fail "README's swayidle recipe did not lock while the saver showed"
    lock_started=$(now)
}
# It comes up on whatever output sway chooses, and the panel's output may keep the focus.
shows_up() { swaymsg "[pid=$other] focus" >/dev/null 2>&1 && has_focus; }
# fresh_sway: each lock case gets a sway of its own, with the seat's keyboard and pointer and the
# other program focused. This sway 1.7 now and then aborted on a corrupted heap
# ("malloc_consolidate(): unaligned fastbin chunk detected") when the lock cases followed
# everything above in one session; in a fresh sway, dozens of lock rounds never made it abort.
fresh_sway() {
    local pid
    for pid in $other $pointer $keyboard $sway; do kill "$pid" 2>/dev/null || true; done
    wait $other $pointer $keyboard $sway 2>/dev/null || true
    rm -f "$XDG_RUNTIME_DIR"/wayland-* "$XDG_RUNTIME_DIR"/sway-ipc.*
    start_headless_sway 480x320 || fail "sway did not start again within 20 s"
    swaymsg create_output >/dev/null
    poll 10 output_count_is 2 || fail "the new sway made no second output: $(outputs)"
    wtype -s 86400000 &
    keyboard=$!
    virtual-pointer hold &
    pointer=$!
    poll 10 seat_has 2 || fail "the new sway's seat got no keyboard from wtype"
    poll 10 seat_has 1 || fail "the new sway's seat got no pointer from virtual-pointer"
    QT_QPA_PLATFORM=wayland fullscreen-client >"$HOME/other.keys" 2>/dev/null &
    other=$!
    poll 20 shows_up || fail "the other program's new full-screen window did not get the focus"
}
while read -r case; do
    fresh_sway
    before=$(keys_typed)
    wtype q
    poll 5 eval '[ "$(keys_typed)" -gt "$before" ]' \
        || fail "$case: a key typed before the saver did not reach the focused program"
    "start_lock_$case"
    poll 3 eval '! alive "$saver"' \
        || fail "$case: the saver still runs $(elapsed_ms "$lock_started") ms after swaylock came"
    echo "$case: the saver ended $(elapsed_ms "$lock_started") ms after swaylock came"
    if [ "$case" = direct ]; then
        status=0
        wait "$saver" || status=$?
        [ "$status" -eq 0 ] || fail "$case: the saver ended with $status under the lock, not 0"
    fi
    saver=
    poll 10 all_show_lock || fail "$case: the outputs do not show the lock: $(looks)"
    before=$(keys_typed)
    wtype abc
    sleep 1
    [ "$(keys_typed)" -eq "$before" ] \
        || fail "$case: letters typed under the lock reached the other program:" \
            "$(tail -n 3 "$HOME/other.keys" | xargs)"
    alive "$lock" || fail "$case: swaylock ended"

    # Under the lock: a new saver ends at once, says why in one line, and makes no surface.
    started=$(now) status=0
    WAYLAND_DEBUG=client Lumbo3 /s >/dev/null 2>"$HOME/under-lock.err" || status=$?
    took=$(elapsed_ms "$started")
    said=$(grep -v '^\[' "$HOME/under-lock.err" || true)
    [ "$status" -eq 3 ] || fail "$case: the saver under the lock ended with $status, not 3: $said"
    [ "$took" -lt 1000 ] || fail "$case: the saver under the lock took $took ms to end"
    [ "$(wc -l <<<"$said")" -eq 1 ] && [[ $said == "Lumbo3: "* ]] \
        || fail "$case: the saver under the lock did not say one line: $said"
    ! grep -qE 'get_layer_surface|wl_surface@[0-9]+\.attach' "$HOME/under-lock.err" \
        || fail "$case: the saver under the lock made a surface"
    echo "$case: under the lock a saver ended in $took ms with 3: $said"

    # SIGUSR1 unlocks, as a password does. (Twice, after swaylock had been ended by SIGTERM
    # instead, this sway later aborted on a corrupted heap.)
    # Every swaylock of the user's: the one found may have been `swaylock -f` before it left
    # the foreground, whose lock then goes on in its child.
    kill -USR1 $(lock_pids) 2>/dev/null || true
    [ -z "$idle" ] || { kill "$idle"; wait "$idle" 2>/dev/null || true; }
    poll 5 eval '[ -z "$(lock_pids)" ]' || fail "$case: swaylock did not end"
    lock= idle=
done <<'CASES'
direct
recipe
CASES
kill "$other"
wait "$other" 2>/dev/null || true
other=

echo "PASS: under sway the saver covered every output above a focused full-screen window, an" \
    "added output too, and a panel's strip, with the pointer hidden; a key, a click and the" \
    "twelfth move ended it with 0; swayidle started it; swaylock, started by hand or by README's" \
    "recipe, ended it and held the keys, and a saver started under it ended with 3"
