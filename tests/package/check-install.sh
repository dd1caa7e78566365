#!/usr/bin/env bash
# Installs the build tree into a DESTDIR and checks what lands there: exactly the saver's files in
# their places (no tests, no tools), the program and the command that puts the hack in
# XScreenSaver's list executable, the XScreenSaver description, the desktop entry for MATE, the
# icons, the hack a relative link to the installed Lumbo3, the copyright file with LICENSE's text,
# and the changelog and manual pages compressed and readable.
#   check-install.sh BUILD_DIR BINDIR LIBEXECDIR DATADIR   (the install directories, relative)
set -euo pipefail
build=$1 bindir=$2 libexecdir=$3 datadir=$4
source "$(dirname "$0")/checks.sh"
for tool in xmllint desktop-file-validate file; do
    need "$tool" "$tool"
done
need icotool icoutils
need compare imagemagick
need man man-db

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
install_build "$build" "$root"

mapfile -t expected < <(package_files)
check_file_list "installed into DESTDIR" <(cd "$root" && find . ! -type d | sed 's|^\./||') \
    "${expected[@]}"

for program in "${expected[@]:0:3}"; do
    [ -x "$root/$program" ] || fail "$program is not executable"
done
for data in "${expected[@]:3}"; do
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

# The hack is a relative link to the installed Lumbo3, so that it works wherever the tree lies.
hack=usr/$libexecdir/xscreensaver/lumbo3
[ -L "$root/$hack" ] && [[ $(readlink "$root/$hack") != /* ]] \
    || fail "$hack is not a relative link: $(ls -l "$root/$hack")"
[ "$(readlink -f "$root/$hack")" = "$root/usr/$bindir/Lumbo3" ] \
    || fail "$hack leads to $(readlink -f "$root/$hack"), not the installed Lumbo3"

# The copyright file is machine-readable and holds the licence of LICENSE, word for word.
copyright=$root/usr/$datadir/doc/lumbo3/copyright
head -n1 "$copyright" \
    | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    || fail "$copyright does not start with DEP-5's Format line"
grep -qx 'Files: \*' "$copyright" && grep -qx 'License: Expat' "$copyright" \
    || fail "$copyright has no 'Files: *' paragraph under the Expat (MIT) licence"
diff <(sed -n '/^ Permission/,$p' "$copyright" | sed 's/^ //; s/^\.$//') \
    <(sed -n '/^Permission/,$p' "$(dirname "$0")/../../LICENSE") >/dev/null \
    || fail "the licence text in $copyright differs from LICENSE"
# The changelog and the manual pages: gzip without a name or time stamp, readable.
pages=("usr/$datadir/man/man6/Lumbo3.6.gz" "usr/$datadir/man/man6/lumbo3.6.gz"
       "usr/$datadir/man/man1/lumbo3-xscreensaver-add.1.gz")
for compressed in "usr/$datadir/doc/lumbo3/changelog.gz" "${pages[@]}"; do
    gzip -t "$root/$compressed" || fail "$compressed is not gzip"
    file -b "$root/$compressed" | grep -q 'max compression' \
        || fail "$compressed is not compressed with -9: $(file -b "$root/$compressed")"
    ! file -b "$root/$compressed" | grep -Eq 'was "|last modified' \
        || fail "$compressed keeps a name or time stamp: $(file -b "$root/$compressed")"
done
zcat "$root/usr/$datadir/doc/lumbo3/changelog.gz" | head -n1 | grep -q '^lumbo3 (' \
    || fail "the changelog does not start with an entry of lumbo3"
for page in "${pages[@]}"; do
    warnings=$(zcat "$root/$page" | LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l - 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "the manual page $page gives warnings:"$'\n'"$warnings"
done

echo "PASS: the install holds exactly the saver's files, and they work"
