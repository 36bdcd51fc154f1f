#!/usr/bin/env bash
# Printing from the real calculator under Xvfb. The program does not link
# Qt's print support: Ctrl+P loads the print module beside it, which maps
# that library only then and shows the print dialog; Escape cancels it and
# the program goes on. A copy without the module explains why it cannot
# print in a box, and goes on too.
#   bash print_test.sh /path/to/calculadora
set -euo pipefail

BIN=${1:?usage: print_test.sh /path/to/calculadora}
# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init

if readelf -d "$BIN" | grep -q 'NEEDED.*PrintSupport'; then
    e2e_fail "$BIN links Qt's print support"
fi

has_line() { grep -qaxF "$2"$'\r' "$1"; }
# The calculator's visible windows other than its main one, by title.
other_window() {
    xdotool search --all --onlyvisible --pid "$E2E_PID" --name "$1" 2>/dev/null |
        grep -vx "$MAIN" | head -1
}
has_other_window() { [ -n "$(other_window "$1")" ]; }
no_other_window() { [ -z "$(other_window "$1")" ]; }
maps_print_support() { grep -q 'libQt6PrintSupport' "/proc/$E2E_PID/maps"; }

# After a dialog or box closed: Ctrl+H still reaches the window and writes
# the option at once.
still_responds() {
    local ini="${1%/*}/calculadora.ini"
    xdotool windowfocus --sync "$MAIN" 2>/dev/null || true
    xdotool key --clearmodifiers ctrl+h
    e2e_wait_until 10 has_line "$ini" "Historial=0" || e2e_fail "no answer to Ctrl+H after $2"
}

type_sum() {
    xdotool type --delay 30 "2+3"
    xdotool key Return
}

e2e_start_xvfb
export LC_ALL=C.UTF-8 LANG=C.UTF-8

# With the module: the print dialog, cancelled.
CALC=$(e2e_copy_binary "$BIN")
[ -f "${CALC%/*}/calcprint.so" ] || e2e_fail "no print module beside $BIN"
e2e_start "$CALC"
MAIN=$E2E_WIN
! maps_print_support || e2e_fail "print support mapped before printing"
type_sum
xdotool key --clearmodifiers ctrl+p
e2e_wait_until 20 has_other_window '^Imprimir' || {
    e2e_screenshot print-no-dialog
    e2e_fail "no print dialog"
}
maps_print_support || e2e_fail "a print dialog without print support mapped"
sleep 0.5 # painted, for the screenshot
e2e_screenshot print-dialog
xdotool windowfocus --sync "$(other_window '^Imprimir')" 2>/dev/null || true
xdotool key Escape
e2e_wait_until 10 no_other_window '.' || e2e_fail "the print dialog stayed open"
still_responds "$CALC" "the print dialog"
e2e_quit

# Without the module: a box says printing failed; nothing else breaks.
rm -rf "${E2E_TMP:?}/bin"
CALC=$(e2e_copy_binary "$BIN")
rm "${CALC%/*}/calcprint.so"
e2e_start "$CALC"
MAIN=$E2E_WIN
type_sum
xdotool key --clearmodifiers ctrl+p
e2e_wait_until 20 has_other_window '^Calculadora$' || e2e_fail "no box without the module"
sleep 0.5
e2e_screenshot print-no-module
has_other_window '^Imprimir' && e2e_fail "a print dialog without the module"
# The box is the missing module's (the history is not empty): the program
# names the folders it searched.
grep -qF "calcprint.so not found in ${CALC%/*}" "$E2E_TMP/calc.out" ||
    e2e_fail "the program did not report the missing module"
xdotool windowfocus --sync "$(other_window '^Calculadora$')" 2>/dev/null || true
xdotool key Return
e2e_wait_until 10 no_other_window '.' || e2e_fail "the box stayed open"
still_responds "$CALC" "the box"
e2e_quit
[ "$E2E_RC" = 0 ] || e2e_fail "exit code $E2E_RC"
echo "PASS: printing loads its module on demand, and its absence is explained"
