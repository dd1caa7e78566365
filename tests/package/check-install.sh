#!/usr/bin/env bash
# Installs the build tree into a DESTDIR and checks what lands there: exactly the saver's files in
# their places (no tests, no tools), the programs executable, the XScreenSaver description, the
# desktop entry for MATE, the icons, and the hack finding the installed Lumbo3 by itself.
#   check-install.sh BUILD_DIR BINDIR LIBEXECDIR DATADIR   (the install directories, relative)
set -euo pipefail
build=$1 bindir=$2 libexecdir=$3 datadir=$4
source "$(dirname "$0")/checks.sh"
for tool in xmllint desktop-file-validate file; do
    need "$tool" "$tool"
done
need icotool icoutils
need compare imagemagick

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
DESTDIR=$root cmake --install "$build" --prefix /usr >"$work/install.log" \
    || { cat "$work/install.log"; fail "cmake --install failed"; }

mapfile -t expected < <(package_files)
check_file_list "installed into DESTDIR" <(cd "$root" && find . ! -type d | sed 's|^\./||') \
    "${expected[@]}"

for program in "usr/$bindir/Lumbo3" "usr/$libexecdir/xscreensaver/lumbo3"; do
    [ -x "$root/$program" ] || fail "$program is not executable"
done
for data in "${expected[@]:2}"; do
    [ ! -x "$root/$data" ] || fail "$data is executable"
done
file -b "$root/usr/$bindir/Lumbo3" | grep -q '^ELF' || fail "usr/$bindir/Lumbo3 is not a program"

check_description "$root/usr/$datadir/xscreensaver/config/lumbo3.xml"
check_desktop_entry "$root/usr/$datadir/applications/screensavers/lumbo3.desktop" \
    "/usr/$libexecdir/xscreensaver/lumbo3"
for size in 16 32 48 64 128 256; do
    icon=usr/$datadir/icons/hicolor/${size}x${size}/apps/lumbo3.png
    file -b "$root/$icon" | grep -q "^PNG image data, $size x $size, 8-bit/color RGBA" \
        || fail "$icon is not a $size x $size PNG with alpha: $(file -b "$root/$icon")"
done

# The icons are the very images of the Windows icon, resources/lumbo3.ico.
mkdir "$work/ico"
icotool --extract --output="$work/ico" "$(dirname "$0")/../../resources/lumbo3.ico"
for size in 16 32 48 64 128 256; do
    icon=usr/$datadir/icons/hicolor/${size}x${size}/apps/lumbo3.png
    differing=$(compare -metric AE "$root/$icon" "$work/ico/"*"_${size}x${size}x32.png" null: 2>&1) \
        || fail "$icon differs from the $size-pixel image of lumbo3.ico in $differing pixels"
done

# The hack runs the installed Lumbo3 with XScreenSaver's window in decimal, not one from PATH,
# unless LUMBO3 names another. Stand-ins that print how they were called take the programs'
# places.
hack=$root/usr/$libexecdir/xscreensaver/lumbo3
mkdir "$work/path"
for standIn in "$root/usr/$bindir/Lumbo3" "$work/path/Lumbo3" "$work/other"; do
    printf '#!/bin/sh\necho "$(readlink -f "$0")" "$@"\n' >"$standIn"
    chmod +x "$standIn"
done
ran=$(env -u LUMBO3 PATH="$work/path:$PATH" XSCREENSAVER_WINDOW=0x2a00007 "$hack" -root)
[ "$ran" = "$root/usr/$bindir/Lumbo3 /p 44040199" ] \
    || fail "by default the hack ran \"$ran\", not the installed Lumbo3 /p 44040199"
ran=$(LUMBO3=$work/other XSCREENSAVER_WINDOW=0x2A "$hack")
[ "$ran" = "$work/other /p 42" ] || fail "with LUMBO3 set the hack ran \"$ran\""
rm "$root/usr/$bindir/Lumbo3"
if message=$(env -u LUMBO3 XSCREENSAVER_WINDOW=0x2a "$hack" 2>&1); then
    fail "the hack succeeded without the installed Lumbo3"
fi
grep -q "installed Lumbo3 is missing" <<<"$message" \
    || fail "without the installed Lumbo3 the hack said: $message"

echo "PASS: the install holds exactly the saver's files, and they work"
