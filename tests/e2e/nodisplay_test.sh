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
