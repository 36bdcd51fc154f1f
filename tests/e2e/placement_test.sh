#!/usr/bin/env bash
# The real calculator under Xvfb at 1024 x 768, bare and with a window
# manager: whatever
# placement the settings file holds (partly off the screen, larger than it,
# none), in pick mode and at scale 1.5, the whole window, title bar and
# borders included, opens on the screen and no smaller than its minimum; a
# saved maximized state still opens maximized.
#   bash placement_test.sh /path/to/calculadora
set -euo pipefail

BIN=${1:?usage: placement_test.sh /path/to/calculadora}
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=lib.sh
source "$HERE/lib.sh"
e2e_init

SCREEN_W=1024
SCREEN_H=768
CALC=$(e2e_copy_binary "$BIN")
INI="${CALC%/*}/calculadora.ini"
e2e_start_xvfb "${SCREEN_W}x${SCREEN_H}x24"
export LC_ALL=C.UTF-8 LANG=C.UTF-8

# The window manager's frame around WIN: its ancestor right below the root.
frame_of() {
    local win=$1 parent root
    root=$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')
    while :; do
        parent=$(xwininfo -tree -id "$win" | sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p')
        [ -n "$parent" ] || return 1
        if [ "$parent" = "$root" ]; then
            echo "$win"
            return 0
        fi
        win=$parent
    done
}

# Sets X Y W H from xwininfo for WIN, border included.
read_box() {
    local info border
    info=$(xwininfo -id "$1")
    X=$(sed -n 's/.*Absolute upper-left X: *\(-*[0-9]*\).*/\1/p' <<<"$info")
    Y=$(sed -n 's/.*Absolute upper-left Y: *\(-*[0-9]*\).*/\1/p' <<<"$info")
    W=$(sed -n 's/.*Width: *\([0-9]*\).*/\1/p' <<<"$info")
    H=$(sed -n 's/.*Height: *\([0-9]*\).*/\1/p' <<<"$info")
    border=$(sed -n 's/.*Border width: *\([0-9]*\).*/\1/p' <<<"$info")
    W=$((W + 2 * border))
    H=$((H + 2 * border))
}

# The frame lies on the screen, the window is framed (the frame is larger
# than the window) once there is a window manager, and the window is at least
# MIN_W x MIN_H.
FRAMED=0
placed() {
    local frame
    frame=$(frame_of "$E2E_WIN") || return 1
    [ "$FRAMED" = 0 ] || [ "$frame" != "$E2E_WIN" ] || return 1
    read_box "$E2E_WIN"
    CLIENT="$X,$Y ${W}x$H"
    local cw=$W ch=$H
    read_box "$frame"
    FRAME="$X,$Y ${W}x$H"
    [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] &&
        [ $((X + W)) -le $SCREEN_W ] && [ $((Y + H)) -le $SCREEN_H ] &&
        [ "$cw" -ge "$MIN_W" ] && [ "$ch" -ge "$MIN_H" ] && [ "$H" -ge "$ch" ] && [ "$W" -ge "$cw" ]
}

maximized() { xprop -id "$E2E_WIN" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_VERT; }

# check NAME INI [ARGS...]: starts the calculator with that settings file
# (nothing when INI is empty) and waits until its whole frame is on the screen.
check() {
    local name=$1 ini=$2
    shift 2
    rm -f "$INI"
    if [ -n "$ini" ]; then printf '%s' "$ini" >"$INI"; fi
    FRAME="none" CLIENT="none"
    e2e_start "$CALC" "$@"
    e2e_wait_until 10 placed ||
        { e2e_screenshot "placement-$name"; e2e_fail "$name: frame $FRAME, window $CLIENT"; }
    e2e_screenshot "placement-$name"
    echo "$name: frame $FRAME, window $CLIENT"
}

finish() {
    e2e_quit
    [ "$E2E_RC" = 0 ] || e2e_fail "exit code $E2E_RC"
}

MIN_W=440 MIN_H=380
PARTLY_OFF=$'[Ventana]\r\nLeft=700\r\nTop=500\r\nWidth=660\r\nHeight=480\r\nMaximizada=0\r\n'

# Without a window manager nothing else moves the window: the frame is the
# window itself.
check partly-off-bare "$PARTLY_OFF"
finish
check larger-bare $'[Ventana]\r\nLeft=0\r\nTop=0\r\nWidth=3000\r\nHeight=2000\r\n'
finish

e2e_start_wm
FRAMED=1
check partly-off "$PARTLY_OFF"
finish
# Closed where it was put: the file now holds a placement on the screen.
e2e_has_line "$INI" "Width=660" || e2e_fail "the size changed: $(grep -a Width "$INI")"

check larger $'[Ventana]\r\nLeft=0\r\nTop=0\r\nWidth=3000\r\nHeight=2000\r\n'
finish

check first-start ""
finish

check pick "$PARTLY_OFF" --pick "--out=$E2E_TMP/result.txt"
finish
[ ! -e "$E2E_TMP/result.txt" ] || e2e_fail "pick mode closed with Ctrl+Q wrote a result"

check maximized $'[Ventana]\r\nLeft=700\r\nTop=500\r\nWidth=660\r\nHeight=480\r\nMaximizada=1\r\n'
e2e_wait_until 10 maximized || e2e_fail "a saved maximized window opens $(xprop -id "$E2E_WIN" _NET_WM_STATE)"
finish

MIN_W=660 MIN_H=570
QT_SCALE_FACTOR=1.5 check scaled "$PARTLY_OFF"
finish

echo "PASS: the whole window opens on the screen"
