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
check_lintian_clean "$deb" "$work"
echo "PASS: lintian finds no error, warning or note in $(basename "$deb")"
