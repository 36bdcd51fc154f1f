#!/usr/bin/env bash
# The roll a cashier checks, in the real calculator under Xvfb: with "Anotar
# cada paso" a chained basket leaves a line per step and the memory keys leave
# theirs (es_ES); the item itself, from the keyboard, and its key in the
# settings file (en_US); a recalled line gives its exact result.
#   bash tape_test.sh /path/to/calculadora
set -euo pipefail

BIN=${1:?usage: tape_test.sh /path/to/calculadora}
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=lib.sh
source "$HERE/lib.sh"
e2e_open "$BIN"
CALC=$E2E_CALC
INI="${CALC%/*}/calculadora.ini"
SAVED="$E2E_TMP/cinta.txt"

# start LOCALE EVERYSTEP
start() {
    printf '[Historial]\r\nCadaPaso=%s\r\n[Ventana]\r\nLeft=40\r\nTop=40\r\nWidth=660\r\nHeight=480\r\n' \
        "$2" >"$INI"
    e2e_start env "LC_ALL=$1" "LANG=$1" "$CALC"
}

# save_as WHAT LINE...: saves the history and compares the file with the lines.
save_as() {
    local what=$1
    shift
    rm -f "$SAVED"
    e2e_save_history "$SAVED" historial.txt
    e2e_wait_until 20 test -s "$SAVED" || e2e_fail "$what: nothing saved"
    e2e_wait_until 10 e2e_no_other_window || e2e_fail "$what: the save dialog stays open"
    e2e_focus "$E2E_WIN" "$what"
    e2e_expect_lines "$SAVED" "$what" "$@"
}

# From the display, Tab takes the focus to the history list, where Space
# recalls the selected line: the newest.
recall_newest() {
    xdotool key Tab space
}

# --- es_ES, every step: a basket of three items, then the memory keys
# (Ctrl+M MS, Ctrl+J M+, Ctrl+K M-, Ctrl+L MC).
start es_ES.UTF-8 1
xdotool type --delay 20 "3,95+12,5+0,99="
e2e_display_is "17,44" "basket"
xdotool type --delay 20 "12,5"
xdotool key --clearmodifiers ctrl+m
xdotool type --delay 20 "17,95"
xdotool key --clearmodifiers ctrl+j
xdotool type --delay 20 "3"
xdotool key --clearmodifiers ctrl+k ctrl+l
e2e_display_is "3" "memory keys"
save_as "es_ES every step" \
    "3,95 + 12,5 = 16,45" "16,45 + 0,99 = 17,44" \
    "MS 12,5 (memoria 12,5)" "M+ 17,95 (memoria 30,45)" "M- 3 (memoria 27,45)" "MC (memoria 0)"

# Recall gives all the digits: 100 / 3, recalled, times 3 is 100.
xdotool key Escape
xdotool type --delay 20 "100/3="
e2e_display_is "33,3333333333333" "100 / 3"
xdotool key Escape
e2e_display_is "0" "cleared"
recall_newest
recalled() { e2e_handled && e2e_clipboard_is "33,3333333333333"; }
e2e_wait_until 10 recalled || { e2e_screenshot tape-recall; e2e_fail "Tab, Space recalled nothing"; }
xdotool type --delay 20 "*3="
e2e_display_is "100" "recalled result times 3"

# Limpiar (Alt+V, L), then Ctrl+Z gives
# the lines back; after a new line there is nothing to undo.
ROLL=("3,95 + 12,5 = 16,45" "16,45 + 0,99 = 17,44"
    "MS 12,5 (memoria 12,5)" "M+ 17,95 (memoria 30,45)" "M- 3 (memoria 27,45)" "MC (memoria 0)"
    "100 / 3 = 33,3333333333333" "33,3333333333333 * 3 = 100")
clear_history() {
    xdotool key --clearmodifiers alt+v
    xdotool key l
}
clear_history
e2e_handled || e2e_fail "no answer after Limpiar"
xdotool key --clearmodifiers ctrl+z
save_as "undo of Limpiar" "${ROLL[@]}"
clear_history
xdotool type --delay 20 "2+2="
xdotool key --clearmodifiers ctrl+z
e2e_display_is "4" "Ctrl+Z after a new line"
save_as "no undo after a new line" "2 + 2 = 4"
e2e_quit

# --- en_US: off, the basket leaves its last line only; Alt+V, C ticks the
# item, saved at once, and the same basket leaves both.
start en_US.UTF-8 0
xdotool type --delay 20 "3.95+12.5+0.99="
e2e_display_is "17.44" "basket, option off"
xdotool key --clearmodifiers alt+v
xdotool key c
e2e_wait_until 10 e2e_has_line "$INI" "CadaPaso=1" || e2e_fail "Alt+V, C did not tick \"Anotar cada paso\""
e2e_focus "$E2E_WIN" "after the menu"
xdotool key Escape
xdotool type --delay 20 "3.95+12.5+0.99="
e2e_display_is "17.44" "basket, option on"
save_as "en_US" "16.45 + 0.99 = 17.44" "3.95 + 12.5 = 16.45" "16.45 + 0.99 = 17.44"
e2e_quit

echo "PASS: every step on the roll, exact on recall"
