#!/usr/bin/env bash
# History lines read from the screen's pixels (history_ink.py) in the real
# calculator under Xvfb, at the minimum window size: with the 24 pt font, with
# and without the list's scroll bar, a result with a three-digit exponent, and
# es_ES and en_US grouping. No line may be cut at the list's edge, nor hold a
# "…" that splits a number or leaves one in front of the result.
#   bash historylines_test.sh /path/to/calculadora
set -euo pipefail

BIN=${1:?usage: historylines_test.sh /path/to/calculadora}
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=lib.sh
source "$HERE/lib.sh"
e2e_open "$BIN"
CALC=$E2E_CALC
INI="${CALC%/*}/calculadora.ini"

# read_line NAME: checks the highlighted line of screenshot NAME; sets LINE_L,
# LINE_T, LINE_R and LINE_B to its highlight's edges.
read_line() {
    local out
    out=$(python3 "$HERE/history_ink.py" "$E2E_TMP/$1.xwd" "$WIN_X" "$WIN_Y" "$WIN_W" "$WIN_H" 2>&1) || {
        e2e_keep "$1" "historylines-$1"
        e2e_fail "$1: $out"
    }
    echo "$1: $out"
    read -r _ LINE_L LINE_T LINE_R LINE_B _ <<<"$out"
}

# The screen holds still: this dump equals the one taken at the last poll.
settled() {
    e2e_dump b
    cmp -s "$E2E_TMP/a.xwd" "$E2E_TMP/b.xwd" && return 0
    mv "$E2E_TMP/b.xwd" "$E2E_TMP/a.xwd"
    return 1
}

# start LOCALE FONT: the calculator at 440 x 380 with the history in FONT pt.
start() {
    printf '[Historial]\r\nTamLetra=%s\r\n[Ventana]\r\nLeft=40\r\nTop=40\r\nWidth=440\r\nHeight=380\r\n' \
        "$2" >"$INI"
    e2e_start env "LC_ALL=$1" "LANG=$1" "$CALC"
    e2e_geometry "$E2E_WIN"
    [ "$WIN_W" = 440 ] && [ "$WIN_H" = 380 ] || e2e_fail "window is ${WIN_W}x$WIN_H, not 440x380"
}

# line NAME KEYS...: types the keys (q is x², F9 is ±), then reads the
# highlighted line. "click-above" selects the line above the highlighted one.
line() {
    local name=$1
    shift
    for k in "$@"; do
        case $k in
        q | F9 | Escape) xdotool key "$k" ;;
        click-above) xdotool mousemove $(((LINE_L + LINE_R) / 2)) $((2 * LINE_T - LINE_B - 1)) click 1 ;;
        *) xdotool type --delay 20 "$k" ;;
        esac
    done
    e2e_handled || e2e_fail "$name: no answer to Ctrl+C"
    rm -f "$E2E_TMP/a.xwd"
    e2e_wait_until 20 settled || e2e_fail "$name: the screen did not settle"
    e2e_dump "$name"
    read_line "$name"
}

# --- es_ES, 24 pt: operands give way before the result, then the result
# shrinks; at last the list needs a scroll bar.
start es_ES.UTF-8 24
line es-subtract "20-13,45="
wide=$((LINE_R - LINE_L))
line es-grouped Escape "1234,5+678="
line es-exponent Escape "7/3=" q q q q q q q q q F9 "*3="
[ $((LINE_R - LINE_L)) -lt "$wide" ] || e2e_fail "no scroll bar after 13 lines at 24 pt"
# The line above, painted when the scroll bar appeared, selected by a click.
line es-above click-above
e2e_quit

# --- es_ES and en_US at the default size: grouped operands.
start es_ES.UTF-8 10
line es-default "1234,5+678="
line es-product Escape "123456789*987654321="
e2e_quit

start en_US.UTF-8 10
line en-grouped "1234567*1000="
line en-product Escape "123456789*987654321="
line en-exponent Escape "7/3=" q q q q q q q q q F9 "*3="
e2e_quit

echo "PASS: history lines whole and never read as another number"
