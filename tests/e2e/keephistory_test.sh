#!/usr/bin/env bash
# Ver > Conservar historial in the real calculator under Xvfb: lines come back
# after a close (es_ES) and the item ticks from the keyboard (en_US); pick
# windows killed with SIGKILL while typing leave whole lines only; two
# windows append, also across the cut one of them makes at its start; a
# 100,000-line file shows its newest Maximo lines; Limpiar empties the file
# and Ctrl+Z gives it back.
#   bash keephistory_test.sh /path/to/calculadora
set -euo pipefail

BIN=${1:?usage: keephistory_test.sh /path/to/calculadora}
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=lib.sh
source "$HERE/lib.sh"
e2e_open "$BIN"
CALC=$E2E_CALC
INI="${CALC%/*}/calculadora.ini"
KEPT="${CALC%/*}/calculadora-historial.txt"
SAVED="$E2E_TMP/panel.txt"

# The calculator under the locale of the part at hand, with ARGS.
LOC=es_ES.UTF-8
start() { e2e_start env "LC_ALL=$LOC" "LANG=$LOC" "$CALC" "$@"; }

# settings KEEP MAX
settings() {
    printf '[Historial]\r\nConservar=%s\r\nMaximo=%s\r\n[Ventana]\r\nLeft=40\r\nTop=40\r\nWidth=660\r\nHeight=480\r\n' \
        "$1" "$2" >"$INI"
}

# The panel's lines, through Guardar, compared with the lines given.
panel_is() {
    local what=$1
    shift
    rm -f "$SAVED"
    e2e_save_history "$SAVED" historial.txt
    e2e_wait_until 20 test -s "$SAVED" || e2e_fail "$what: nothing saved"
    e2e_wait_until 10 e2e_no_other_window || e2e_fail "$what: the save dialog stays open"
    e2e_focus "$E2E_WIN" "$what"
    e2e_expect_lines "$SAVED" "$what" "$@"
}

file_is() { # WHAT LINE...
    local what=$1
    shift
    printf '%s\r\n' "$@" >"$E2E_TMP/expected"
    e2e_wait_until 10 cmp -s "$E2E_TMP/expected" "$KEPT" || e2e_expect_lines "$KEPT" "$what" "$@"
}

lines_in() { if [ -f "$1" ]; then grep -c $'\r$' "$1" || true; else echo 0; fi; }
# Polled: the count is taken afresh on each try.
kept_at_least() { [ "$(lines_in "$KEPT")" -ge "$1" ]; }
kept_exactly() { [ "$(lines_in "$KEPT")" -eq "$1" ]; }

# The file holds whole lines only, each of the form typed, ended by CR LF.
whole_lines() {
    [ ! -s "$KEPT" ] && return 0
    [ "$(tail -c 1 "$KEPT" | od -An -c | tr -d ' ')" = '\n' ] || return 1
    ! grep -qavx $'[0-9]\\+ + 1 = [0-9]\\+\r' "$KEPT"
}

# --- es_ES: the lines of one run come back at the next, recalling what they
# show; Limpiar empties the file and Ctrl+Z gives it back.
LOC=es_ES.UTF-8
settings 1 1000
rm -f "$KEPT"
start
xdotool type --delay 20 "3,95+12,5="
xdotool type --delay 20 "100/3="
e2e_display_is "33,3333333333333" "100 / 3"
file_is "es_ES, written at once" "3,95 + 12,5 = 16,45" "100 / 3 = 33,3333333333333"
e2e_quit
start
panel_is "es_ES, back after a close" "3,95 + 12,5 = 16,45" "100 / 3 = 33,3333333333333"
# Tab, Space: the newest line, recalled as it shows.
xdotool key Tab space
recalled() { e2e_handled && e2e_clipboard_is "33,3333333333333"; }
e2e_wait_until 10 recalled || e2e_fail "the line read back recalls nothing"
# Limpiar (Alt+V, L), then Ctrl+Z.
xdotool key --clearmodifiers alt+v
xdotool key l
e2e_wait_until 10 test ! -s "$KEPT" || e2e_fail "Limpiar left the file as it was"
xdotool key --clearmodifiers ctrl+z
file_is "Ctrl+Z after Limpiar" "3,95 + 12,5 = 16,45" "100 / 3 = 33,3333333333333"
e2e_quit

