# What a screen-saver daemon's run of the installed hack must show, for XScreenSaver and MATE
# alike; sourced after checks.sh. The daemon runs the hack lumbo3 (the installed Lumbo3 under the
# hack's name) with its full-screen window in XSCREENSAVER_WINDOW.

now() { date +%s%N; }
elapsed_ms() { echo $((($(now) - $1) / 1000000)); }

# poll SECONDS COMMAND...: runs COMMAND every 0.1 s until it succeeds or SECONDS have passed.
poll() {
    local deadline=$(($(now) + $1 * 1000000000))
    shift
    until "$@"; do
        [ "$(now)" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

# alive PID: the process exists and has not ended (a zombie has ended).
alive() {
    local state
    state=$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) || return 1
    [ "$state" != Z ]
}

# window_value ID KEY: a value that xwininfo reports for the window, such as Width.
window_value() {
    xwininfo -id "$1" | sed -n "s/^ *$2: *//p"
}

# find_hack PROGRAM: sets lumbo to the hack running as this user that is PROGRAM under the hack's
# name.
lumbo=
find_hack() {
    local pid
    for pid in $(pgrep -u "$(id -u)" -x lumbo3 || true); do
        if [ "$(readlink -f "/proc/$pid/exe" 2>/dev/null)" = "$1" ]; then
            lumbo=$pid
            return 0
        fi
    done
    return 1
}

# check_hack_draws DAEMON PROGRAM: once DAEMON (its name, for messages) has been activated, the
# hack runs PROGRAM within 20 s, shows a window of it as a full-size child of the daemon's
# full-screen window, and the picture there changes.
check_hack_draws() {
    local daemon=$1 program=$2 given host screen hostSize child childSize childPlace
    poll 20 find_hack "$program" || fail "no installed Lumbo3 ($program) ran within 20 s"
    given=$(tr '\0' '\n' <"/proc/$lumbo/environ" | sed -n 's/^XSCREENSAVER_WINDOW=//p')
    [[ $given =~ ^(0x[0-9a-fA-F]+|[0-9]+)$ ]] \
        || fail "$daemon gave the hack no window to draw into: \"$given\""
    host=$((given))
    screen=$(xwininfo -root | sed -n 's/^ *-geometry *\([0-9]*x[0-9]*\).*/\1/p')
    hostSize=$(window_value "$host" Width)x$(window_value "$host" Height)
    [ "$hostSize" = "$screen" ] || fail "$daemon's window is $hostSize, the screen $screen"

    # The viewable child of the daemon's window that belongs to Lumbo3.
    shown_child() {
        local id
        for id in $(xwininfo -children -id "$host" | sed -n 's/^ *\(0x[0-9a-f]*\) .*/\1/p'); do
            if [ "$(xprop -id "$id" _NET_WM_PID 2>/dev/null | sed -n 's/.* = //p')" = "$lumbo" ] \
                && [ "$(window_value "$id" 'Map State')" = IsViewable ]; then
                child=$id
                return 0
            fi
        done
        return 1
    }
    poll 20 shown_child || fail "no window of Lumbo3 is shown in $daemon's window within 20 s:
$(xwininfo -children -id "$host")"
    childSize=$(window_value "$child" Width)x$(window_value "$child" Height)
    childPlace=$(window_value "$child" 'Relative upper-left X'),$(window_value "$child" 'Relative upper-left Y')
    [ "$childSize" = "$screen" ] && [ "$childPlace" = 0,0 ] \
        || fail "Lumbo3's window is $childSize at $childPlace in $daemon's $hostSize window"

    # The picture changes: two looks a second apart differ.
    picture() { import -silent -window "$child" -depth 8 rgb:- 2>/dev/null | md5sum; }
    changes() {
        local before
        before=$(picture)
        sleep 1
        [ "$(picture)" != "$before" ]
    }
    poll 20 changes || fail "the picture in Lumbo3's window did not change within 20 s"
}

# check_hack_ends DAEMON COMMAND...: COMMAND deactivates the daemon, and the hack found by
# check_hack_draws is gone within a second.
check_hack_ends() {
    local daemon=$1 start
    shift
    "$@" >/dev/null
    start=$(now)
    poll 1 eval '! alive "$lumbo"' \
        || fail "Lumbo3 still runs $(elapsed_ms "$start") ms after $daemon was deactivated"
    echo "Lumbo3 ended $(elapsed_ms "$start") ms after $daemon was deactivated"
}

# check_sigterm_end LOG: once deactivated, XScreenSaver (run with -verbose, its output in LOG)
# kills the hack found by check_hack_draws with SIGTERM, and the hack is gone soon after the
# signal. What is the hack's own is timed from the daemon's "killing pid" line (written just
# before the signal) to the hack's end, both seen by polling every 5 ms. The daemon may first wait in its own loop for several seconds (3.8 s seen)
# before it sends the signal: the whole round trip is bounded only as that wait needs.
hack_end_ms=1000
round_trip_ms=6000
check_sigterm_end() {
    local log=$1 start killed= ended= now_ns
    xscreensaver-command -deactivate >/dev/null
    start=$(now)
    while :; do
        now_ns=$(now)
        if [ -z "$killed" ] && grep -q "killing pid $lumbo " "$log"; then
            killed=$now_ns
        fi
        if ! alive "$lumbo"; then
            ended=$now_ns
            break
        fi
        [ $(((now_ns - start) / 1000000)) -le "$round_trip_ms" ] \
            || fail "Lumbo3 still runs $(elapsed_ms "$start") ms after XScreenSaver was" \
                "deactivated$([ -n "$killed" ] && echo ", $(elapsed_ms "$killed") ms after its SIGTERM")"
        sleep 0.005
    done
    # A line that comes only after the end still says that the daemon killed it.
    [ -n "$killed" ] || poll 2 grep -q "killing pid $lumbo " "$log" \
        || fail "Lumbo3 ended, but XScreenSaver says nowhere that it killed it"
    [ -n "$killed" ] || killed=$ended
    local ours=$(((ended - killed) / 1000000)) whole=$(((ended - start) / 1000000))
    [ "$ours" -le "$hack_end_ms" ] \
        || fail "Lumbo3 ended $ours ms after XScreenSaver's SIGTERM (bound $hack_end_ms ms)"
    echo "Lumbo3 ended $ours ms after XScreenSaver's SIGTERM, $whole ms after -deactivate" \
        "(bounds $hack_end_ms and $round_trip_ms ms)"
}
