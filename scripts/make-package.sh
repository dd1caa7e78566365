#!/usr/bin/env bash
# Makes the Debian package build/lumbo3_VERSION_ARCH.deb (or in $LUMBO_BUILD_DIR): installs what
# is missing, builds, and runs CPack's DEB generator in the build tree. Install the package with
#   sudo apt install ./build/lumbo3_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
cd "${LUMBO_BUILD_DIR:-build}"
cpack -G DEB
