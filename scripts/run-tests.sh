#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Each test that draws starts its own
# virtual display, so no X server needs to be running beforehand.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --tests
bash scripts/build.sh
cd "${LUMBO_BUILD_DIR:-build}"
# Each test runs once: one that passes only on a second try has a fault, in it or in the program.
ctest --output-on-failure --parallel 2
