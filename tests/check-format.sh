#!/usr/bin/env bash
# Fails when a C++ file of the project is not laid out as .clang-format says; prints the files.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "clang-format is not installed"; exit 77; }
status=0
while IFS= read -r file; do
    if ! clang-format --dry-run --Werror "$file" 2>/dev/null; then
        echo "not formatted: $file (run clang-format -i $file)"
        status=1
    fi
done < <(git ls-files '*.cpp' '*.h' 2>/dev/null || find app platform render dialogs tests tools -name '*.cpp' -o -name '*.h')
exit "$status"
