#!/usr/bin/env bash
# The Windows program under Wine, driven with real keys: its window shows the
# keypad, the display and the history; 10,2 − 10 = gives 0,2 under a Spanish
# format; closing writes calculadora.ini beside the exe; a theme chosen in the
# menus and a history width written into the file come back at the next start;
# the kept history lies beside the exe and its line comes back.
#   bash window_test.sh /path/to/calculadora.exe   (through scripts/windows/run-tests.sh)
set -euo pipefail

EXE=${1:?usage: window_test.sh /path/to/calculadora.exe}
# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
win_init window "$EXE"
INI=$WIN_ROOT/Calculadora/calculadora.ini
SHOT=$E2E_TMP/window.xwd

# Colours of the themes "Sistema" and "Oscuro".
EQUALS_KEY="0 120 215"
WHITE="255 255 255"
DARK_FORM="32 32 36"
DARK_HISTORY="28 28 32"
# Below the menu bar, whose bottom line may have the list's colour.
LIST_TOP=40

# 1. A first start without a settings file.
win_start
title=$(xdotool getwindowname "$E2E_WIN")
[ "$title" = Calculadora ] || e2e_fail "caption [$title]"
e2e_geometry "$E2E_WIN"
[ "$WIN_W" -ge 600 ] && [ "$WIN_H" -ge 400 ] || e2e_fail "the window is ${WIN_W}x$WIN_H"
# The history panel is the window's right third: the ink in it before and
# after a calculation shows a line was added.
PANEL_X=$((WIN_W * 2 / 3))
# Mapped before it is painted: the = key's colour tells the keypad is there.
keypad_painted() {
    win_dump "$E2E_WIN" "$SHOT"
    [ "$(win_ink "$SHOT" share $EQUALS_KEY)" -ge 1 ]
}
e2e_wait_until 10 keypad_painted || e2e_fail "no coloured keypad (= key) in the window"
[ "$(win_ink "$SHOT" run $WHITE)" -ge 150 ] || e2e_fail "no white display or history list"
ink_before=$(win_ink "$SHOT" ink "$PANEL_X" $WHITE)

xdotool key --clearmodifiers Escape
xdotool type --delay 40 '10,2-10='
e2e_display_is 0,2 "10,2 - 10 ="
history_grew() {
    win_dump "$E2E_WIN" "$SHOT"
    [ "$(win_ink "$SHOT" ink "$PANEL_X" $WHITE)" -gt $((ink_before + 20)) ]
}
e2e_wait_until 10 history_grew || e2e_fail "no line in the history after ="
[ "$(win_ink "$SHOT" display)" != "None None" ] || e2e_fail "the display box shows no text"
win_shot "$E2E_WIN" windows-window

e2e_close "$E2E_WIN"
e2e_wait_exit 20
[ "$E2E_RC" = 0 ] || e2e_fail "closed: exit code $E2E_RC"
[ -f "$INI" ] || e2e_fail "no calculadora.ini beside the exe: $(ls "$WIN_ROOT/Calculadora")"
for line in '[Opciones]' 'Historial=1' 'Tema=0' 'TamLetra=10' 'Ancho=230' 'Maximizada=0'; do
    e2e_has_line "$INI" "$line" || e2e_fail "calculadora.ini lacks $line: $(cat -A "$INI")"
done

# 2. The theme chosen through Ver > Apariencia (Sistema, Claro, Oscuro) is
# written at once and darkens the window.
win_start
xdotool key --clearmodifiers alt+v
xdotool key --delay 100 a Down Down Return
e2e_wait_until 10 e2e_has_line "$INI" "Tema=2" || e2e_fail "choosing Oscuro wrote no Tema=2"
# Dark, and the history list painted too.
dark() {
    win_dump "$E2E_WIN" "$SHOT"
    [ "$(win_ink "$SHOT" share $DARK_FORM)" -ge 10 ] &&
        [ "$(win_ink "$SHOT" run $DARK_HISTORY $LIST_TOP)" -ge 100 ]
}
e2e_wait_until 10 dark || e2e_fail "the window did not turn dark"
panel_before=$(win_ink "$SHOT" run $DARK_HISTORY $LIST_TOP)
win_shot "$E2E_WIN" windows-window-dark
e2e_close "$E2E_WIN"
e2e_wait_exit 20
[ "$E2E_RC" = 0 ] || e2e_fail "closed: exit code $E2E_RC"

# 3. A history width written into the file by hand; the next start reads it
# and the theme, and its own save keeps both.
sed -i 's/^Ancho=230\r$/Ancho=320\r/' "$INI"
e2e_has_line "$INI" "Ancho=320" || e2e_fail "could not edit calculadora.ini"
win_start
e2e_wait_until 10 dark || e2e_fail "the second start did not read the theme"
panel_after=$(win_ink "$SHOT" run $DARK_HISTORY $LIST_TOP)
grown=$((panel_after - panel_before))
[ "$grown" -ge 80 ] && [ "$grown" -le 100 ] ||
    e2e_fail "the history list is ${panel_after}px wide, ${panel_before}px at Ancho=230"
e2e_close "$E2E_WIN"
e2e_wait_exit 20
for line in 'Tema=2' 'Ancho=320'; do
    e2e_has_line "$INI" "$line" || e2e_fail "calculadora.ini lacks $line after the second start"
done

# 4. Ver > Conservar historial (Alt+V, V): the line goes at once into
# calculadora-historial.txt beside the exe and comes back at the next start,
# where Limpiar (which leaves an empty panel alone) empties the file and
# Ctrl+Z gives it back.
KEPT=$WIN_ROOT/Calculadora/calculadora-historial.txt
kept_is() { printf '%s' "$1" | cmp -s - "$KEPT"; }
win_start
xdotool key --clearmodifiers alt+v
xdotool key v
e2e_wait_until 10 e2e_has_line "$INI" "Conservar=1" || e2e_fail "Alt+V, V wrote no Conservar=1"
e2e_focus "$E2E_WIN" "after the menu"
xdotool type --delay 40 '2+3='
e2e_wait_until 10 kept_is $'2 + 3 = 5\r\n' || e2e_fail "kept file: $(od -An -c "$KEPT" 2>&1 | head -3)"
e2e_close "$E2E_WIN"
e2e_wait_exit 20
win_start
xdotool key --clearmodifiers alt+v
xdotool key l Return
e2e_wait_until 10 kept_is "" || e2e_fail "no line came back for Limpiar to take from the file"
xdotool key --clearmodifiers ctrl+z
e2e_wait_until 10 kept_is $'2 + 3 = 5\r\n' || e2e_fail "Ctrl+Z did not give the file back"
e2e_close "$E2E_WIN"
e2e_wait_exit 20

echo "PASS: the window under Wine, its display and its settings file"
