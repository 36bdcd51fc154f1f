#!/usr/bin/env bash
# The Windows program under Wine in the dark themes (Oscuro, Azul, Alto
# contraste): the menu bar, the history's buttons (Limpiar, Guardar,
# Imprimir) and its scroll bar are dark too, by the pixels of the window;
# in "Sistema" they keep the system's light look.
#   bash themes_test.sh /path/to/calculadora.exe   (through scripts/windows/run-tests.sh)
set -euo pipefail

EXE=${1:?usage: themes_test.sh /path/to/calculadora.exe}
# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
win_init themes "$EXE"
INI=$WIN_ROOT/Calculadora/calculadora.ini
SHOT=$E2E_TMP/themes.xwd

# Theme index, name, light or dark parts, and the window's colour.
THEMES=(
    "0 Sistema light 240 240 240"
    "2 Oscuro dark 32 32 36"
    "3 Azul dark 30 45 70"
    "5 Alto-contraste dark 0 0 0"
)

painted() {
    win_dump "$E2E_WIN" "$SHOT"
    [ "$(win_ink "$SHOT" share $FORM)" -ge 10 ]
}

for theme in "${THEMES[@]}"; do
    read -r index name look r g b <<<"$theme"
    FORM="$r $g $b"
    # Large history lines: a few calculations overflow the list.
    printf '[Opciones]\r\nTema=%s\r\n[Historial]\r\nTamLetra=24\r\n' "$index" >"$INI"
    win_start
    e2e_wait_until 10 painted || e2e_fail "$name: the window does not show its colour"
    xdotool key --clearmodifiers Escape
    for _ in 1 2 3 4 5 6 7 8 9 10 11 12; do xdotool type --delay 20 '1+1='; done
    e2e_handled || e2e_fail "$name: the calculations were not handled"
    win_shot "$E2E_WIN" "windows-theme-$index-$name"
    win_dump "$E2E_WIN" "$SHOT"
    e2e_geometry "$E2E_WIN"
    menu=$(win_ink "$SHOT" light 0 1 "$WIN_W" 14)
    buttons=$(win_ink "$SHOT" light $((WIN_W - 200)) $((WIN_H - 30)) $((WIN_W - 10)) $((WIN_H - 10)))
    scroll=$(win_ink "$SHOT" light $((WIN_W - 14)) $((WIN_H / 3)) $((WIN_W - 4)) $((WIN_H / 2)))
    parts="menu bar $menu%, history buttons $buttons%, scroll bar $scroll%"
    echo "$name: light pixels: $parts"
    # Dark parts show light pixels in their text and edges only.
    for share in "$menu" "$buttons" "$scroll"; do
        if [ "$look" = dark ]; then
            [ "$share" -le 25 ] || e2e_fail "$name: parts stay light: $parts"
        else
            [ "$share" -ge 60 ] || e2e_fail "$name: parts are not the system's light ones: $parts"
        fi
    done
    e2e_close "$E2E_WIN"
    e2e_wait_exit 20
done

echo "PASS: the dark themes darken the menu bar, the history's buttons and its scroll bar"
