#!/usr/bin/env bash
# A cashier's sums in the real window under es_ES, typed on the keyboard:
# change, a product minus its parts, memory totals and a result that goes on
# with all its digits show the exact decimal value, in the display (copied
# with Ctrl+C) and in the history lines (saved with Ctrl+S).
#   bash cashier_decimal_test.sh /path/to/calculadora
set -euo pipefail

BIN=${1:?usage: cashier_decimal_test.sh /path/to/calculadora}
# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
# Qt takes the separators from its own locale data for the name in LC_ALL, so
# no system locale needs to be installed; the first check below shows that
# the decimal comma is in force.
e2e_open "$BIN" es_ES.UTF-8
CALC=$E2E_CALC

SAVED="$E2E_TMP/guardado/historial.txt"
mkdir -p "$E2E_TMP/guardado"

e2e_start "$CALC"
MAIN=$E2E_WIN

# type_keys TEXT: characters typed into the window; Esc first clears the calculation.
type_keys() {
    xdotool key --clearmodifiers Escape
    xdotool type --delay 30 "$1"
}

type_keys "1,5"
e2e_display_is "1,5" "es_ES decimal comma"

rows=(
    # keys | display
    "10,2-10=|0,2"
    "19,99-19,9=|0,09"
    "12,35-12,3=|0,05"
    "0,1*3-0,3=|0"
    "|8"
    "100/3=*3=|100"
)
for row in "${rows[@]}"; do
    IFS='|' read -r keys display <<<"$row"
    if [ -z "$keys" ]; then
        # 5 M+ 3 M+ MR: the memory keys end the entry, so 3 starts a new number.
        type_keys "5"
        xdotool key --clearmodifiers ctrl+l ctrl+j
        xdotool type --delay 30 "3"
        xdotool key --clearmodifiers ctrl+j ctrl+r
        keys="5 M+ 3 M+ MR"
    else
        type_keys "$keys"
    fi
    e2e_display_is "$display" "$keys"
done

# Ctrl+S: Qt's own save dialog, a full path typed into its file name box.
e2e_save_history "$SAVED"
e2e_wait_until 30 test -s "$SAVED" || e2e_fail "the history was not saved to $SAVED"
e2e_wait_until 10 bash -c "! xdotool search --onlyvisible --name '^Guardar historial'" ||
    e2e_fail "the save dialog stayed open"

e2e_expect_lines "$SAVED" "history lines differ" \
    "10,2 - 10 = 0,2" \
    "19,99 - 19,9 = 0,09" \
    "12,35 - 12,3 = 0,05" \
    "0,3 - 0,3 = 0" \
    "100 / 3 = 33,3333333333333" \
    "33,3333333333333 * 3 = 100"

xdotool windowfocus --sync "$MAIN"
e2e_quit
[ "$E2E_RC" = 0 ] || e2e_fail "exit code $E2E_RC"
echo "PASS: cashier decimals end to end"
