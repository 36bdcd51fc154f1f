#!/usr/bin/env bash
# The real calculator under Xvfb, driven with xdotool: Ctrl+H hides the
# history and writes the option at once; Ctrl+S saves two typed operations
# through the save dialog.
#   bash menus_test.sh /path/to/calculadora
set -euo pipefail

BIN=${1:?usage: menus_test.sh /path/to/calculadora}
# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_open "$BIN" C.UTF-8
CALC=$E2E_CALC

fail() {
    if [ -f "$INI" ]; then
        echo "--- settings file:" >&2
        cat -A "$INI" >&2
    fi
    e2e_fail "$*"
}

INI="${CALC%/*}/calculadora.ini"
SAVED="$E2E_TMP/guardado/historial-e2e.txt"
mkdir -p "$E2E_TMP/guardado"

e2e_start "$CALC"
MAIN=$E2E_WIN

# Ctrl+H: history hidden and the option written at once.
xdotool key --clearmodifiers ctrl+h
e2e_wait_until 10 e2e_has_line "$INI" "Historial=0" || fail "Ctrl+H did not write Historial=0"
grep -qaxF $'[Opciones]\r' "$INI" || fail "no [Opciones] section"

# Ctrl+H again: shown again, so completed operations are recorded.
xdotool key --clearmodifiers ctrl+h
e2e_wait_until 10 e2e_has_line "$INI" "Historial=1" || fail "Ctrl+H did not write Historial=1"

xdotool type --delay 30 "12+3"
xdotool key Return
xdotool type --delay 30 "2*3"
xdotool key Return

# Ctrl+S: Qt's own save dialog; a full path typed into its file name box.
e2e_save_history "$SAVED"
e2e_wait_until 10 test -s "$SAVED" || fail "the history was not saved to $SAVED"
e2e_wait_until 10 bash -c "! xdotool search --onlyvisible --name '^Guardar historial'" ||
    fail "the save dialog stayed open"

e2e_expect_lines "$SAVED" "saved bytes differ" "12 + 3 = 15" "2 * 3 = 6"

# Archivo > Salir ends the program and writes the settings once more.
xdotool windowfocus --sync "$MAIN"
xdotool key --clearmodifiers ctrl+q
e2e_wait_exit 10
[ "$E2E_RC" = 0 ] || fail "exit code $E2E_RC"
e2e_has_line "$INI" "Historial=1" || fail "the history option was not kept on exit"

echo "PASS: menus end to end"
