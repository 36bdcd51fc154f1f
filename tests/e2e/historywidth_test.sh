#!/usr/bin/env bash
# The real calculator under Xvfb: a window shrunk to its minimum squeezes the
# history panel; grown again, and in the next run, the panel has the width
# the user gave it and its buttons their own font, pixel for pixel as before
# the shrink. Saves made while it is squeezed keep that width.
#   bash historywidth_test.sh /path/to/calculadora
set -euo pipefail

BIN=${1:?usage: historywidth_test.sh /path/to/calculadora}
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=lib.sh
source "$HERE/lib.sh"
e2e_open "$BIN" C.UTF-8
CALC=$E2E_CALC
INI="${CALC%/*}/calculadora.ini"
# Not WIDTH: e2e_geometry sets that one.
PANEL=260
printf '[Historial]\r\nAncho=%s\r\n[Ventana]\r\nLeft=20\r\nTop=20\r\nWidth=700\r\nHeight=480\r\n' \
    "$PANEL" >"$INI"
xdotool mousemove 1270 1010

size_is() {
    e2e_geometry "$E2E_WIN"
    [ "$WIN_W" = "$1" ] && [ "$WIN_H" = "$2" ]
}
# resize W H: the window at that size, and everything sent before handled.
resize() {
    xdotool windowsize "$E2E_WIN" "$1" "$2"
    e2e_wait_until 10 size_is "$1" "$2" || e2e_fail "the window is ${WIN_W}x$WIN_H, not $1x$2"
    e2e_handled || e2e_fail "no answer to Ctrl+C at $1x$2"
}
# panel_as_before NAME: a dump NAME now equals the one taken before the
# shrink over the history panel of the 700 x 480 window: its title, its list
# and its three buttons.
panel_as_before() {
    e2e_dump "$1"
    python3 "$HERE/screen_ink.py" "$E2E_TMP/$1.xwd" same "$E2E_TMP/before.xwd" \
        $((20 + 700 - PANEL)) 20 "$PANEL" 480
}

e2e_start "$CALC"
resize 700 480
e2e_dump before
e2e_keep before historywidth-before

resize 440 380
e2e_dump small
e2e_keep small historywidth-small
# Saves while the panel is squeezed: the history hidden and shown again.
for expect in 0 1; do
    xdotool key --clearmodifiers ctrl+h
    e2e_wait_until 10 e2e_has_line "$INI" "Historial=$expect" || e2e_fail "Ctrl+H wrote nothing"
    e2e_has_line "$INI" "Ancho=$PANEL" ||
        e2e_fail "a save while squeezed wrote $(grep -a Ancho "$INI")"
done

resize 700 480
e2e_wait_until 10 panel_as_before grown || {
    e2e_keep grown historywidth-grown
    e2e_fail "grown again, the history panel differs from before the shrink"
}
e2e_keep grown historywidth-grown

# Closed at the minimum size, the next run shows the same panel.
resize 440 380
e2e_quit
[ "$E2E_RC" = 0 ] || e2e_fail "exit code $E2E_RC"
e2e_has_line "$INI" "Ancho=$PANEL" || e2e_fail "closed while squeezed, wrote $(grep -a Ancho "$INI")"
e2e_start "$CALC"
resize 700 480
e2e_wait_until 10 panel_as_before next || {
    e2e_keep next historywidth-next
    e2e_fail "in the next run the history panel differs from before the shrink"
}
e2e_keep next historywidth-next
e2e_quit
echo "PASS: the history panel takes back its width and its buttons their font"
