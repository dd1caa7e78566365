#!/usr/bin/env bash
# Makes the source package in debian/ from a copy of the source tree in a folder of its own
# (dpkg-source -b), and builds it as Debian does (dpkg-buildpackage -us -uc -b); lintian finds
# nothing in the source package, and its .deb is checked as the one of cpack is: its fields and
# contents, and lintian finds nothing in it either.
#   check-debian-source.sh SOURCE_DIR VERSION BINDIR LIBEXECDIR DATADIR   (install dirs, relative)
set -euo pipefail
sources=$(readlink -f "$1") version=$2 bindir=$3 libexecdir=$4 datadir=$5
source "$(dirname "$0")/checks.sh"
need dpkg-buildpackage dpkg-dev
need dh debhelper
need lintian lintian

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tree=$work/lumbo3-$version
mkdir "$tree"
# The files of the checkout (untracked ones not ignored too, deleted ones not), or where there is
# no git the whole folder but its build trees (a folder with a CMakeCache.txt).
if git -C "$sources" rev-parse --show-toplevel >/dev/null 2>&1; then
    (cd "$sources" && git ls-files -z --cached --others --exclude-standard \
        | while IFS= read -r -d '' path; do
              if [ -e "$path" ] || [ -L "$path" ]; then printf '%s\0' "$path"; fi
          done | tar --null -T - -cf -) | tar -x -C "$tree"
else
    tar -C "$sources" --exclude-vcs --exclude-tag-all=CMakeCache.txt -cf - . \
        | tar -x -C "$tree"
fi

# The source package itself (a .dsc and the tarball of the tree), which lintian checks too.
if ! (cd "$tree" && dpkg-source -b .) >"$work/source.log" 2>&1; then
    cat "$work/source.log" >&2
    fail "dpkg-source -b failed"
fi
dsc=$work/lumbo3_$version.dsc
[ -f "$dsc" ] || fail "dpkg-source made no $(basename "$dsc")"
check_lintian_clean "$dsc" "$work"

# Four jobs at most: the machine is shared with the rest of the suite.
if ! (cd "$tree" && DEB_BUILD_OPTIONS=parallel=4 dpkg-buildpackage -us -uc -b) \
    >"$work/build.log" 2>&1; then
    tail -n 60 "$work/build.log" >&2
    fail "dpkg-buildpackage -us -uc -b failed"
fi
deb=$work/lumbo3_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "dpkg-buildpackage made no $(basename "$deb"): $(cd "$work" && echo *.deb)"

check_deb "$deb" "$version" "$work"
check_lintian_clean "$deb" "$work"
echo "PASS: dpkg-buildpackage built $(basename "$deb"), with the saver's files and fields, and" \
    "lintian finds no error, warning or note in it nor in $(basename "$dsc")"
