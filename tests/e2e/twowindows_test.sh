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

# A slow disk: the first window's save waits 3 s in each sync (strace), and
# the second window changes another option meanwhile. The saves take turns,
# so the file ends with both changes, whichever lands last.
e2e_strace -f -o /dev/null true || e2e_fail "strace cannot trace here (ptrace not allowed?)"
printf '[Opciones]\r\nHistorial=1\r\n\r\n[Historial]\r\nTamLetra=10\r\n' >"$INI"
e2e_start "$CALC"
SECOND_PID=$E2E_PID SECOND_WIN=$E2E_WIN
e2e_strace -f -o /dev/null -e trace=fsync -e inject=fsync:delay_enter=3000000 "$CALC" \
    >"$E2E_TMP/slow.out" 2>&1 &
TRACER=$!
slow_window() {
    FIRST_WIN=$(xdotool search --all --onlyvisible --name '^Calculadora$' 2>/dev/null |
        grep -vx "$SECOND_WIN" | head -1)
    [ -n "$FIRST_WIN" ]
}
e2e_wait_until 30 slow_window || e2e_fail "no window under strace"
FIRST_PID=$(xdotool getwindowpid "$FIRST_WIN")
e2e_focus "$FIRST_WIN" "the traced window"
xdotool key --clearmodifiers ctrl+h
# Its save is held in a sync: a thread of it stopped by the tracer.
in_sync() { grep -qs '^t' <(cut -d' ' -f3 /proc/"$FIRST_PID"/task/*/stat); }
e2e_wait_until 20 in_sync || e2e_fail "the traced window's save never reached a sync"
e2e_focus "$SECOND_WIN" "the second window"
xdotool key --clearmodifiers ctrl+KP_Add
# Both saves done: each window answers again.
E2E_PID=$SECOND_PID
e2e_handled || e2e_handled || e2e_fail "the second window does not answer after its save"
e2e_focus "$FIRST_WIN" "the traced window"
e2e_handled || e2e_handled || e2e_fail "the traced window does not answer after its save"
grep -q $'^Historial=0\r$' "$INI" || e2e_fail "the slow save was lost: $(cat -A "$INI")"
grep -q $'^TamLetra=11\r$' "$INI" || e2e_fail "the slow save undid the other window's: $(cat -A "$INI")"
e2e_close "$SECOND_WIN"
e2e_wait_exit 20
E2E_PID=$TRACER
e2e_close "$FIRST_WIN"
e2e_wait_exit 60

echo "twowindows_test: ok"
