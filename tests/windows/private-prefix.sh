# Sourced by the Windows checks that change the system folder of a fresh wine prefix: each runs in
# a mount namespace of its own, where a bind mount makes the system folder read-only and goes with
# the script; wine's server runs inside it too, since it is the one that opens files.

skip=77

# enter_mount_namespace ARGUMENTS...: runs this script again with ARGUMENTS in a private mount
# namespace, unless it already runs in one; skips (77) where none can be had.
enter_mount_namespace() {
    [ -z "${LUMBO_IN_NAMESPACE:-}" ] || return 0
    if ! unshare -m --propagation private true 2>/dev/null; then
        echo "skipped: no mount namespace here (needs root or user namespaces)"
        exit "$skip"
    fi
    exec env LUMBO_IN_NAMESPACE=1 unshare -m --propagation private bash "$0" "$@"
}

# make_wine_prefix: a fresh wine prefix, set up, in WINEPREFIX, with its system folder in
# `system`; it goes when the script ends (remove_wine_prefix).
make_wine_prefix() {
    WINEPREFIX=$(mktemp -d)
    export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
    system=$WINEPREFIX/drive_c/windows/system32
    trap remove_wine_prefix EXIT
    timeout 30 wineserver -p30
    timeout 300 wineboot --init >/dev/null 2>&1
}

# stop_wine_server: ends wine's server and waits until it has gone.
stop_wine_server() {
    timeout 30 wineserver -k 2>/dev/null || true
    timeout 30 wineserver -w 2>/dev/null || true
}

# remove_wine_prefix: the prefix goes, and the system folder's mount; the server first, since it
# holds files of the system folder open.
remove_wine_prefix() {
    stop_wine_server
    umount "$system" 2>/dev/null || true
    rm -rf "$WINEPREFIX"
}

# system_read_only: makes the system folder read-only until it is unmounted again.
system_read_only() { mount --bind "$system" "$system" && mount -o remount,bind,ro "$system"; }

failed=0
check() { # CONDITION-EXIT-CODE MESSAGE
    if [ "$1" -eq 0 ]; then echo "PASS: $2"; else echo "FAIL: $2"; failed=1; fi
}
