#!/usr/bin/env bash
# Pick mode of the real binary under Xvfb: start with a value, compute with
# the keyboard, confirm by clicking the accept button or with Ctrl+Enter, and
# read the result file the calling program would read.
#   bash pick_test.sh /path/to/calculadora
set -euo pipefail

BIN=${1:?usage: pick_test.sh /path/to/calculadora}
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_open "$BIN"
CALC=$E2E_CALC
OUT="$E2E_TMP/result file.txt"

check_result() {
    e2e_expect_bytes "$OUT" "$1" "result file"
    [ "$E2E_RC" = 0 ] || e2e_fail "exit code $E2E_RC"
}

start_pick() {
    rm -f "$OUT"
    e2e_start "$CALC" --pick "--out=$OUT" --value=12.5
    local title
    title=$(xdotool getwindowname "$E2E_WIN")
    [ "$title" = "Calculadora - seleccionar valor" ] || e2e_fail "caption [$title]"
    xdotool type --delay 30 '*2'
    xdotool key Return
}

# 1. Confirm with a click on "Aceptar y devolver resultado": the strip is the
# bottom 46 px of the calculator area, left of the history panel.
start_pick
e2e_geometry "$E2E_WIN"
xdotool mousemove --window "$E2E_WIN" 60 $((WIN_H - 23)) click 1
e2e_wait_exit 20
check_result 25

# 2. Confirm with Ctrl+Enter through the menu item.
start_pick
xdotool key ctrl+Return
e2e_wait_exit 20
check_result 25

# 3. The close box writes nothing and leaves the earlier result alone.
e2e_start "$CALC" --pick "--out=$OUT" --value=3
xdotool type --delay 30 '+4'
xdotool key Return
e2e_close "$E2E_WIN"
e2e_wait_exit 20
check_result 25

# No pick-mode run saves the settings.
[ ! -e "$E2E_TMP/bin/calculadora.ini" ] || e2e_fail "pick mode wrote the settings file"

echo "pick_test: ok"
