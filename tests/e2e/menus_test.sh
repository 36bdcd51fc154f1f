#!/usr/bin/env bash
# The real calculator under Xvfb, driven with xdotool: Ctrl+H hides the
# history and writes the option at once; Ctrl+S saves two typed operations
# through the save dialog.
#   bash menus_test.sh /path/to/calculadora
set -euo pipefail

BIN=${1:?usage: menus_test.sh /path/to/calculadora}
ART=${CALC_TEST_ARTIFACTS:-/tmp/calc-test-artifacts}
mkdir -p "$ART"
WORK=$(mktemp -d)
XVFB_PID=""
CALC_PID=""

cleanup() {
    [ -n "$CALC_PID" ] && kill "$CALC_PID" 2>/dev/null || true
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    [ -f "$INI" ] && { echo "--- settings file:" >&2; cat -A "$INI" >&2; }
    [ -f "$WORK/calc.out" ] && { echo "--- program output:" >&2; cat "$WORK/calc.out" >&2; }
    exit 1
}

# wait_until SECONDS COMMAND...: polls until the command succeeds.
wait_until() {
    local end=$((SECONDS + $1))
    shift
    until "$@" >/dev/null 2>&1; do
        [ $SECONDS -lt $end ] || return 1
        sleep 0.1
    done
}

# The first visible window of the calculator whose title matches a pattern.
window_named() {
    xdotool search --all --onlyvisible --pid "$CALC_PID" --name "$1" 2>/dev/null | head -1
}

has_window() { [ -n "$(window_named "$1")" ]; }

# has_line FILE TEXT: FILE holds the line TEXT ended by CR LF.
has_line() { grep -qaxF "$2"$'\r' "$1"; }

# The settings file lands beside the executable, so the test runs a copy.
cp "$BIN" "$WORK/calculadora"
INI="$WORK/calculadora.ini"
SAVED="$WORK/guardado/historial-e2e.txt"
mkdir -p "$WORK/guardado"

fifo="$WORK/displayfd"
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" 2>"$WORK/xvfb.log" &
XVFB_PID=$!
read -r -t 20 display <"$fifo" || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
export DISPLAY=":$display"
export QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 LANG=C.UTF-8
unset WAYLAND_DISPLAY

(cd "$WORK" && exec ./calculadora) >"$WORK/calc.out" 2>&1 &
CALC_PID=$!
wait_until 20 has_window '^Calculadora$' || fail "the main window did not open"
MAIN=$(window_named '^Calculadora$')
xdotool windowfocus --sync "$MAIN"

# Ctrl+H: history hidden and the option written at once.
xdotool key --clearmodifiers ctrl+h
wait_until 10 has_line "$INI" "Historial=0" || fail "Ctrl+H did not write Historial=0"
grep -qaxF $'[Opciones]\r' "$INI" || fail "no [Opciones] section"

# Ctrl+H again: shown again, so completed operations are recorded.
xdotool key --clearmodifiers ctrl+h
wait_until 10 has_line "$INI" "Historial=1" || fail "Ctrl+H did not write Historial=1"

xdotool type --delay 30 "12+3"
xdotool key Return
xdotool type --delay 30 "2*3"
xdotool key Return

# Ctrl+S: Qt's own save dialog; a full path typed into its file name box.
xdotool key --clearmodifiers ctrl+s
wait_until 20 has_window '^Guardar historial' || fail "no save dialog"
DIALOG=$(window_named '^Guardar historial')
xdotool windowfocus --sync "$DIALOG"
sleep 0.5
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 20 "$SAVED"
xdotool key Return
wait_until 10 test -s "$SAVED" || fail "the history was not saved to $SAVED"
wait_until 10 bash -c "! xdotool search --onlyvisible --name '^Guardar historial' >/dev/null" ||
    fail "the save dialog stayed open"

expected=$(printf '12 + 3 = 15\r\n2 * 3 = 6\r\n' | od -An -c)
actual=$(od -An -c "$SAVED")
[ "$actual" = "$expected" ] || fail "saved bytes differ: expected
$expected
got
$actual"

# Archivo > Salir ends the program and writes the settings once more.
xdotool windowfocus --sync "$MAIN"
xdotool key --clearmodifiers ctrl+q
wait_until 10 bash -c "! kill -0 $CALC_PID" || fail "Ctrl+Q did not end the program"
wait "$CALC_PID" || fail "exit code $?"
CALC_PID=""
has_line "$INI" "Historial=1" || fail "the history option was not kept on exit"

echo "PASS: menus end to end"
