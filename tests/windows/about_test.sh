#!/usr/bin/env bash
# The About box of the Windows program under Wine at 96 and at 192 dots per
# inch (Wine's LogPixels, read when the program starts), opened with real
# keys: its contact lines are whole, the last web address as tall as the one
# above it and clear of the Aceptar button (read from the box's pixels).
#   bash about_test.sh /path/to/calculadora.exe   (through scripts/windows/run-tests.sh)
set -euo pipefail

EXE=${1:?usage: about_test.sh /path/to/calculadora.exe}
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=lib.sh
source "$HERE/lib.sh"
win_init about "$EXE"

DESKTOP='HKCU\Control Panel\Desktop'
set_dpi() {
    wine reg add "$DESKTOP" /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1 ||
        e2e_fail "could not set Wine's dpi to $1"
}
# Whatever happens, the other tests of the run find Wine at 96 dpi.
trap 'set_dpi 96; win_cleanup' EXIT

for dpi in 96 192; do
    set_dpi "$dpi"
    win_start
    xdotool key --clearmodifiers alt+y a
    e2e_wait_until 20 e2e_has_other_window '^Acerca de' || e2e_fail "$dpi dpi: no About box"
    about=$(e2e_other_window '^Acerca de')
    e2e_focus "$about" "the About box"
    win_shot "$about" "windows-about-$dpi"
    e2e_geometry "$about"
    why=$(e2e_about_whole "$E2E_TMP/shot.xwd" "$WIN_W" "$WIN_H")
    [ -z "$why" ] || e2e_fail "$dpi dpi, ${WIN_W}x$WIN_H: $why"
    xdotool key Escape
    e2e_wait_until 10 e2e_no_other_window || e2e_fail "$dpi dpi: the About box stayed open"
    e2e_focus "$E2E_WIN"
    e2e_close "$E2E_WIN"
    e2e_wait_exit 20
done
echo "PASS: the About box whole at 96 and 192 dpi under Wine"
