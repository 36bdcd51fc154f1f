#!/usr/bin/env bash
# The real calculator started where there is no display, as a point-of-sale
# program may start it from a terminal or a service: a Spanish line on
# standard error, exit code 1 and the result file untouched, never Qt's
# abort. --help and --version still answer; a platform that needs no display
# (offscreen) still starts.
#   bash nodisplay_test.sh /path/to/calculadora
set -euo pipefail

BIN=${1:?usage: nodisplay_test.sh /path/to/calculadora}
# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init

CALC=$(e2e_copy_binary "$BIN")
OUT="$E2E_TMP/resultado.txt"
MESSAGE="calculadora: no hay pantalla disponible"

# A display number nobody serves.
dead=90
while [ -e "/tmp/.X11-unix/X$dead" ] || [ -e "/tmp/.X$dead-lock" ]; do dead=$((dead + 1)); done

# run ENV...: the calculator in pick mode with only ENV for a display; sets RC.
run() {
    RC=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" "$CALC" --pick "--out=$OUT" \
        >"$E2E_TMP/stdout" 2>"$E2E_TMP/stderr" </dev/null || RC=$?
}

for case in "" "QT_QPA_PLATFORM=xcb" "DISPLAY=:$dead" "WAYLAND_DISPLAY=wayland-$dead"; do
    for before in absent present; do
        what="${case:-no DISPLAY nor WAYLAND_DISPLAY}, result file $before"
        rm -f "$OUT"
        [ "$before" = absent ] || printf 'antes\r\n' >"$OUT"
        # shellcheck disable=SC2086
        run $case
        [ "$RC" = 1 ] || e2e_fail "$what: exit code $RC, not 1; stderr: $(cat "$E2E_TMP/stderr")"
        [ "$(cat "$E2E_TMP/stderr")" = "$MESSAGE" ] ||
            e2e_fail "$what: stderr is [$(cat "$E2E_TMP/stderr")]"
        [ ! -s "$E2E_TMP/stdout" ] || e2e_fail "$what: wrote to stdout"
        if [ "$before" = absent ]; then
            [ ! -e "$OUT" ] || e2e_fail "$what: the result file was created"
        else
            [ "$(cat "$OUT")" = $'antes\r' ] || e2e_fail "$what: the result file changed"
        fi
    done
done

# A display that accepts the connection and never answers: the start is given
# up with the same line and code (within 5 s; the wait here only bounds a hang).
mute=$dead
while [ -e "/tmp/.X11-unix/X$mute" ] || [ -e "/tmp/.X$mute-lock" ]; do mute=$((mute + 1)); done
python3 - "/tmp/.X11-unix/X$mute" "$E2E_TMP/mute-ready" <<'PY' &
import socket, sys
server = socket.socket(socket.AF_UNIX)
server.bind(sys.argv[1])
server.listen(8)
open(sys.argv[2], "w").close()
held = []
while True:
    held.append(server.accept()[0])
PY
MUTE=$!
trap 'kill $MUTE 2>/dev/null; rm -f "/tmp/.X11-unix/X$mute"; e2e_cleanup' EXIT
e2e_wait_until 10 test -e "$E2E_TMP/mute-ready" || e2e_fail "the silent display did not start"
rm -f "$OUT"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=":$mute" "$CALC" --pick "--out=$OUT" \
    >"$E2E_TMP/stdout" 2>"$E2E_TMP/stderr" </dev/null &
E2E_PID=$!
e2e_wait_exit 30
[ "$E2E_RC" = 1 ] || e2e_fail "a display that never answers: exit code $E2E_RC"
[ "$(cat "$E2E_TMP/stderr")" = "$MESSAGE" ] ||
    e2e_fail "a display that never answers: stderr is [$(cat "$E2E_TMP/stderr")]"
[ ! -e "$OUT" ] || e2e_fail "a display that never answers: the result file was created"

# The terminal options need no display.
for option in --help --version; do
    RC=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$CALC" "$option" \
        >"$E2E_TMP/stdout" 2>"$E2E_TMP/stderr" </dev/null || RC=$?
    [ "$RC" = 0 ] || e2e_fail "$option: exit code $RC"
    grep -q "calculadora" "$E2E_TMP/stdout" || e2e_fail "$option: printed nothing"
    [ ! -s "$E2E_TMP/stderr" ] || e2e_fail "$option: stderr [$(cat "$E2E_TMP/stderr")]"
done

# Offscreen needs no display: the program gets as far as waiting for input.
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen "$CALC" >"$E2E_TMP/calc.out" 2>&1 &
E2E_PID=$!
waiting() { grep -q poll "/proc/$E2E_PID/wchan" && grep -q libqoffscreen "/proc/$E2E_PID/maps"; }
e2e_wait_until 30 waiting || e2e_fail "offscreen: the program did not start"
! grep -qF "$MESSAGE" "$E2E_TMP/calc.out" || e2e_fail "offscreen: said there is no display"
kill "$E2E_PID"
E2E_PID=""
echo "PASS: without a display, exit code 1 and one Spanish line"
