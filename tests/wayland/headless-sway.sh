# A headless sway of the caller's own, with software drawing; sourced after hacksession.sh (for
# poll). Not as root: sway refuses it.

# start_headless_sway SIZE: starts sway with every output SIZE (such as 480x320), a private
# XDG_RUNTIME_DIR below $HOME and its log in $HOME/sway.log; sets sway to its process id and
# exports WAYLAND_DISPLAY and SWAYSOCK for the clients. Returns 1 when sway does not listen
# within 20 s.
start_headless_sway() {
    export XDG_RUNTIME_DIR=$HOME/runtime
    mkdir -p -m 700 "$XDG_RUNTIME_DIR"
    printf 'output * resolution %s\n' "$1" >"$HOME/sway.conf"
    WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
        sway -c "$HOME/sway.conf" >"$HOME/sway.log" 2>&1 &
    sway=$!
    listening() {
        compgen -G "$XDG_RUNTIME_DIR/sway-ipc.*.sock" >/dev/null \
            && compgen -G "$XDG_RUNTIME_DIR/wayland-*.lock" >/dev/null
    }
    poll 20 listening || return 1
    SWAYSOCK=$(compgen -G "$XDG_RUNTIME_DIR/sway-ipc.*.sock")
    WAYLAND_DISPLAY=$(basename "$(compgen -G "$XDG_RUNTIME_DIR/wayland-*.lock")" .lock)
    export SWAYSOCK WAYLAND_DISPLAY
}

# outputs: the names of sway's active outputs, one a line.
outputs() { swaymsg -t get_outputs -r | jq -r '.[] | select(.active) | .name'; }
output_count_is() { [ "$(outputs | wc -l)" -eq "$1" ]; }

# power_outputs on|off: powers every output on or off (sway 1.7 says dpms, later ones power);
# returns 1 when sway does not do it (wlroots' headless backend before 0.16 cannot).
power_outputs() {
    local state=$1 output wanted
    [ "$state" = on ] && wanted=true || wanted=false
    for output in $(outputs); do
        swaymsg output "$output" power "$state" >/dev/null 2>&1 \
            || swaymsg output "$output" dpms "$state" >/dev/null 2>&1 || true
    done
    [ "$(swaymsg -t get_outputs -r | jq "[.[] | select(.active and .dpms != $wanted)] | length")" \
        -eq 0 ]
}
