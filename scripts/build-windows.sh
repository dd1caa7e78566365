#!/usr/bin/env bash
# Cross-builds for 64-bit Windows with mingw-w64 against a Qt 5.15 kit for mingw: Lumbo3.scr, one
# file that runs alone from the system folder, and its installer Lumbo3-VERSION-win64-setup.exe
# (made with NSIS's makensis). Both end up in BUILD/dist/.
#
#   LUMBO_QT_KIT           the kit: an unpacked folder (with lib/cmake/Qt5) or a .tar.xz of one;
#                          by default ../shared/windows-kit/qt5.15.8-mingw64-static.tar.xz beside
#                          the project. An archive is unpacked once into LUMBO_CACHE_DIR. A kit of
#                          DLLs works too, but its Lumbo3.scr then needs Qt's DLLs beside it.
#   LUMBO_CACHE_DIR        default ${XDG_CACHE_HOME:-~/.cache}/lumbo3
#   LUMBO_WINDOWS_BUILD_DIR  default build-windows
#   LUMBO_JOBS             parallel build jobs, default the number of processors
#   SOURCE_DATE_EPOCH      the build date, in seconds since 1970; by default the last commit's
#
# Exit code 77 when the cross compiler, makensis or the kit is missing, so that callers can tell
# "cannot build here" from a failed build.
set -euo pipefail
project=$(cd "$(dirname "$0")/.." && pwd)
kit=${LUMBO_QT_KIT:-$project/../shared/windows-kit/qt5.15.8-mingw64-static.tar.xz}
cache=${LUMBO_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/lumbo3}
build=${LUMBO_WINDOWS_BUILD_DIR:-build-windows}
jobs=${LUMBO_JOBS:-$(nproc)}
cannotBuild=77

# Relative to where the script was started from, as for the Linux build.
case "$build" in /*) ;; *) build=$PWD/$build ;; esac

for tool in x86_64-w64-mingw32-g++-posix makensis; do
    if ! command -v "$tool" >/dev/null; then
        echo "build-windows: $tool is missing" \
            "(scripts/install-deps.sh --tests installs mingw-w64 and nsis)" >&2
        exit "$cannotBuild"
    fi
done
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

# A build folder configured against another kit starts afresh: CMake would keep the Qt it found
# there first.
if [ -f "$build/CMakeCache.txt" ] \
    && ! grep -qxF "LUMBO_KIT_PREFIX:INTERNAL=$prefix" "$build/CMakeCache.txt"; then
    echo "build-windows: $build was configured against another kit; configuring it afresh"
    rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
fi
# Two builds of one commit give the same bytes, wherever they are made and whenever: the build
# date (__DATE__, the times rcc stores, the linker's time stamp) is the commit's, the linker
# writes no time stamp into the program at all, and the compiler names the source and build
# folders by fixed names. A fresh build, that is: an incremental one keeps the date its objects
# were compiled with.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(git -C "$project" log -1 --format=%ct 2>/dev/null) \
        || SOURCE_DATE_EPOCH=$(stat -c %Y "$project/CMakeLists.txt")
fi
export SOURCE_DATE_EPOCH QT_RCC_SOURCE_DATE_OVERRIDE=$SOURCE_DATE_EPOCH
pathFlags="-ffile-prefix-map=$project=/lumbo3 -ffile-prefix-map=$build=/lumbo3-build"
cmake -S "$project" -B "$build" --no-warn-unused-cli \
    -DCMAKE_TOOLCHAIN_FILE="$project/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_PREFIX_PATH="$prefix" -DLUMBO_KIT_PREFIX:INTERNAL="$prefix" \
    -DCMAKE_C_FLAGS="$pathFlags" -DCMAKE_CXX_FLAGS="$pathFlags" \
    -DCMAKE_EXE_LINKER_FLAGS="-Wl,--no-insert-timestamp" \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target Lumbo3 windows_installer --parallel "$jobs"

# A file in dist/ is replaced, in one rename, only when its contents changed: a run that changed
# nothing (cpack builds the whole tree again) leaves the files as they are for the programs and
# tests that are using them meanwhile.
dist=$build/dist
mkdir -p "$dist"
deliver() {
    local target=$dist/$(basename "$1")
    if cmp -s "$1" "$target"; then
        echo "build-windows: $target is up to date"
    else
        cp "$1" "$target.partial"
        mv -f "$target.partial" "$target"
        echo "build-windows: $target"
    fi
}
deliver "$build/Lumbo3.scr"
deliver "$(cat "$build/installer-path.txt")"
