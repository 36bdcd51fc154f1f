#!/usr/bin/env bash
# Two windows of the Windows program under Wine share one settings file:
# each changes another option, and both changes stay whatever window closes
# first, with the user's own lines. The saves take turns through the lock
# file beside the settings (LockFileEx), which stays for the next save.
#   bash twowindows_test.sh /path/to/calculadora.exe   (through scripts/windows/run-tests.sh)
set -euo pipefail

EXE=${1:?usage: twowindows_test.sh /path/to/calculadora.exe}
# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
win_init twowindows "$EXE"
# The first window is no longer E2E_PID once the second starts.
FIRST_PID=""
trap 'if [ -n "$FIRST_PID" ]; then kill -9 "$FIRST_PID" 2>/dev/null || true; fi; win_cleanup' EXIT
INI=$WIN_ROOT/Calculadora/calculadora.ini
printf '[Opciones]\r\nHistorial=1\r\n\r\n[Historial]\r\nTamLetra=10\r\n\r\n[Otros]\r\nClave=5\r\n' >"$INI"

has() { grep -q "^$1"$'\r$' "$INI"; }
ini_holds() { # WHAT LINES...
    local what=$1 line
    shift
    for line in "$@"; do
        has "$line" || e2e_fail "$what: no $line in $(cat -A "$INI")"
    done
}

# The first makes its letters bigger; the second, started after, hides the
# history: each saved at once. (Each while it has had the focus from its
# start: Wine may keep the keys with the last window started.)
win_start
FIRST_PID=$E2E_PID FIRST_WIN=$E2E_WIN
xdotool key --clearmodifiers ctrl+KP_Add
e2e_wait_until 20 has TamLetra=11 || e2e_fail "the first window did not save: $(cat -A "$INI")"
win_start
SECOND_PID=$E2E_PID SECOND_WIN=$E2E_WIN
xdotool key --clearmodifiers ctrl+h
e2e_wait_until 20 has Historial=0 || e2e_fail "the second window did not save: $(cat -A "$INI")"
ini_holds "both changes" Historial=0 TamLetra=11 Clave=5
[ -f "$INI.lock" ] || e2e_fail "no lock file beside the settings"

# Closing each writes its placement without undoing the other's change: the
# first still shows the history it started with.
E2E_PID=$FIRST_PID
e2e_close "$FIRST_WIN"
e2e_wait_exit 20
FIRST_PID=""
ini_holds "the first window closed" Historial=0 TamLetra=11 Clave=5
grep -q '^Width=' "$INI" || e2e_fail "the first window's placement not saved: $(cat -A "$INI")"
E2E_PID=$SECOND_PID E2E_WIN=$SECOND_WIN
e2e_close "$SECOND_WIN"
e2e_wait_exit 20
ini_holds "the second window closed" Historial=0 TamLetra=11 Clave=5

echo "PASS: two windows under Wine keep each other's options"
