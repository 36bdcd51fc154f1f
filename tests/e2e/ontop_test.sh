#!/usr/bin/env bash
# "Siempre visible" under a window manager (openbox under Xvfb): ticked, the
# window asks to stay above (_NET_WM_STATE_ABOVE) and stays above another
# program's window that takes the focus; unticked from the keyboard, that
# window goes above it; the choice is kept in the settings file. A pick
# window started while another program has the focus opens in front of it,
# with the focus.
#   bash ontop_test.sh /path/to/calculadora
set -euo pipefail

BIN=${1:?usage: ontop_test.sh /path/to/calculadora}
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=lib.sh
source "$HERE/lib.sh"
e2e_open "$BIN"
CALC=$E2E_CALC
INI="${CALC%/*}/calculadora.ini"
e2e_start_wm

printf '[Ventana]\r\nLeft=100\r\nTop=100\r\nWidth=660\r\nHeight=480\r\nSiempreVisible=1\r\n' >"$INI"
e2e_start "$CALC"
CALC_WIN=$E2E_WIN

# Another program's window over the same place, as the point of sale's.
xlogo -geometry 900x700+50+50 >"$E2E_TMP/xlogo.out" 2>&1 &
OTHER_PID=$!
other_window() {
    OTHER_WIN=$(xdotool search --onlyvisible --class xlogo 2>/dev/null | head -1)
    [ -n "$OTHER_WIN" ]
}
e2e_wait_until 20 other_window || e2e_fail "xlogo shows no window"

# above LOWER UPPER: UPPER comes after LOWER in the window manager's stacking
# order (bottom to top).
above() {
    local order lower upper
    order=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*#//; s/,/ /g')
    lower=$(printf '0x%x' "$1")
    upper=$(printf '0x%x' "$2")
    [[ " $order " == *" $lower "*" $upper "* ]]
}
asks_above() { xprop -id "$CALC_WIN" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE; }

# --- Ticked at start: above the other window, also once that has the focus.
e2e_wait_until 10 asks_above || e2e_fail "the window does not ask to stay above: $(xprop -id "$CALC_WIN" _NET_WM_STATE)"
xdotool windowactivate "$OTHER_WIN"
e2e_wait_until 10 e2e_focus_is "$OTHER_WIN" || e2e_fail "xlogo takes no focus"
e2e_wait_until 10 above "$OTHER_WIN" "$CALC_WIN" || e2e_fail "the calculator went behind the focused window"

# --- Unticked with Alt+V, S: the other window goes above it when activated.
e2e_focus "$CALC_WIN"
xdotool key --clearmodifiers alt+v
xdotool key s
e2e_wait_until 10 e2e_has_line "$INI" "SiempreVisible=0" || e2e_fail "Alt+V, S wrote no SiempreVisible=0"
not_asks_above() { ! asks_above; }
e2e_wait_until 10 not_asks_above || e2e_fail "unticked, the window still asks to stay above"
xdotool windowactivate "$OTHER_WIN"
e2e_wait_until 10 e2e_focus_is "$OTHER_WIN" || e2e_fail "xlogo takes no focus"
e2e_wait_until 10 above "$CALC_WIN" "$OTHER_WIN" || e2e_fail "unticked, the calculator stays above"

# --- Ticked again: above once more, and the window still answers keys.
e2e_focus "$CALC_WIN"
xdotool key --clearmodifiers alt+v
xdotool key s
e2e_wait_until 10 e2e_has_line "$INI" "SiempreVisible=1" || e2e_fail "Alt+V, S wrote no SiempreVisible=1"
e2e_wait_until 10 asks_above || e2e_fail "ticked again, the window does not ask to stay above"
xdotool windowactivate "$OTHER_WIN"
e2e_wait_until 10 e2e_focus_is "$OTHER_WIN" || e2e_fail "xlogo takes no focus"
e2e_wait_until 10 above "$OTHER_WIN" "$CALC_WIN" || e2e_fail "ticked again, the calculator went behind"
e2e_focus "$CALC_WIN"
xdotool type --delay 20 "2+3="
e2e_display_is "5" "keys after ticking again"

e2e_quit

# --- Pick mode, started while another program has the focus, as the point
# of sale starts it: the window opens in front, with the keys going to the
# display.
xdotool windowactivate "$OTHER_WIN"
e2e_wait_until 10 e2e_focus_is "$OTHER_WIN" || e2e_fail "xlogo takes no focus"
"$CALC" --pick "--out=$E2E_TMP/resultado.txt" >"$E2E_TMP/calc.out" 2>&1 &
E2E_PID=$!
e2e_wait_until 30 e2e_has_window "$E2E_PID" || e2e_fail "no pick window"
focused_pick() { e2e_focus_is "$E2E_WIN"; }
e2e_wait_until 10 focused_pick || e2e_fail "the pick window opened without the focus"
e2e_wait_until 10 above "$OTHER_WIN" "$E2E_WIN" || e2e_fail "the pick window opened behind"
xdotool type --delay 20 "7"
e2e_display_is "7" "first key in the pick window"
kill "$OTHER_PID" 2>/dev/null || true
xdotool key --clearmodifiers Escape ctrl+q
e2e_wait_exit 10
echo "PASS: Siempre visible keeps the window above another program's"
