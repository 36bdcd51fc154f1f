#!/usr/bin/env bash
# The real calculator under Xvfb, read from the screen's pixels: at the
# minimum window size a long negative number, an error message and a long
# history line are shown whole; a right click on the display opens nothing;
# a first start at scale 2 and a saved size larger than the screen both put
# the whole window on the screen. Screenshots land in the artifacts folder.
#   bash readability_test.sh /path/to/calculadora
set -euo pipefail

BIN=${1:?usage: readability_test.sh /path/to/calculadora}
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=lib.sh
source "$HERE/lib.sh"
e2e_open "$BIN" C.UTF-8
CALC=$E2E_CALC
INI="${CALC%/*}/calculadora.ini"

ink() { python3 "$HERE/screen_ink.py" "$E2E_TMP/$1.xwd" "$2" $WIN_X $WIN_Y $WIN_W $WIN_H; }

# shows_whole NAME KIND: a screen dump in which the text in the box of that
# kind keeps clear of both edges; WHY says what is wrong otherwise.
shows_whole() {
    local out left right inkl inkr
    e2e_dump "$1"
    out=$(ink "$1" "$2") || { WHY="$out"; return 1; }
    read -r _ left _ right _ _ inkl inkr <<<"$out"
    WHY="the text is whole ($out)"
    if [ "$inkl" = None ]; then
        WHY="no text in the $2 box ($out)"
    elif [ $((inkl - left)) -lt 3 ]; then
        WHY="the text is cut at the left ($out)"
    elif [ $((right - inkr)) -lt 2 ]; then
        WHY="the text is cut at the right ($out)"
    else
        return 0
    fi
    return 1
}

# whole NAME KIND: once the keys sent are handled, the screen comes to show
# that text whole (a repaint may follow the copy that signals it).
whole() {
    e2e_handled || e2e_fail "$1: no answer to Ctrl+C"
    e2e_wait_until 10 shows_whole "$1" "$2" || { e2e_keep "$1" "readability-$1"; e2e_fail "$1: $WHY"; }
    e2e_keep "$1" "readability-$1"
    echo "$1: $WHY"
}

# --- The minimum size, history shown.
printf '[Ventana]\r\nLeft=40\r\nTop=40\r\nWidth=440\r\nHeight=380\r\n' >"$INI"
e2e_start "$CALC"
e2e_geometry "$E2E_WIN"
[ "$WIN_W" = 440 ] && [ "$WIN_H" = 380 ] || e2e_fail "window is ${WIN_W}x$WIN_H, not 440x380"

xdotool type --delay 30 "0-123456789012345="
whole negative display

xdotool key Escape
xdotool type --delay 30 "5/0="
whole error display

xdotool key Escape
xdotool type --delay 30 "1234567,5+1000="
whole history selected

# A right click on the display opens nothing: the screen does not change.
xdotool key Escape
xdotool type --delay 30 "1234567"
whole before-click display
read -r _ left top right bottom _ <<<"$(ink before-click display)"
xdotool mousemove $(((left + right) / 2)) $(((top + bottom) / 2)) click 3
# A menu would take the keyboard, and Ctrl+C with it.
e2e_handled || e2e_fail "no answer to Ctrl+C after a right click on the display (a menu?)"
e2e_dump after-click
e2e_keep after-click readability-after-click
python3 "$HERE/screen_ink.py" "$E2E_TMP/after-click.xwd" same "$E2E_TMP/before-click.xwd" \
    0 0 1280 1024 || e2e_fail "a right click on the display changed the screen (a menu?)"
windows=$(xdotool search --onlyvisible --pid "$E2E_PID" 2>/dev/null | wc -l)
[ "$windows" -le 1 ] || e2e_fail "a right click opened $((windows - 1)) window(s)"

# Dragging across the display selects nothing: the X primary selection stays
# empty.
xdotool mousemove $((right - 5)) $(((top + bottom) / 2)) mousedown 1
xdotool mousemove $((left + 5)) $(((top + bottom) / 2)) mouseup 1
e2e_handled || e2e_fail "no answer to Ctrl+C after dragging across the display"
primary=$(timeout 5 xclip -o -selection primary 2>/dev/null || true)
[ -z "$primary" ] || e2e_fail "dragging across the display selected \"$primary\""

xdotool key --clearmodifiers ctrl+q
e2e_wait_exit 10

# on_screen WHAT: the window measured last lies wholly on the 1280 x 1024 screen.
on_screen() {
    [ "$WIN_X" -ge 0 ] && [ "$WIN_Y" -ge 0 ] && [ $((WIN_X + WIN_W)) -le 1280 ] &&
        [ $((WIN_Y + WIN_H)) -le 1024 ] ||
        e2e_fail "$1 placed at $WIN_X,$WIN_Y ${WIN_W}x$WIN_H on 1280x1024"
}

# --- A saved size larger than the screen: wholly on the screen.
printf '[Ventana]\r\nLeft=100\r\nTop=100\r\nWidth=3000\r\nHeight=3000\r\n' >"$INI"
e2e_start "$CALC"
e2e_geometry "$E2E_WIN"
e2e_dump oversize
e2e_keep oversize readability-oversize
on_screen "saved 3000x3000"
kill "$E2E_PID"
e2e_wait_exit 10

# --- First start at scale 2 on 1280 x 1024: wholly on the screen.
rm -f "$INI"
QT_SCALE_FACTOR=2 e2e_start "$CALC"
e2e_handled || e2e_fail "no answer to Ctrl+C at scale 2"
e2e_geometry "$E2E_WIN"
on_screen "first start at scale 2"
whole scale2 display
kill "$E2E_PID"
e2e_wait_exit 10

echo "PASS: whole texts and windows on the screen"
