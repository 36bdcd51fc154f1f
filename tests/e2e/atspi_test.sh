#!/usr/bin/env bash
# The real calculator through the real accessibility bus, as a screen reader
# sees it (atspi_probe.py, savedialog_probe.py). Runs its own D-Bus session and AT-SPI bus, so it
# needs no desktop session (CI runs it as root in a bare chroot).
#   bash atspi_test.sh /path/to/calculadora
set -euo pipefail

BIN=${1:?usage: atspi_test.sh /path/to/calculadora}
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# shellcheck source=lib.sh
source "$HERE/lib.sh"
e2e_in_session_bus "$@"
e2e_open "$BIN" C.UTF-8
CALC=$E2E_CALC
e2e_start_atspi
e2e_start "$CALC"

e2e_probe atspi_probe.py "$E2E_PID" || e2e_fail "the accessibility probe found faults"
e2e_quit

# Qt's save dialog, opened in a folder that holds a folder (the last one
# saved to, as the settings keep it): its type reads in Spanish, as
# everything else in the dialog.
mkdir -p "$E2E_TMP/docs/subcarpeta"
printf '[Historial]\r\nCarpeta=%s\r\n' "$E2E_TMP/docs" >"${CALC%/*}/calculadora.ini"
e2e_start "$CALC"
xdotool type --delay 30 "1+1="
xdotool key --clearmodifiers ctrl+s
e2e_probe savedialog_probe.py "$E2E_PID" subcarpeta || e2e_fail "the save dialog is not all Spanish"
echo "PASS: accessibility through AT-SPI"
