#!/usr/bin/env bash
# The history font keys of a cashier's keyboard: Ctrl with the numeric
# keypad's plus and minus change the history font size, each change saved.
#   bash workday_shortcuts_test.sh /path/to/calculadora
set -euo pipefail

BIN=${1:?usage: workday_shortcuts_test.sh /path/to/calculadora}
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_open "$BIN" C.UTF-8
CALC=$E2E_CALC
INI="$E2E_TMP/bin/calculadora.ini"

e2e_start "$CALC"
xdotool key --clearmodifiers ctrl+KP_Add
e2e_wait_until 5 e2e_has_line "$INI" "TamLetra=11" || e2e_fail "Ctrl + keypad plus did not make the history font 11 pt"
xdotool key --clearmodifiers ctrl+KP_Subtract ctrl+KP_Subtract
e2e_wait_until 5 e2e_has_line "$INI" "TamLetra=9" || e2e_fail "Ctrl + keypad minus did not make the history font 9 pt"
e2e_close "$E2E_WIN"
e2e_wait_exit 20
echo "workday_shortcuts_test: ok"
