#!/usr/bin/env bash
# Pick mode of the Windows program under Wine: a result path with blanks and
# "ñ", a start value in the Spanish format, Ctrl+Intro writing 12.5 CR LF with
# exit code 0; a pending operation completed by the confirm, an error or a
# waiting operator refusing it, Mayús+Intro as "=" and the keypad with Num
# Lock off; the close box and Alt+F4 writing nothing with exit code 0; a
# missing folder offered again, then exit code 2 when the user gives up; and a
# batch caller that starts the program with `start /wait` seeing each code in
# %ERRORLEVEL%.
#   bash pick_test.sh /path/to/calculadora.exe   (through scripts/windows/run-tests.sh)
set -euo pipefail

EXE=${1:?usage: pick_test.sh /path/to/calculadora.exe}
# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
win_init pick "$EXE"
FOLDER="$WIN_ROOT/Caja de cobro ñandú"
mkdir -p "$FOLDER"
OUT=$FOLDER/r.txt
MISSING="$WIN_ROOT/no existe/r.txt"

start_pick() { # UNIX_OUT VALUE
    win_start --pick "--out=$(win_path "$1")" "--value=$2"
    local title
    title=$(xdotool getwindowname "$E2E_WIN")
    [ "$title" = "Calculadora - seleccionar valor" ] || e2e_fail "caption [$title]"
}

# 1. Confirmed with Ctrl+Intro at once: the start value, in the file's format.
start_pick "$OUT" 12,5
e2e_display_is 12,5 "--value=12,5"
xdotool key --clearmodifiers ctrl+Return
e2e_wait_exit 20
[ "$E2E_RC" = 0 ] || e2e_fail "confirmed: exit code $E2E_RC"
e2e_expect_bytes "$OUT" 12.5 "confirmed"

# What the confirm hands over: 49,90 - 20 % with a slip of Mayús on Intro.
start_pick "$OUT" 49,90
xdotool type --delay 40 -- '-20%'
xdotool key --clearmodifiers shift+Return
e2e_display_is 39,92 "49,90 - 20 % Mayús+Intro"
e2e_confirm_pick
[ "$E2E_RC" = 0 ] || e2e_fail "the discount: exit code $E2E_RC"
e2e_expect_bytes "$OUT" 39.92 "the discount"
# A waiting operator refuses the confirm; the operand then completes it. The
# keypad sends Inicio and the like with Num Lock off: they type digits.
start_pick "$OUT" 50
xdotool type --delay 40 -- '-'
xdotool key --clearmodifiers ctrl+Return
e2e_handled || e2e_fail "no answer after a refused confirm"
kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the confirm of 50 - was not refused"
e2e_expect_bytes "$OUT" 39.92 "a refused confirm"
xdotool key --delay 40 KP_Next KP_Home KP_Delete KP_Up KP_Begin
e2e_display_is 37,85 "keypad 37,85 with Num Lock off"
e2e_confirm_pick
[ "$E2E_RC" = 0 ] || e2e_fail "50 - 37,85: exit code $E2E_RC"
e2e_expect_bytes "$OUT" 12.15 "50 - 37,85 completed by the confirm"
# An error refuses the confirm.
start_pick "$OUT" 1
xdotool type --delay 40 '/0='
xdotool key --clearmodifiers ctrl+Return
e2e_handled || e2e_fail "no answer after a refused confirm"
kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the confirm of an error was not refused"
e2e_close "$E2E_WIN"
e2e_wait_exit 20
e2e_expect_bytes "$OUT" 12.15 "a refused confirm of an error"
start_pick "$OUT" 12,5
e2e_confirm_pick
e2e_expect_bytes "$OUT" 12.5 "confirmed again"

# 2. Closed any other way: nothing written, the earlier result kept, exit 0.
for how in close-box alt+F4; do
    start_pick "$OUT" 3
    xdotool type --delay 40 '+4='
    e2e_display_is 7 "$how: 3 + 4 ="
    case $how in
    close-box) e2e_close "$E2E_WIN" ;;
    *) xdotool key --clearmodifiers "$how" ;;
    esac
    e2e_wait_exit 20
    [ "$E2E_RC" = 0 ] || e2e_fail "$how: exit code $E2E_RC"
    e2e_expect_bytes "$OUT" 12.5 "$how"
done

# 3. A folder that does not exist: the box, Esc, exit code 2 and no file.
start_pick "$MISSING" 5
xdotool key --clearmodifiers ctrl+Return
e2e_wait_until 20 e2e_has_result_box || e2e_fail "no box for a missing folder"
win_shot "$(e2e_result_box)" pick-retry-box
e2e_finish_pick 20
[ "$E2E_RC" = 2 ] || e2e_fail "missing folder: exit code $E2E_RC"
[ ! -e "$(dirname "$MISSING")" ] || e2e_fail "the missing folder was created"

# 4. A batch caller: `start "" /wait` and %ERRORLEVEL%, as the guide shows.
# cmd reads a batch file in the console's code page: plain ASCII paths here.
CALLER=$WIN_ROOT/caller.bat
call_batch() { # UNIX_OUT CODE
    printf '@echo off\r\nstart "" /wait "%s" --pick "--out=%s" --value=8\r\n>"%s" echo %%ERRORLEVEL%%\r\n' \
        "$(win_path "$WIN_EXE")" "$(win_path "$1")" "$(win_path "$WIN_ROOT/rc.txt")" >"$CALLER"
    rm -f "$WIN_ROOT/rc.txt" "$1"
    wine cmd /c "$(win_path "$CALLER")" >"$E2E_TMP/calc.out" 2>&1 &
    E2E_PID=$!
    # The program is a child of start.exe: found by its caption.
    e2e_confirm_traced_pick
    e2e_finish_pick 30
    e2e_expect_bytes "$WIN_ROOT/rc.txt" "$2" "the caller's %ERRORLEVEL%"
    # The batch ends with that level, so cmd does too.
    [ "$E2E_RC" = "$2" ] || e2e_fail "cmd ended with $E2E_RC"
}
call_batch "$WIN_ROOT/batch.txt" 0
e2e_expect_bytes "$WIN_ROOT/batch.txt" 8 "the batch caller's result"
call_batch "$WIN_ROOT/no existe/batch.txt" 2

# No pick-mode run saves the settings.
[ ! -e "$WIN_ROOT/Calculadora/calculadora.ini" ] || e2e_fail "pick mode wrote the settings file"

echo "PASS: pick mode under Wine, its exit codes and a start /wait caller"
