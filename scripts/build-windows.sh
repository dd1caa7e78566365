#!/usr/bin/env bash
# Cross-builds Lumbo3.scr for 64-bit Windows with mingw-w64 against a Qt 5.15 kit for mingw, and
# lays out a folder that runs as it is on Windows (the program, Qt's libraries, the platform
# plugin, the compiler's runtime), zipped as Lumbo3-windows-x64.zip.
#
#   LUMBO_QT_KIT           the kit: an unpacked folder (with lib/cmake/Qt5) or a .tar.xz of one;
#                          by default ../shared/windows-kit/qt5.15.8-mingw64.tar.xz beside the
#                          project. An archive is unpacked once into LUMBO_CACHE_DIR.
#   LUMBO_CACHE_DIR        default ${XDG_CACHE_HOME:-~/.cache}/lumbo3
#   LUMBO_WINDOWS_BUILD_DIR  default build-windows; the folder and the zip end up in it
#   LUMBO_JOBS             parallel build jobs, default the number of processors
#
# Exit code 77 when the cross compiler or the kit is missing, so that callers can tell "cannot
# build here" from a failed build.
set -euo pipefail
project=$(cd "$(dirname "$0")/.." && pwd)
kit=${LUMBO_QT_KIT:-$project/../shared/windows-kit/qt5.15.8-mingw64.tar.xz}
cache=${LUMBO_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/lumbo3}
build=${LUMBO_WINDOWS_BUILD_DIR:-build-windows}
jobs=${LUMBO_JOBS:-$(nproc)}
folderName=Lumbo3-windows-x64
cannotBuild=77

# Relative to where the script was started from, as for the Linux build.
case "$build" in /*) ;; *) build=$PWD/$build ;; esac

if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null; then
    echo "build-windows: x86_64-w64-mingw32-g++-posix is missing" \
        "(scripts/install-deps.sh --tests installs mingw-w64)" >&2
    exit "$cannotBuild"
fi
if [ ! -e "$kit" ]; then
    echo "build-windows: no Qt kit for mingw at $kit (set LUMBO_QT_KIT)" >&2
    exit "$cannotBuild"
fi

# The folder inside which CMake finds Qt5Config.cmake, at most two levels down.
kitRoot() {
    local config
    config=$(find "$1" -maxdepth 5 -path '*/lib/cmake/Qt5/Qt5Config.cmake' -print -quit)
    [ -n "$config" ] && dirname "$(dirname "$(dirname "$(dirname "$config")")")"
}

if [ -d "$kit" ]; then
    prefix=$(kitRoot "$kit") || { echo "build-windows: $kit holds no Qt 5 kit" >&2; exit 1; }
else
    # Unpacked once per archive; a changed archive (size or time) is unpacked afresh. The
    # unpacking goes to a temporary folder first, so that an interrupted one leaves nothing
    # half-made behind.
    stamp=$(stat -c '%s-%Y' "$kit")
    unpacked=$cache/$(basename "$kit" | sed 's/\.tar\.[a-z0-9]*$//')-$stamp
    if [ ! -d "$unpacked" ]; then
        echo "build-windows: unpacking $kit into $unpacked"
        mkdir -p "$cache"
        partial=$(mktemp -d "$cache/unpacking.XXXXXX")
        trap 'rm -rf "$partial"' EXIT
        tar xf "$kit" -C "$partial"
        mv -T "$partial" "$unpacked" 2>/dev/null || rm -rf "$partial" # another run was first
        trap - EXIT
    fi
    prefix=$(kitRoot "$unpacked") || { echo "build-windows: $kit holds no Qt 5 kit" >&2; exit 1; }
fi

cmake -S "$project" -B "$build" \
    -DCMAKE_TOOLCHAIN_FILE="$project/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target Lumbo3 --parallel "$jobs"

folder=$build/$folderName
zip=$build/$folderName.zip
# The folder goes exactly where it is named, even when this runs inside another install that set
# DESTDIR (cpack building the whole tree before it packages the Linux files).
unset DESTDIR
# Laid out afresh beside the old folder, which is replaced only when something in it changed: a
# run that changed nothing (cpack builds the whole tree again) leaves the folder and the zip as
# they are for the programs and tests that are using them meanwhile.
fresh=$(mktemp -d "$build/$folderName.XXXXXX")
trap 'rm -rf "$fresh"' EXIT
cmake --install "$build" --component windows --prefix "$fresh/$folderName" >/dev/null
if [ -f "$zip" ] && diff -r -q "$fresh/$folderName" "$folder" >/dev/null 2>&1; then
    echo "build-windows: $folder is up to date"
else
    # CMake's own zip writer: the archive holds the folder itself, so it unpacks into one place.
    (cd "$fresh" && cmake -E tar cf "$folderName.zip" --format=zip "$folderName")
    rm -rf "$folder"
    mv -T "$fresh/$folderName" "$folder"
    mv -f "$fresh/$folderName.zip" "$zip"
    echo "build-windows: $folder"
fi
echo "build-windows: $zip"
