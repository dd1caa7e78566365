#!/usr/bin/env bash
# Runs one Windows console program under wine, in a wine prefix of its own that is made for this
# run and removed afterwards, and exits with the program's exit code. Needs an X display (run it
# through tests/with-display.sh). Every wait is bounded, and wine's server with all its helper
# processes is stopped before the script ends, so nothing outlives the run.
#   run-under-wine.sh PROGRAM.exe [ARGUMENTS...]
set -euo pipefail

skip=77
for command in wine wineboot wineserver; do
    if ! command -v "$command" >/dev/null; then
        # Debian's wine64 package holds the 64-bit loader only; the commands come with wine.
        echo "skipped: '$command' is not installed (scripts/install-deps.sh --tests installs wine)"
        exit "$skip"
    fi
done
if [ -z "${DISPLAY:-}" ]; then
    echo "run-under-wine: no X display; run it through tests/with-display.sh" >&2
    exit 1
fi

WINEPREFIX=$(mktemp -d)
export WINEPREFIX
export WINEDEBUG=-all
# No prompts to download Mono or Gecko: the programs run here need neither.
export WINEDLLOVERRIDES="mscoree,mshtml="
stopWine() {
    timeout 30 wineserver -k >/dev/null 2>&1 || true
    timeout 30 wineserver -w >/dev/null 2>&1 || true
    rm -rf "$WINEPREFIX"
}
trap stopWine EXIT

if ! timeout 180 wineboot --init >/dev/null 2>&1; then
    echo "run-under-wine: could not set up a wine prefix within 180 s" >&2
    exit 1
fi

set +e
timeout 120 wine "$@"
status=$?
set -e
[ "$status" -eq 124 ] && echo "run-under-wine: $1 did not finish within 120 s" >&2
exit "$status"
