#!/usr/bin/env bash
# The zip that ships for Windows, unpacked as a user would: exactly the program, Qt's three
# libraries, the platform plugin and the compiler's runtime, in one folder; and every library that
# one of them loads and that is not part of Windows itself lies in that folder.
#   check-windows-zip.sh Lumbo3-windows-x64.zip
set -euo pipefail
zip=$(realpath "$1")
objdump=x86_64-w64-mingw32-objdump
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$work" && cmake -E tar xf "$zip")
expected="Lumbo3-windows-x64/Lumbo3.scr
Lumbo3-windows-x64/Qt5Core.dll
Lumbo3-windows-x64/Qt5Gui.dll
Lumbo3-windows-x64/Qt5Widgets.dll
Lumbo3-windows-x64/libgcc_s_seh-1.dll
Lumbo3-windows-x64/libstdc++-6.dll
Lumbo3-windows-x64/libwinpthread-1.dll
Lumbo3-windows-x64/platforms/qwindows.dll"
found=$(cd "$work" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
if [ "$found" != "$(echo "$expected" | LC_ALL=C sort)" ]; then
    echo "FAIL: the zip holds"
    echo "$found"
    exit 1
fi
echo "PASS: the zip holds the program, Qt, the platform plugin and the runtime"

# Windows' own libraries are named in capitals or are its C runtime; Qt's and the compiler's
# are the ones that must come along.
failed=0
folder=$work/Lumbo3-windows-x64
for binary in "$folder"/Lumbo3.scr "$folder"/*.dll "$folder"/platforms/*.dll; do
    while read -r library; do
        case "$library" in
            Qt5*.dll | lib*.dll)
                if [ ! -f "$folder/$library" ]; then
                    echo "FAIL: ${binary#"$work"/} loads $library, which is not in the folder"
                    failed=1
                fi
                ;;
        esac
    done < <("$objdump" -p "$binary" | sed -n 's/^\tDLL Name: //p')
done
[ "$failed" -eq 0 ] && echo "PASS: every library they load from outside Windows is in the folder"
exit "$failed"
