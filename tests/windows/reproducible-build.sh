#!/usr/bin/env bash
# Builds Lumbo3.scr and its installer twice, one after the other (so that they link at different
# times), from two copies of the sources in folders of different names into two build folders,
# with three jobs, and compares the two results byte for byte: two builds of one commit must give
# the same files, wherever and whenever they are made. Fresh builds both: an incremental one keeps
# the build date its objects were compiled with. About 50 s (the Qt kit is unpacked already).
#
#   reproducible-build.sh PROJECT
#
# PROJECT is the source tree. Exit code 77 where scripts/build-windows.sh cannot build.
set -euo pipefail
project=$1

work=$(mktemp -d "${TMPDIR:-/tmp}/lumbo3-reproducible.XXXXXX")
trap 'rm -rf "$work"' EXIT
# No build date is given: the build script finds it itself (the copies keep the files' times).
# The kit beside the project, not beside the copies.
export LUMBO_QT_KIT=${LUMBO_QT_KIT:-$project/../shared/windows-kit/qt5.15.8-mingw64-static.tar.xz}

# The sources as they are, uncommitted changes included, without any build folder or git's own.
build() {
    local name=$1
    mkdir -p "$work/$name"
    tar -C "$project" --exclude=./build --exclude='./build-*' --exclude=./.git -cf - . \
        | tar -C "$work/$name" -xf -
    LUMBO_WINDOWS_BUILD_DIR="$work/$name-build" LUMBO_JOBS=3 \
        bash "$work/$name/scripts/build-windows.sh" >"$work/$name.log" 2>&1
}
status=0
build first || status=$?
[ "$status" -ne 0 ] || build second-copy || status=$?
if [ "$status" -ne 0 ]; then
    cat "$work"/*.log
    [ "$status" -eq 77 ] && { echo "skipped: cannot build for Windows here"; exit 77; }
    echo "FAIL: a build failed ($status)"
    exit 1
fi

failed=0
for file in "$work"/first-build/dist/*; do
    name=$(basename "$file")
    if cmp "$file" "$work/second-copy-build/dist/$name"; then
        echo "PASS: $name: the same $(stat -c %s "$file") bytes in both builds"
    else
        echo "FAIL: $name differs between the two builds"
        failed=$((failed + 1))
    fi
done
echo "$(($(ls "$work"/first-build/dist | wc -l) - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
