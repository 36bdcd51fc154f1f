#!/usr/bin/env bash
# Printing from the real calculator under Xvfb: Ctrl+P shows Qt's print
# dialog; Escape cancels it and the program goes on.
#   bash print_test.sh /path/to/calculadora
set -euo pipefail

BIN=${1:?usage: print_test.sh /path/to/calculadora}
# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_open "$BIN" C.UTF-8
CALC=$E2E_CALC

# After a dialog or box closed: Ctrl+H still reaches the window and writes
# the option at once.
still_responds() {
    local ini="${1%/*}/calculadora.ini"
    e2e_focus "$MAIN" "the main window after $2"
    xdotool key --clearmodifiers ctrl+h
    e2e_wait_until 10 e2e_has_line "$ini" "Historial=0" || e2e_fail "no answer to Ctrl+H after $2"
}

type_sum() {
    xdotool type --delay 30 "2+3"
    xdotool key Return
}

e2e_start "$CALC"
MAIN=$E2E_WIN
type_sum
xdotool key --clearmodifiers ctrl+p
e2e_wait_until 20 e2e_has_other_window '^Imprimir' || {
    e2e_screenshot print-no-dialog
    e2e_fail "no print dialog"
}
sleep 0.5 # painted, for the screenshot
e2e_screenshot print-dialog
xdotool windowfocus --sync "$(e2e_other_window '^Imprimir')" 2>/dev/null || true
xdotool key Escape
e2e_wait_until 10 e2e_no_other_window '.' || e2e_fail "the print dialog stayed open"
still_responds "$CALC" "the print dialog"
e2e_quit

[ "$E2E_RC" = 0 ] || e2e_fail "exit code $E2E_RC"
echo "PASS: the print dialog opens and cancels"
