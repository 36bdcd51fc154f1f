#!/usr/bin/env bash
# The dialogs of the Windows program under Wine, opened with real keys: a
# message box of Qt's own speaks Spanish down to its button (Qt's catalogue,
# loaded from translations\ beside the exe); the save dialog of the history
# is Windows' own, titled by the program, proposes historial.txt, saves
# under a typed path with blanks and "ñ", starts in that folder the next time
# and, with no folder kept, in the user's Documents. Each dialog is captured
# alone. The program writes no registry key: Qt's dialog state
# (HKCU\Software\QtProject by default) goes nowhere, and the last folder into
# calculadora.ini.
#   bash dialogs_test.sh /path/to/calculadora.exe   (through scripts/windows/run-tests.sh)
set -euo pipefail

EXE=${1:?usage: dialogs_test.sh /path/to/calculadora.exe}
# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
win_init dialogs "$EXE"
FOLDER="$WIN_ROOT/Caja ñandú"
mkdir -p "$FOLDER"
SAVED="$FOLDER/historial del día.txt"

# The dialog titled TITLE, other than the main window, with the keyboard.
dialog() {
    e2e_wait_until 20 e2e_has_other_window "$1" || e2e_fail "no window titled $1"
    DIALOG=$(e2e_other_window "$1")
    e2e_focus "$DIALOG"
}

# Qt's test programs, run in the same Wine folder, may have made it.
QT_KEY='HKCU\Software\QtProject'
wine reg delete "$QT_KEY" /f >/dev/null 2>&1 || true
win_start
MAIN=$E2E_WIN

# 1. Printing an empty history: Qt's message box. On Windows Ctrl+C copies a
# message box whole: its title, its text and its buttons.
xdotool key --clearmodifiers ctrl+p
dialog '^Calculadora$'
win_shot "$DIALOG" windows-message-box
e2e_handled || e2e_fail "the message box copied nothing"
copied=$(e2e_clipboard | tr -d '\r')
grep -qxF 'El historial está vacío.' <<<"$copied" || e2e_fail "the box's text: [$copied]"
grep -qx 'Aceptar *' <<<"$copied" || e2e_fail "the box's button, not Qt's Spanish \"Aceptar\": [$copied]"
xdotool key Return
e2e_wait_until 10 e2e_no_other_window || e2e_fail "the message box stayed open"

# 2. Saving the history through Windows' own save dialog.
e2e_focus "$MAIN"
xdotool type --delay 40 '2+3='
xdotool key --clearmodifiers ctrl+s
dialog '^Guardar historial$'
# Windows' name box has no Ctrl+A: the text is selected from its end.
name_box_holds() {
    xdotool key --clearmodifiers End shift+Home ctrl+c
    e2e_clipboard_is "$1"
}
e2e_wait_until 10 name_box_holds historial.txt ||
    e2e_fail "the save dialog proposes [$(e2e_clipboard)], not historial.txt"
# Answering keys, it has painted all its parts.
win_shot "$DIALOG" windows-save-dialog
xdotool type --delay 30 "$(win_path "$SAVED")"
e2e_wait_until 10 name_box_holds "$(win_path "$SAVED")" ||
    e2e_fail "the name box holds [$(e2e_clipboard)]"
xdotool key Return
e2e_wait_until 20 test -s "$SAVED" || e2e_fail "the history was not saved: $(ls "$FOLDER")"
e2e_expect_bytes "$SAVED" "2 + 3 = 5" "the saved history"
e2e_wait_until 10 e2e_no_other_window || e2e_fail "the save dialog stayed open"

# save_bare NAME: Ctrl+S, NAME typed over the proposed one, Return.
save_bare() {
    e2e_focus "$MAIN"
    xdotool key --clearmodifiers ctrl+s
    dialog '^Guardar historial$'
    e2e_wait_until 10 name_box_holds historial.txt ||
        e2e_fail "the save dialog proposes [$(e2e_clipboard)], not historial.txt"
    xdotool type --delay 30 "$1"
    e2e_wait_until 10 name_box_holds "$1" || e2e_fail "the name box holds [$(e2e_clipboard)]"
    xdotool key Return
}

# 3. The next save starts in the folder of the last one: a bare name lands there.
save_bare otro.txt
e2e_wait_until 20 test -s "$FOLDER/otro.txt" ||
    e2e_fail "the second save did not start in the last folder: $(ls "$FOLDER")"
e2e_wait_until 10 e2e_no_other_window || e2e_fail "the save dialog stayed open"

# 4. A dialog left with Esc, then the program closed: the dialog's state is
# nowhere but in the settings file.
e2e_focus "$MAIN"
xdotool key --clearmodifiers ctrl+s
dialog '^Guardar historial$'
xdotool key Escape
e2e_wait_until 10 e2e_no_other_window || e2e_fail "the save dialog stayed open after Esc"
e2e_focus "$MAIN"
e2e_close "$MAIN"
e2e_wait_exit 20
[ "$E2E_RC" = 0 ] || e2e_fail "closed: exit code $E2E_RC"
if wine reg query "$QT_KEY" /s >"$E2E_TMP/reg.txt" 2>&1; then
    e2e_fail "the program wrote $QT_KEY: $(tr -d '\r' <"$E2E_TMP/reg.txt")"
fi
made=$(find "$WINEPREFIX/drive_c" -iname 'QtProject*' 2>/dev/null)
[ -z "$made" ] || e2e_fail "Qt's settings in files: $made"
grep -q '^Carpeta=.*Caja ñandú'$'\r$' "$WIN_ROOT/Calculadora/calculadora.ini" ||
    e2e_fail "the last folder is not in the settings: $(cat -A "$WIN_ROOT/Calculadora/calculadora.ini")"

# 5. With no folder kept, the save starts in the user's Documents, not in the
# program's folder it was started from (Wine's Documents may be the Unix home:
# a name of this test's own).
rm -f "$WIN_ROOT/Calculadora/calculadora.ini"
DOCS=$(readlink -f "$WINEPREFIX/drive_c/users/$(ls "$WINEPREFIX/drive_c/users" | grep -vx Public | head -1)/Documents")
[ -d "$DOCS" ] || e2e_fail "no Documents folder in the Wine folder"
FIRST="calculadora-prueba-$$.txt"
win_start
MAIN=$E2E_WIN
xdotool type --delay 40 '2+3='
save_bare "$FIRST"
e2e_wait_until 20 test -s "$DOCS/$FIRST" ||
    e2e_fail "the first save did not start in Documents ($DOCS): $(ls "$WIN_ROOT/Calculadora")"
rm -f "$DOCS/$FIRST"
e2e_wait_until 10 e2e_no_other_window || e2e_fail "the save dialog stayed open"
e2e_focus "$MAIN"
e2e_close "$MAIN"
e2e_wait_exit 20
echo "PASS: Qt's message box in Spanish, Windows' save dialog under Wine, no registry key"
