#!/usr/bin/env bash
# What a cashier's confirm hands to the point-of-sale program, on the real
# window under a Spanish keyboard layout: a pending operation is completed
# first, an error or a waiting operator refuses the confirm, Mayús+Intro is
# "=", the numeric keypad types digits with Num Lock off, and a value that
# cannot be written is offered again before the run ends with exit code 2.
#   bash accept_test.sh /path/to/calculadora
set -euo pipefail

BIN=${1:?usage: accept_test.sh /path/to/calculadora}
# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_open "$BIN"
CALC=$E2E_CALC
OUT="$E2E_TMP/resultado.txt"
setxkbmap -display "$DISPLAY" es || e2e_fail "no Spanish keyboard layout"

# start_pick LOCALE ARGS...: a pick window under LOCALE writing to $OUT.
start_pick() {
    local locale=$1
    shift
    rm -f "$OUT"
    e2e_start env "LC_ALL=$locale" "LANG=$locale" "$CALC" --pick "--out=$OUT" "$@"
}

# confirmed VALUE WHAT: Ctrl+Intro ends the run with 0 and VALUE in the file.
confirmed() {
    xdotool key --clearmodifiers ctrl+Return
    e2e_wait_exit 20
    [ "$E2E_RC" = 0 ] || e2e_fail "$2: exit code $E2E_RC"
    e2e_expect_bytes "$OUT" "$1" "$2"
}

# refused WHAT: Ctrl+Intro leaves the window open and writes nothing.
refused() {
    xdotool key --clearmodifiers ctrl+Return
    # Keys are handled in order: once the copy after it arrives, the confirm
    # has been turned down or the run has ended.
    e2e_handled || e2e_fail "$1: no answer after the confirm"
    kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "$1: the confirm was not refused"
    [ ! -e "$OUT" ] || e2e_fail "$1: a refused confirm wrote [$(od -An -c "$OUT")]"
}

# 1. A pending operation is completed first, under both separators.
for row in "es_ES.UTF-8|5+3|8" "en_US.UTF-8|5+3|8" "es_ES.UTF-8|7*6|42" \
    "es_ES.UTF-8|100-37,85|62.15" "en_US.UTF-8|100-37.85|62.15"; do
    IFS='|' read -r locale keys value <<<"$row"
    start_pick "$locale"
    xdotool type --delay 30 -- "$keys"
    confirmed "$value" "$keys then Ctrl+Intro under $locale"
done

# 2. A discount with a slip of Mayús: Mayús+Intro is "=".
start_pick es_ES.UTF-8 --value=49,90
xdotool type --delay 30 -- "-20%"
xdotool key --clearmodifiers shift+Return
e2e_display_is "39,92" "49,90 - 20 % Mayús+Intro"
confirmed 39.92 "the discounted price"

# 3. An error or a waiting operator refuses the confirm; the next keys work.
start_pick es_ES.UTF-8
xdotool type --delay 30 "1/0="
refused "1 / 0 ="
xdotool key --clearmodifiers Escape
xdotool type --delay 30 "7"
confirmed 7 "7 after the error"

start_pick es_ES.UTF-8
xdotool type --delay 30 "50-"
refused "50 -"
xdotool type --delay 30 "8"
confirmed 42 "50 - 8 after the refusal"

# 4. The numeric keypad with Num Lock off sends Inicio, Supr and the like:
# they type 37,85, and Núm Intro is "=".
start_pick es_ES.UTF-8
xdotool type --delay 30 "50-"
xdotool key --delay 30 KP_Next KP_Home KP_Delete KP_Up KP_Begin KP_Enter
e2e_display_is "12,15" "50 - keypad 37,85 with Num Lock off"
confirmed 12.15 "the keypad's amount"
# With Num Lock on, the same keys type the same digits.
start_pick es_ES.UTF-8
xdotool key Num_Lock
xdotool key --delay 30 KP_5 KP_0 KP_Subtract KP_3 KP_7 KP_Decimal KP_8 KP_5 KP_Enter
e2e_display_is "12,15" "50 - keypad 37,85 with Num Lock on"
xdotool key Num_Lock
confirmed 12.15 "the keypad's amount with Num Lock on"

# 5. A value that cannot be written: the box says where and why; Esc gives up.
rm -f "$OUT"
MISSING="$E2E_TMP/no-existe/resultado.txt"
e2e_start env LC_ALL=es_ES.UTF-8 LANG=es_ES.UTF-8 "$CALC" --pick "--out=$MISSING" --value=12,5
xdotool key --clearmodifiers ctrl+Return
e2e_wait_until 20 e2e_has_other_window '^Calculadora$' || e2e_fail "no box for a failed confirm"
BOX=$(e2e_other_window '^Calculadora$')
# Captured on its own (a capture of the whole screen leaves it black), once
# it has painted its text.
painted() {
    xwd -id "$BOX" -silent >"$E2E_TMP/box.xwd" &&
        python3 -c 'import sys; sys.path.insert(0, sys.argv[1]); from xwd2png import load
w, h, at = load(sys.argv[2])
sys.exit(0 if any(at(x, y) != (0, 0, 0) for y in range(0, h, 3) for x in range(0, w, 3)) else 1)' \
            "$(dirname "${BASH_SOURCE[0]}")" "$E2E_TMP/box.xwd"
}
e2e_wait_until 10 painted || e2e_fail "the box was never painted"
e2e_keep box accept-retry-box
kill -0 "$E2E_PID" || e2e_fail "the run ended before the user answered"
# Reintentar, the default, fails again in a missing folder.
e2e_focus "$BOX" "the box"
xdotool key --clearmodifiers Return
another_box() {
    local box
    box=$(e2e_other_window '^Calculadora$')
    [ -n "$box" ] && [ "$box" != "$BOX" ]
}
e2e_wait_until 20 another_box || e2e_fail "Reintentar brought no new box"
BOX=$(e2e_other_window '^Calculadora$')
e2e_focus "$BOX" "the second box"
xdotool key --clearmodifiers Escape
e2e_wait_exit 20
[ "$E2E_RC" = 2 ] || e2e_fail "Esc in the box: exit code $E2E_RC, expected 2"
[ ! -e "$MISSING" ] || e2e_fail "a file appeared in a missing folder"

# 6. Reintentar writes once the cause is gone: a folder stood in the way.
mkdir -p "$OUT"
e2e_start env LC_ALL=es_ES.UTF-8 LANG=es_ES.UTF-8 "$CALC" --pick "--out=$OUT" --value=12,5
xdotool key --clearmodifiers ctrl+Return
e2e_wait_until 20 e2e_has_other_window '^Calculadora$' || e2e_fail "no box for a folder in the way"
BOX=$(e2e_other_window '^Calculadora$')
rmdir "$OUT"
e2e_focus "$BOX" "the box"
xdotool key --clearmodifiers Return
e2e_wait_exit 20
[ "$E2E_RC" = 0 ] || e2e_fail "Reintentar after the cause went: exit code $E2E_RC"
e2e_expect_bytes "$OUT" 12.5 "the value written on Reintentar"

echo "PASS: a cashier's confirm hands over only the amount meant"
