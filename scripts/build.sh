#!/usr/bin/env bash
# Configures and builds Lumbo3, its tests and tools into build/ (or $LUMBO_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${LUMBO_BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --parallel "$(nproc)"
