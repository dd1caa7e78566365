#!/usr/bin/env bash
# Makes the .deb with `cpack -G DEB` from the build tree, into a folder of its own, and checks its
# name, its control fields (the dependencies as dpkg-shlibdeps worked them out) and its contents:
# the saver's files under /usr and nothing else.
#   check-deb.sh BUILD_DIR VERSION BINDIR LIBEXECDIR DATADIR   (install directories, relative)
set -euo pipefail
build=$1 version=$2 bindir=$3 libexecdir=$4 datadir=$5
source "$(dirname "$0")/checks.sh"
need dpkg-shlibdeps dpkg-dev
need dpkg-deb dpkg

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
deb=$(make_deb "$build" "$work" "$version")

check_deb "$deb" "$version" "$work"
echo "PASS: $(basename "$deb"): fields and contents"
