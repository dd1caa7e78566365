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

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = lumbo3 ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), not $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] \
    || fail "Architecture: $(field Architecture)"
# Worked out from the program's libraries, with versions: Qt's widgets, GL and xcb among them.
depends=$(field Depends)
# On Wayland: the client library, LayerShellQt, and the two plugins the saver loads there.
for library in libqt5widgets5 libqt5gui5 libqt5core5a libqt5x11extras5 libxcb1 libc6 \
    libwayland-client0 liblayershellqtinterface5 qtwayland5 layer-shell-qt; do
    grep -Eq "(^|, )$library( \(>= [^)]+\))?(,|$| \|)" <<<"$depends" \
        || fail "Depends names no $library: $depends"
done
grep -Eq '(^|, )libopengl0|libgl1' <<<"$depends" || fail "Depends names no GL library: $depends"
[ "$(field Recommends)" = xscreensaver ] || fail "Recommends: $(field Recommends)"
grep -Eq '^[^<>]+ <[^@ ]+@[^> ]+>$' <<<"$(field Maintainer)" \
    || fail "Maintainer is not 'Name <address>': $(field Maintainer)"
description=$(field Description)
[ "$(wc -l <<<"$description")" -ge 3 ] || fail "Description has no long text: $description"
long=$(awk 'length($0) > 80' <<<"$description")
[ -z "$long" ] || fail "Description lines longer than Debian's 80 characters:"$'\n'"$long"

mapfile -t expected < <(package_files)
dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./||' >"$work/contents"
check_file_list "$(basename "$deb")" "$work/contents" "${expected[@]}"
dpkg-deb --contents "$deb" >"$work/modes"
program=usr/$bindir/Lumbo3 hack=usr/$libexecdir/xscreensaver/lumbo3
grep -Eq "^-rwxr-xr-x root/root .* \./$program$" "$work/modes" \
    || fail "$program is not an executable of root's: $(grep "$program" "$work/modes")"
grep -Eq "^lrwxrwxrwx root/root .* \./$hack -> \.\./\.\./$bindir/Lumbo3$" "$work/modes" \
    || fail "$hack is not a link to Lumbo3: $(grep "$hack" "$work/modes")"
# The entry names the hack where the package puts it, whatever the build's own prefix.
mkdir "$work/unpacked"
dpkg-deb --extract "$deb" "$work/unpacked"
grep -qx "Exec=/usr/$libexecdir/xscreensaver/lumbo3" \
    "$work/unpacked/usr/$datadir/applications/screensavers/lumbo3.desktop" \
    || fail "the package's desktop entry does not run /usr/$libexecdir/xscreensaver/lumbo3"

echo "PASS: $(basename "$deb"): fields and contents"
