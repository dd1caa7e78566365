#!/usr/bin/env bash
# Makes the .deb with `cpack -G DEB` and runs lintian on it: no error, no warning and no note
# (notes such as a missing hardening flag or a section left unstripped). Every tag it gives is
# shown.
#   check-lintian.sh BUILD_DIR VERSION
set -euo pipefail
build=$1 version=$2
source "$(dirname "$0")/checks.sh"
need lintian lintian
need dpkg-shlibdeps dpkg-dev

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
deb=$(make_deb "$build" "$work" "$version")
# lintian refuses to run as root without --allow-root.
status=0
lintian --allow-root --tag-display-limit 0 --display-info --fail-on error,warning,info "$deb" \
    >"$work/lintian.log" 2>&1 || status=$?
cat "$work/lintian.log"
[ "$status" -eq 0 ] || fail "lintian finds errors, warnings or notes in $(basename "$deb")"
echo "PASS: lintian finds no error, warning or note in $(basename "$deb")"