# --- en_US: Alt+V, V ticks the item, saved at once; the lines on the panel
# start the file.
LOC=en_US.UTF-8
settings 0 1000
rm -f "$KEPT"
start
xdotool type --delay 20 "1234+1="
e2e_display_is "1235" "en_US before the item"
[ ! -e "$KEPT" ] || e2e_fail "a file written with the option off"
xdotool key --clearmodifiers alt+v
xdotool key v
e2e_wait_until 10 e2e_has_line "$INI" "Conservar=1" || e2e_fail "Alt+V, V did not tick \"Conservar historial\""
e2e_focus "$E2E_WIN" "after the menu"
xdotool type --delay 20 "2.5*2="
file_is "en_US" "1,234 + 1 = 1,235" "2.5 * 2 = 5"
e2e_quit
start
panel_is "en_US, back after a close" "1,234 + 1 = 1,235" "2.5 * 2 = 5"
e2e_quit

# --- SIGKILL at random moments while pick windows type lines: whole lines
# only, every time, and the next window goes on from them.
settings 1 100
rm -f "$KEPT"
for round in $(seq 1 30); do
    before=$(lines_in "$KEPT")
    start --pick "--out=$E2E_TMP/out.txt"
    xdotool type --delay $((5 + RANDOM % 20)) "1+1=2+1=3+1=4+1=5+1=6+1=7+1=8+1=9+1=" &
    typer=$!
    # Killed once it has written some lines, at a moment the typing decides.
    target=$((before + 1 + RANDOM % 4))
    e2e_wait_until 20 kept_at_least "$target" ||
        e2e_fail "round $round: no lines written"
    kill -KILL "$E2E_PID"
    wait "$E2E_PID" 2>/dev/null || true
    # Typing to its end: a typer killed between a key's press and release
    # would leave the key held down, repeating into the next window.
    wait "$typer" || true
    E2E_PID=""
    whole_lines || e2e_fail "round $round: more than whole lines in the file: $(grep -navx $'[0-9]\\+ + 1 = [0-9]\\+\r' "$KEPT" | od -An -c | head -5)$(tail -c 20 "$KEPT" | od -An -c)"
done
# The panel of the next start: the newest 100 lines the file holds.
start
tail -n 100 "$KEPT" | tr -d '\r' >"$E2E_TMP/newest"
mapfile -t NEWEST <"$E2E_TMP/newest"
panel_is "after the SIGKILL rounds" "${NEWEST[@]}"
e2e_quit

# --- Two windows, each appending its own lines, also after the other one
# has cut the file at its start.
settings 1 100
rm -f "$KEPT"
start
A_PID=$E2E_PID A_WIN=$E2E_WIN
type_in() { # WIN KEYS
    e2e_focus "$1" "typing"
    xdotool type --delay 20 "$2"
}
type_in "$A_WIN" "1+1=1+1=1+1="
e2e_wait_until 10 kept_exactly 3 || e2e_fail "window A: 3 lines expected"
# A file over twice the cap: the next window cuts it to the newest 100.
for i in $(seq 1 300); do printf '%s + 1 = %s\r\n' "$i" $((i + 1)); done >>"$KEPT"
start
B_PID=$E2E_PID B_WIN=$E2E_WIN
e2e_wait_until 10 kept_exactly 100 || e2e_fail "the overfull file was not cut"
for round in 1 2 3; do
    type_in "$A_WIN" "2+2="
    type_in "$B_WIN" "3+3="
done
expected=()
for i in $(seq 201 300); do expected+=("$i + 1 = $((i + 1))"); done
for round in 1 2 3; do expected+=("2 + 2 = 4" "3 + 3 = 6"); done
file_is "two windows" "${expected[@]}"
for window in "$A_PID $A_WIN" "$B_PID $B_WIN"; do
    read -r E2E_PID E2E_WIN <<<"$window"
    e2e_focus "$E2E_WIN" "closing"
    e2e_quit
done

# --- A 100,000-line file made by hand: the window comes up with the newest
# 1000 lines, and the file is cut down to them. The panel writes its numbers
# grouped, as the program writes them (en_US).
settings 1 1000
for i in $(seq 1 100000); do printf '%s + 1 = %s\r\n' "$i" $((i + 1)); done >"$KEPT"
start
mapfile -t AS_FILE < <(seq 99001 100000 | awk '{ printf "%d + 1 = %d\n", $1, $1 + 1 }')
mapfile -t AS_SHOWN < <(printf '%s\n' "${AS_FILE[@]}" | sed -e ':a' -e 's/\([0-9]\)\([0-9]\{3\}\)\($\|[ ,]\)/\1,\2\3/;ta')
panel_is "a 100,000-line file" "${AS_SHOWN[@]}"
file_is "the 100,000-line file cut" "${AS_FILE[@]}"
e2e_quit

echo "PASS: the kept roll: back after a close, whole lines after SIGKILL, two windows, a big file, Limpiar undone"
