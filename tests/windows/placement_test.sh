#!/usr/bin/env bash
# The Windows program under Wine at 96, 120, 144 and 192 dpi: a placement
# saved at 96 dpi, and a first start, open with the whole frame (title bar and
# borders as the system draws them) inside a 1280 x 1000 desktop, never below
# the minimum size; at 96 dpi the saved placement comes back unchanged.
#   bash placement_test.sh /path/to/calculadora.exe   (through scripts/windows/run-tests.sh)
set -euo pipefail

EXE=${1:?usage: placement_test.sh /path/to/calculadora.exe}
# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
win_init placement "$EXE"
INI=$WIN_ROOT/Calculadora/calculadora.ini

DESK_W=1280
DESK_H=1000
# The minimum client size, in pixels at 96 dpi.
MIN_W=440
MIN_H=380

set_dpi() {
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f \
        >/dev/null 2>&1 || e2e_fail "could not set LogPixels to $1"
}
# The other tests share this Wine folder: it goes back to 96 dpi.
trap 'set_dpi 96 || true; win_cleanup' EXIT

# In a Wine desktop of its own Wine draws the frame itself, as Windows does,
# into the window's X window: its X geometry is the frame's.
start_in_desktop() {
    cd "$(dirname "$WIN_EXE")"
    # The desktop ends with the program in it.
    wine explorer "/desktop=placement,${DESK_W}x$DESK_H" "$WIN_EXE" >"$E2E_TMP/calc.out" 2>&1 &
    E2E_PID=$!
    cd - >/dev/null
    e2e_wait_until 30 calc_window || e2e_fail "no window at $DPI dpi"
}
calc_window() {
    WIN=$(xdotool search --name '^Calculadora$' 2>/dev/null | head -1)
    [ -n "$WIN" ]
}

# FX FY FW FH: the frame, relative to the desktop.
read_frame() {
    local info
    info=$(xwininfo -id "$WIN") || return 1
    FX=$(sed -n 's/.*Relative upper-left X: *\(-*[0-9]*\).*/\1/p' <<<"$info")
    FY=$(sed -n 's/.*Relative upper-left Y: *\(-*[0-9]*\).*/\1/p' <<<"$info")
    FW=$(sed -n 's/.*Width: *\([0-9]*\).*/\1/p' <<<"$info")
    FH=$(sed -n 's/.*Height: *\([0-9]*\).*/\1/p' <<<"$info")
}
frame_inside() {
    read_frame && [ "$FX" -ge 0 ] && [ "$FY" -ge 0 ] &&
        [ $((FX + FW)) -le $DESK_W ] && [ $((FY + FH)) -le $DESK_H ]
}

ini_value() { sed -n "s/^$1=\\(-*[0-9]*\\)\\r\$/\\1/p" "$INI"; }

# Starts at DPI with the given [Ventana] lines (none: a first start), waits
# for the whole frame to be on the desktop, closes, and reads the saved
# placement into L T W H.
run_case() { # NAME DPI [LEFT TOP WIDTH HEIGHT]
    CASE=$1 DPI=$2
    set_dpi "$DPI"
    if [ $# -gt 2 ]; then
        printf '[Ventana]\r\nLeft=%s\r\nTop=%s\r\nWidth=%s\r\nHeight=%s\r\nMaximizada=0\r\n' \
            "$3" "$4" "$5" "$6" >"$INI"
    else
        rm -f "$INI"
    fi
    start_in_desktop
    e2e_wait_until 20 frame_inside ||
        e2e_fail "$CASE at $DPI dpi: frame ${FW}x$FH at ($FX, $FY) on a ${DESK_W}x$DESK_H desktop"
    win_shot "$WIN" "windows-placement-$CASE-$DPI"
    e2e_close "$WIN"
    e2e_wait_exit 20
    L=$(ini_value Left) T=$(ini_value Top) W=$(ini_value Width) H=$(ini_value Height)
    [ -n "$W" ] && [ -n "$H" ] || e2e_fail "$CASE at $DPI dpi: no placement saved: $(cat -A "$INI")"
    [ "$W" -ge $MIN_W ] && [ "$H" -ge $MIN_H ] ||
        e2e_fail "$CASE at $DPI dpi: ${W}x$H, below the minimum ${MIN_W}x$MIN_H"
    echo "$CASE at $DPI dpi: frame ${FW}x$FH at ($FX, $FY); saved $L $T ${W}x$H"
}

# The file stores pixels at 96 dpi: at 96 a placement that fits comes back
# as it was, the client area exactly where the file says.
run_case saved 96 310 260 789 639
[ "$L $T $W $H" = "310 260 789 639" ] || e2e_fail "at 96 dpi the placement became $L $T ${W}x$H"
[ "$FW" -gt 789 ] && [ "$FH" -gt 639 ] || e2e_fail "no frame drawn around the window: ${FW}x$FH"

# The same file at higher scales: the window grows with the scale, and is
# moved, and shrunk where it must be, to keep its frame on the desktop.
# At 120 dpi it fits in full: only moved.
run_case saved 120 310 260 789 639
[ "$W $H" = "789 639" ] || e2e_fail "at 120 dpi the window was shrunk to ${W}x$H"
for dpi in 144 192; do
    run_case saved "$dpi" 310 260 789 639
done

# First starts: the built-in size, centred, frame included.
for dpi in 96 192; do
    run_case first "$dpi"
done

echo "PASS: the whole frame on the desktop at 96, 120, 144 and 192 dpi"
