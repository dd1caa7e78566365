#!/usr/bin/env bash
# Makes the .deb with `cpack -G DEB` and runs lintian on it: no error and no warning. Every tag
# it gives, informational ones included, is shown.
#   check-lintian.sh BUILD_DIR VERSION
set -euo pipefail
build=$1 version=$2
source "$(dirname "$0")/checks.sh"
need lintian lintian
need dpkg-shlibdeps dpkg-dev

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
deb=$(make_deb "$build" "$work" "$version")
# lintian refuses to run as root without this, and would otherwise look for a profile of the
# user's.
status=0
lintian --allow-root --tag-display-limit 0 --display-info --fail-on error,warning "$deb" \
    >"$work/lintian.log" 2>&1 || status=$?
cat "$work/lintian.log"
[ "$status" -eq 0 ] || fail "lintian finds errors or warnings in $(basename "$deb")"
echo "PASS: lintian finds no error or warning in $(basename "$deb")"
