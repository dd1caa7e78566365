#!/usr/bin/env bash
# What saver mode costs under a real sway, headless, with software drawing: the CPU seconds a
# second of the saver's process (all its threads) and of sway, while it draws and, where sway can
# power its outputs off, while they are off; then, with swaylock, how soon a lock that starts
# while the saver shows ends it, and what a saver started under the lock costs before it ends.
#   tools/sway-cpu.sh LUMBO3 [SECONDS [SIZE [OUTPUTS [VIRTUAL_POINTER]]]]
# (defaults: 10 s, 1920x1080, 1 output, no pointer). The headless seat has no pointer; given the
# tests' virtual-pointer client (build/tests/wayland/virtual-pointer) the seat gets one, resting
# over the saver, as on a desktop.
# sway refuses root: as root the tool runs itself as an ordinary user that it creates and removes
# again (as the suite's wayland_sway test does); as any other user it runs as that user.
set -euo pipefail
here=$(dirname "$(readlink -f "$0")")
tests=$here/../tests
source "$tests/package/checks.sh"
source "$tests/package/hacksession.sh"
source "$tests/wayland/headless-sway.sh"

if [ "${1:-}" != --as-session ]; then
    [ $# -ge 1 ] || { echo "usage: $0 LUMBO3 [SECONDS [SIZE [OUTPUTS [VIRTUAL_POINTER]]]]" >&2; exit 2; }
    make_work_folder sway-cpu
    # The tool and its helpers, laid out as in the source tree, where the user can read them.
    mkdir -p "$work/tree/tools" "$work/tree/tests/package" "$work/tree/tests/wayland"
    cp "$1" "$work/tree/Lumbo3"
    pointerTool=
    if [ -n "${5:-}" ]; then
        cp "$5" "$work/tree/virtual-pointer"
        pointerTool=$work/tree/virtual-pointer
    fi
    cp "$0" "$work/tree/tools/"
    cp "$tests/package/checks.sh" "$tests/package/hacksession.sh" "$work/tree/tests/package/"
    cp "$tests/wayland/headless-sway.sh" "$work/tree/tests/wayland/"
    chmod -R a+rX "$work/tree"
    make_ordinary_user "$work" "sway refuses to run as root"
    run_as_ordinary_user HOME="$work/home" PATH="/usr/local/bin:/usr/bin:/bin" LANG=C.UTF-8 -- \
        bash "$work/tree/tools/$(basename "$0")" --as-session "$work/tree/Lumbo3" "${2:-10}" \
        "${3:-1920x1080}" "${4:-1}" $pointerTool
    exit
fi

lumbo=$2 seconds=${3:-10} size=${4:-1920x1080} count=${5:-1} pointerTool=${6:-}
sway= saver= pointer=
trap 'for pid in $saver $pointer $sway; do kill "$pid" 2>/dev/null || true; done' EXIT
start_headless_sway "$size" || fail "sway did not start within 20 s"
for _ in $(seq 2 "$count"); do swaymsg create_output >/dev/null; done
poll 10 output_count_is "$count" || fail "sway did not make $count outputs"
if [ -n "$pointerTool" ]; then
    "$pointerTool" hold &
    pointer=$!
    sleep 1
    "$pointerTool" moves 1 || fail "sway offers no virtual pointer"
fi

ticks=$(getconf CLK_TCK)
# cpu_ticks PID: user and system time of the process so far, all threads, in clock ticks.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# measure LABEL: the CPU seconds a second of the saver and of sway over the next SECONDS.
measure() {
    local saverBefore swayBefore start end
    saverBefore=$(cpu_ticks "$saver") swayBefore=$(cpu_ticks "$sway") start=$(now)
    sleep "$seconds"
    end=$(now)
    awk -v label="$1" -v s0="$saverBefore" -v s1="$(cpu_ticks "$saver")" \
        -v w0="$swayBefore" -v w1="$(cpu_ticks "$sway")" -v t="$ticks" \
        -v ns="$((end - start))" 'BEGIN {
            wall = ns / 1e9
            printf "%-22s saver %.3f CPU s/s   sway %.3f CPU s/s   (%.1f s)\n",
                   label, (s1 - s0) / t / wall, (w1 - w0) / t / wall, wall }'
}

"$lumbo" /s >/dev/null 2>"$HOME/saver.err" &
saver=$!
echo "sway $(sway --version | awk '{print $3}'), $count output(s) of $size, $seconds s each," \
    "$([ -n "$pointer" ] && echo "a pointer" || echo "no pointer"):"
# Warm-up: the GL set-up and the first frames.
sleep 3
alive "$saver" || fail "the saver ended: $(cat "$HOME/saver.err")"
measure "drawing"
if power_outputs off; then
    sleep 1
    measure "outputs off"
    power_outputs on || true
else
    power_outputs on || true
    echo "outputs off            not measured: this sway cannot power its outputs off"
fi

# Screen locks: how long after swaylock starts the saver ends (it is this script's child, so its
# end is seen to the moment), over a few rounds; then what a saver started under the lock costs
# (user and system CPU seconds of the whole process) and how long it takes to end.
lock=
trap 'for pid in $lock $saver $pointer $sway; do kill "$pid" 2>/dev/null || true; done' EXIT
rounds=5
for round in $(seq "$rounds"); do
    if [ "$round" -gt 1 ]; then
        "$lumbo" /s >/dev/null 2>"$HOME/saver.err" &
        saver=$!
        sleep 3
        alive "$saver" || fail "the saver ended before the lock: $(cat "$HOME/saver.err")"
    fi
    start=$(now)
    swaylock >/dev/null 2>&1 &
    lock=$!
    # Looked at every few milliseconds, for 10 s at most: a saver that does not give way is
    # reported, not waited for.
    deadline=$((start + 10000000000))
    while alive "$saver" && [ "$(now)" -lt "$deadline" ]; do sleep 0.002; done
    ended=$(elapsed_ms "$start")
    if alive "$saver"; then
        echo "swaylock started, the saver still ran 10 s later"
        kill "$saver"
    fi
    status=0
    wait "$saver" || status=$?
    printf 'swaylock started, the saver ended %s ms later (exit code %s)\n' "$ended" "$status"
    saver=
    if [ "$round" -lt "$rounds" ]; then
        # SIGUSR1 unlocks, as a password does.
        kill -USR1 "$lock"
        wait "$lock" 2>/dev/null || true
        lock=
    fi
done
TIMEFORMAT='%U %S %R'
status=0
{ time "$lumbo" /s >/dev/null 2>"$HOME/under-lock.err"; } 2>"$HOME/under-lock.time" || status=$?
read -r user system real <"$HOME/under-lock.time"
printf 'started under the lock: exit code %s after %.0f ms, %.3f CPU s (user %s, system %s)\n' \
    "$status" "$(awk -v r="$real" 'BEGIN{print r * 1000}')" \
    "$(awk -v u="$user" -v s="$system" 'BEGIN{print u + s}')" "$user" "$system"
