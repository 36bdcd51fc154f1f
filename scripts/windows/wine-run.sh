#!/usr/bin/env bash
# Runs a Windows program under Wine: ctest's emulator for the Windows build.
# run-tests.sh sets WINEPREFIX, DISPLAY and the locale for the whole run.
set -euo pipefail
: "${WINEPREFIX:?run the Windows tests through scripts/windows/run-tests.sh}"
: "${DISPLAY:?no X display: run the Windows tests through scripts/windows/run-tests.sh}"
export WINEDEBUG=${WINEDEBUG:--all}
exec wine "$@"
