#!/usr/bin/env bash
# The real calculator under Xvfb, driven with the mouse and the keyboard:
# after a click on "Guardar" or "Imprimir" and Escape in the dialog, Space
# opens nothing again; Tab still reaches the history buttons, and once their
# dialog is closed Space opens nothing either; Escape closes "Acerca de".
#   bash dialogfocus_test.sh /path/to/calculadora
set -euo pipefail

BIN=${1:?usage: dialogfocus_test.sh /path/to/calculadora}
# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_open "$BIN" C.UTF-8
CALC=$E2E_CALC
INI="${CALC%/*}/calculadora.ini"

# The history panel 230 px wide at the right of a 660 x 480 window.
printf '[Historial]\r\nAncho=230\r\n[Ventana]\r\nLeft=40\r\nTop=40\r\nWidth=660\r\nHeight=480\r\n' >"$INI"
e2e_start "$CALC"
MAIN=$E2E_WIN
e2e_geometry "$MAIN"
xdotool type --delay 30 "1+1="

# The three buttons share the strip at the bottom of the panel (3 px margins
# and spacing): the centre of button N (0, 1, 2).
button_x() { echo $((WIN_X + WIN_W - 230 + 3 + (230 - 12) * (2 * $1 + 1) / 6 + 3 * $1)); }
BUTTON_Y=$((WIN_Y + WIN_H - 18))

# space_opens_nothing TITLE WHAT: Escape closes the dialog TITLE; then Space,
# pressed where the user left off, must open nothing: Ctrl+H after it still
# reaches the window (a dialog would take it) and hides the history.
space_opens_nothing() {
    local title=$1 what=$2
    e2e_wait_until 20 e2e_has_other_window "$title" || e2e_fail "$what: no dialog $title"
    xdotool windowfocus --sync "$(e2e_other_window "$title")" 2>/dev/null || true
    xdotool key Escape
    e2e_wait_until 10 e2e_no_other_window || e2e_fail "$what: Escape left the dialog open"
    xdotool windowfocus --sync "$MAIN"
    xdotool key space
    xdotool key --clearmodifiers ctrl+h
    e2e_wait_until 10 e2e_has_line "$INI" "Historial=0" || {
        e2e_screenshot "dialogfocus-$title"
        e2e_fail "$what: Space opened $(xdotool getwindowname "$(e2e_other_window .)" 2>/dev/null)"
    }
    e2e_no_other_window || e2e_fail "$what: a window opened after Space"
    xdotool key --clearmodifiers ctrl+h
    e2e_wait_until 10 e2e_has_line "$INI" "Historial=1" || e2e_fail "$what: Ctrl+H did not show the history"
}

# A click on a history button does not keep the focus.
xdotool mousemove "$(button_x 1)" "$BUTTON_Y" click 1
space_opens_nothing '^Guardar historial' "click on Guardar"
xdotool mousemove "$(button_x 2)" "$BUTTON_Y" click 1
space_opens_nothing '^Imprimir' "click on Imprimir"

# Tab reaches the list, "Limpiar", then "Guardar"; Space presses it. Once the
# dialog is closed the focus is back on the display.
xdotool key Tab Tab Tab space
space_opens_nothing '^Guardar historial' "Tab to Guardar"

# Ayuda > Acerca de...: Escape closes the box.
xdotool key --clearmodifiers alt+y a
e2e_wait_until 20 e2e_has_other_window '^Acerca de' || e2e_fail "no About box"
xdotool windowfocus --sync "$(e2e_other_window '^Acerca de')" 2>/dev/null || true
xdotool key Escape
e2e_wait_until 10 e2e_no_other_window || e2e_fail "Escape left the About box open"

xdotool windowfocus --sync "$MAIN"
e2e_quit
echo "PASS: Space never reopens a history dialog; Escape closes every dialog"
