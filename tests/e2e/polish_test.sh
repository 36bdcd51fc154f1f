#!/usr/bin/env bash
# What a new user meets first, in the real calculator under Xvfb with real
# keys: each letter of the Ver menu reaches one item; Ctrl with the main
# keyboard's + and - changes the history's font on a US and a Spanish
# keyboard, as the numeric keypad's do; Tab from the display reaches the
# history list first, so Tab then Space recalls a line instead of emptying the
# list; a theme chosen from the menu leaves the history scrolled where it was
# (the highlighted line read from the screen's pixels); and at twice the
# scale the About box shows its last line whole.
#   bash polish_test.sh /path/to/calculadora
set -euo pipefail

BIN=${1:?usage: polish_test.sh /path/to/calculadora}
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=lib.sh
source "$HERE/lib.sh"
e2e_open "$BIN" C.UTF-8
CALC=$E2E_CALC
INI="${CALC%/*}/calculadora.ini"

fail() {
    if [ -f "$INI" ]; then
        echo "--- settings file:" >&2
        cat -A "$INI" >&2
    fi
    e2e_screenshot "polish-failed"
    e2e_fail "$*"
}

# written KEY=VALUE: the settings file holds that line (options are saved at once).
written() { e2e_wait_until 10 e2e_has_line "$INI" "$1" || fail "${2:-}: the settings do not hold $1"; }

# The screen holds still: this dump equals the one taken at the last poll.
settled() {
    e2e_dump b
    cmp -s "$E2E_TMP/a.xwd" "$E2E_TMP/b.xwd" && return 0
    mv "$E2E_TMP/b.xwd" "$E2E_TMP/a.xwd"
    return 1
}
# highlight_top NAME: the top row of the highlighted history line on a
# settled screen, or fails.
highlight_top() {
    local out
    e2e_handled || fail "$1: no answer to Ctrl+C"
    rm -f "$E2E_TMP/a.xwd"
    e2e_wait_until 20 settled || fail "$1: the screen did not settle"
    e2e_dump "$1"
    out=$(python3 "$HERE/history_ink.py" "$E2E_TMP/$1.xwd" "$WIN_X" "$WIN_Y" "$WIN_W" "$WIN_H" 2>&1) || {
        e2e_keep "$1" "polish-$1"
        fail "$1: $out"
    }
    read -r _ _ LINE_T _ <<<"$out"
}

# --- Ctrl with the main keyboard's + and -, and the keypad's, on a US and a
# Spanish keyboard (+ is Mayús+= on the first, a key of its own on the second).
size=10
for layout in us es; do
    setxkbmap -layout "$layout" || e2e_fail "setxkbmap cannot set the $layout layout"
    e2e_start "$CALC"
    for key in ctrl+plus ctrl+minus ctrl+minus ctrl+KP_Add; do
        case $key in *plus | *Add) size=$((size + 1)) ;; *) size=$((size - 1)) ;; esac
        xdotool key --clearmodifiers "$key"
        written "TamLetra=$size" "$key on a $layout keyboard"
    done
    e2e_quit
done
setxkbmap -layout us

e2e_start "$CALC"
e2e_geometry "$E2E_WIN"

# --- The Ver menu: Alt+V and one letter triggers its one item.
xdotool key --clearmodifiers alt+v 0
written "Boton00=1" "Alt+V 0 (Mostrar botón 00)"
xdotool key --clearmodifiers alt+v m
written "Boton000=1" "Alt+V M (Mostrar botón 000)"
xdotool key --clearmodifiers alt+v t d
written "TamLetra=$((size - 1))" "Alt+V T D (Letra del historial > Disminuir)"
xdotool type --delay 30 "2+3="
xdotool key --clearmodifiers alt+v l
e2e_handled || fail "no answer after Alt+V L"
xdotool key --clearmodifiers ctrl+s
e2e_wait_until 10 e2e_has_error_box || fail "Alt+V L (Limpiar historial) left the history as it was"
e2e_close_error_box
e2e_focus "$E2E_WIN"

# --- Forty lines, the list scrolled up a page with the keyboard: Tab from
# the display reaches the list.
for i in $(seq 1 40); do
    xdotool type --delay 10 "$i+1="
done
xdotool key Escape Tab Prior
highlight_top before-theme
before=$LINE_T

# --- Ver > Apariencia > Oscuro with the keys: the line stays where it was.
xdotool key --clearmodifiers alt+v a Down Down Return
written "Tema=2" "Alt+V A (Apariencia) > Oscuro"
highlight_top after-theme
[ "$LINE_T" = "$before" ] ||
    fail "the theme moved the history: the highlighted line was at y=$before, is at y=$LINE_T"

# --- Tab then Space from the display: the list's line is recalled, not
# Limpiar pressed.
xdotool key Escape
e2e_display_is 0 "Escape"
xdotool key Tab space
e2e_handled || fail "no answer after Tab Space"
recalled=$(e2e_clipboard)
[[ $recalled =~ ^[0-9]+$ ]] && [ "$recalled" -ge 2 ] ||
    fail "Tab then Space did not recall a history line: the display shows [$recalled]"
highlight_top after-space
e2e_quit

# --- The About box at twice the scale: its contact lines whole.
e2e_start env QT_SCALE_FACTOR=2 "$CALC"
xdotool key --clearmodifiers alt+y a
e2e_wait_until 20 e2e_has_other_window '^Acerca de' || fail "no About box"
about=$(e2e_other_window '^Acerca de')
e2e_focus "$about" "the About box"
e2e_geometry "$about"
xwd -id "$about" -silent >"$E2E_TMP/about.xwd" || fail "no capture of the About box"
e2e_keep about polish-about-2x
why=$(e2e_about_whole "$E2E_TMP/about.xwd" "$WIN_W" "$WIN_H")
[ -z "$why" ] || fail "the About box at twice the scale: $why"
xdotool key Escape
e2e_wait_until 10 e2e_no_other_window || fail "the About box stayed open"
e2e_focus "$E2E_WIN"
e2e_quit

echo "PASS: access keys, Ctrl with + and -, Tab order, theme and scroll, About box at 2x"
