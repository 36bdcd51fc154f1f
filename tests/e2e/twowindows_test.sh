#!/usr/bin/env bash
# Two windows of the calculator share one settings file: each save writes
# only the options that window changed, so closing one window does not undo
# what the other saved meanwhile, and the lines the user added stay.
#   bash twowindows_test.sh /path/to/calculadora
set -euo pipefail

BIN=${1:?usage: twowindows_test.sh /path/to/calculadora}
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_open "$BIN" C.UTF-8
CALC=$E2E_CALC
INI="$E2E_TMP/bin/calculadora.ini"
printf '[Opciones]\r\nHistorial=1\r\n\r\n[Otros]\r\nClave=5\r\n' >"$INI"

e2e_start "$CALC"
FIRST_PID=$E2E_PID FIRST_WIN=$E2E_WIN
e2e_start "$CALC"
SECOND_PID=$E2E_PID SECOND_WIN=$E2E_WIN

# The second window hides the history (saved at once); the first closes.
xdotool windowfocus --sync "$SECOND_WIN"
xdotool key --clearmodifiers ctrl+h
e2e_handled || e2e_fail "no answer to Ctrl+C after Ctrl+H"
grep -q $'^Historial=0\r$' "$INI" || e2e_fail "the second window did not save: $(cat -A "$INI")"
E2E_PID=$FIRST_PID
e2e_close "$FIRST_WIN"
e2e_wait_exit 20
grep -q $'^Historial=0\r$' "$INI" || e2e_fail "closing the first window undid the second's change: $(cat -A "$INI")"
grep -q $'^Width=' "$INI" || e2e_fail "the first window's placement not saved: $(cat -A "$INI")"
grep -q $'^Clave=5\r$' "$INI" || e2e_fail "the user's own line lost: $(cat -A "$INI")"
E2E_PID=$SECOND_PID
e2e_close "$SECOND_WIN"
e2e_wait_exit 20
grep -q $'^Historial=0\r$' "$INI" || e2e_fail "the second window's close changed it: $(cat -A "$INI")"

echo "twowindows_test: ok"
