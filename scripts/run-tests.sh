#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Each test that draws starts its own
# virtual display, so no X server needs to be running beforehand.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --tests
bash scripts/build.sh
cd "${LUMBO_BUILD_DIR:-build}"
# The tests drive real X servers, wine and other processes on a machine that may be busy; one that
# misses a deadline once is run again, and fails the run only when it fails twice in a row.
ctest --output-on-failure --parallel 2 --repeat until-pass:2
