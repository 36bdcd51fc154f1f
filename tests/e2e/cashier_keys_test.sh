#!/usr/bin/env bash
# A cashier's keystrokes in the real window never give a wrong amount: "="
# after a result takes the number on the display, "=" ends the entry, an
# entry stops at 15 digits, and a pasted "." or "," is read as grouping only
# where it groups. Typed under es_ES with the display copied (Ctrl+C) and the
# history saved; pick mode and paste checked through the result file, paste
# under es_ES and en_US.
#   bash cashier_keys_test.sh /path/to/calculadora
set -euo pipefail

BIN=${1:?usage: cashier_keys_test.sh /path/to/calculadora}
# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
# Qt takes the separators from its own locale data for the name in LC_ALL, so
# no system locale needs to be installed.
e2e_open "$BIN" es_ES.UTF-8
CALC=$E2E_CALC

SAVED="$E2E_TMP/guardado/historial.txt"
OUT="$E2E_TMP/resultado.txt"
mkdir -p "$E2E_TMP/guardado"

# 1. Typed in the window; Escape first clears the calculation.
e2e_start "$CALC"
MAIN=$E2E_WIN
typed=(
    # keys | display
    "2+3=4=|7"
    "100-37,85=50=|12,15"
    "50=7|7"
    "12,=|12"
    "0,50=|0,5"
    "1234567890123456|123456789012345"
)
for row in "${typed[@]}"; do
    IFS='|' read -r keys display <<<"$row"
    xdotool key --clearmodifiers Escape
    xdotool type --delay 30 "$keys"
    e2e_display_is "$display" "$keys"
done

# The history holds what was computed: the typed number after "=" is the
# left operand, and "=" with nothing pending writes no line.
e2e_save_history "$SAVED"
e2e_wait_until 30 test -s "$SAVED" || e2e_fail "the history was not saved to $SAVED"
e2e_expect_lines "$SAVED" "history lines differ" \
    "2 + 3 = 5" \
    "4 + 3 = 7" \
    "100 - 37,85 = 62,15" \
    "50 - 37,85 = 12,15"
e2e_wait_until 10 bash -c "! xdotool search --onlyvisible --name '^Guardar historial'" ||
    e2e_fail "the save dialog stayed open"
xdotool windowfocus --sync "$MAIN"
e2e_quit

# 2. Pick mode returns what was typed last, and every digit of it.
# pick_typed WHAT KEYS...: xdotool arguments, typed text or keys, then Ctrl+Enter.
pick_typed() {
    local what=$1
    shift
    rm -f "$OUT"
    e2e_start "$CALC" --pick "--out=$OUT"
    e2e_handled || e2e_fail "$what: no answer to Ctrl+C"
    while [ $# -gt 0 ]; do
        xdotool "$1" --delay 30 "$2"
        shift 2
    done
    e2e_confirm_pick
    [ "$E2E_RC" = 0 ] || e2e_fail "$what: exit code $E2E_RC"
}
pick_typed "12,5 Intro 3" type "12,5" key Return type "3"
e2e_expect_bytes "$OUT" 3 "12,5 Intro 3 Ctrl+Intro"
pick_typed "16 digits" type "1234567890123456"
e2e_expect_bytes "$OUT" 123456789012345 "a 16-digit entry"

# 3. Paste: grouping only where it groups, else the other convention, else
# nothing (the start value 7 stays).
paste_cases=(
    # locale | clipboard text | result
    "es_ES.UTF-8|12.50|12.5"
    "es_ES.UTF-8|1,234.56|1234.56"
    "es_ES.UTF-8|1.234|1234"
    "es_ES.UTF-8|1.2.3|7"
    "en_US.UTF-8|12,50|12.5"
    "en_US.UTF-8|1.234,56|1234.56"
    "en_US.UTF-8|1,234|1234"
    "en_US.UTF-8|1,2,3|7"
)
for c in "${paste_cases[@]}"; do
    IFS='|' read -r locale text expected <<<"$c"
    # xclip stays behind as the selection's owner: leave it no pipe to hold.
    printf '%s' "$text" | xclip -selection clipboard -i >/dev/null 2>&1
    rm -f "$OUT"
    e2e_start env "LC_ALL=$locale" "LANG=$locale" "$CALC" --pick "--out=$OUT" --value=7
    xdotool key --clearmodifiers ctrl+v
    e2e_confirm_pick
    e2e_expect_bytes "$OUT" "$expected" "paste of [$text] under $locale"
done

echo "PASS: cashier keystrokes end to end"
