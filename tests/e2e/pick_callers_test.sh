#!/usr/bin/env bash
# The example callers in examples/ (POSIX shell, Python, Qt) against the real
# binary under Xvfb, as a point-of-sale program uses them: confirm, cancel
# with the close box, start values under Spanish and US formats, two callers
# at once, and the failures they must report instead of a number.
#   bash pick_callers_test.sh /path/to/calculadora /path/to/calc_pick_qt
set -euo pipefail

BIN=${1:?usage: pick_callers_test.sh /path/to/calculadora /path/to/calc_pick_qt}
QT_CALLER=${2:?usage: pick_callers_test.sh /path/to/calculadora /path/to/calc_pick_qt}
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
EXAMPLES=$(cd "$HERE/../../examples" && pwd)
. "$HERE/lib.sh"

e2e_open "$BIN"
CALC=$E2E_CALC
# The examples look for calculadora on PATH unless CALCULADORA names it.
PATH="$(dirname "$CALC"):$PATH"
# Each call makes its folder here; whatever a call leaves shows.
export TMPDIR=$E2E_TMP/tmp
mkdir -p "$TMPDIR"
# Without it Qt makes its runtime folder in TMPDIR.
export XDG_RUNTIME_DIR=$E2E_TMP/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
# An aborting calculator must not leave core files behind.
ulimit -c 0
KINDS=(shell python qt)

# caller KIND START [VAR=VALUE...]: runs one example in the foreground with
# START as its start value (none when empty), in that environment.
caller() {
    local kind=$1 start=$2
    shift 2
    local args=()
    [ -z "$start" ] || args=("$start")
    case $kind in
    shell) env "$@" sh -c '. "$0"; calc_pick "$@"' "$EXAMPLES/shell/calc_pick.sh" "${args[@]}" ;;
    python) env "$@" python3 "$EXAMPLES/python/calc_pick.py" "${args[@]}" ;;
    qt) env "$@" "$QT_CALLER" "${args[@]}" ;;
    esac
}

# The visible pick-mode window of a calculator started under process $1.
calc_window_under() {
    local win pid
    for win in $(xdotool search --all --onlyvisible --name '^Calculadora - seleccionar valor$' 2>/dev/null); do
        pid=$(xdotool getwindowpid "$win" 2>/dev/null) || continue
        while [ -n "$pid" ] && [ "$pid" -gt 1 ]; do
            if [ "$pid" = "$1" ]; then
                echo "$win"
                return 0
            fi
            pid=$(awk '/^PPid:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
        done
    done
    return 1
}
found_window() {
    FOUND=$(calc_window_under "$1")
    [ -n "$FOUND" ]
}

declare -A PID WIN
# A caller still running when the test stops ends with it.
end_callers() {
    local pid
    for pid in "${PID[@]}"; do kill "$pid" 2>/dev/null || true; done
    e2e_cleanup
}
trap end_callers EXIT

# start_bg NAME KIND START [VAR=VALUE...]: starts an example in the background.
start_bg() {
    local name=$1
    shift
    caller "$@" >"$E2E_TMP/$name.out" 2>"$E2E_TMP/$name.err" &
    PID[$name]=$!
}

# launch NAME KIND START [VAR=VALUE...]: starts an example and waits for its
# calculator's window (WIN[NAME]).
launch() {
    start_bg "$@"
    local name=$1 kind=$2
    e2e_wait_until 30 found_window "${PID[$name]}" ||
        e2e_fail "$name: no calculator window; $(cat "$E2E_TMP/$name.err")"
    WIN[$name]=$FOUND
    # The Qt caller's event loop runs while the calculator is open.
    if [ "$kind" = qt ]; then
        e2e_wait_until 10 grep -q "events still flow" "$E2E_TMP/$name.err" ||
            e2e_fail "$name: the Qt caller's event loop is blocked"
    fi
}

# finish NAME SECONDS: waits for that example to end; its status is RC.
finish() {
    e2e_wait_until "$2" bash -c "! kill -0 ${PID[$1]}" || e2e_fail "$1: still running after $2 s"
    RC=0
    wait "${PID[$1]}" || RC=$?
    unset "PID[$1]"
}

# confirm NAME [KEYS]: types KEYS and = in that window, then Ctrl+Enter.
confirm() {
    xdotool windowfocus --sync "${WIN[$1]}"
    if [ -n "${2-}" ]; then
        xdotool type --delay 30 -- "$2"
        xdotool key Return
    fi
    xdotool key --clearmodifiers ctrl+Return
}

# expect NAME KIND EXPECTED: the example ended with status 0 and printed
# EXPECTED, the result file's text ("cancelled" for none); Python returns a
# Decimal, printed in its own form.
expect() {
    local name=$1 kind=$2 expected=$3 got
    finish "$name" 30
    [ "$RC" = 0 ] || e2e_fail "$name: status $RC: $(cat "$E2E_TMP/$name.err")"
    if [ "$kind" = python ] && [ "$expected" != cancelled ]; then
        expected=$(python3 -c 'import decimal, sys; print(decimal.Decimal(sys.argv[1]))' "$expected")
    fi
    got=$(cat "$E2E_TMP/$name.out")
    [ "$got" = "$expected" ] || e2e_fail "$name: printed [$got], expected [$expected]"
}

# Once every call has ended, none has left anything in the temporary folder.
expect_tmp_clean() {
    [ -z "$(ls -A "$TMPDIR")" ] || e2e_fail "$1: left $(ls -A "$TMPDIR") in the temporary folder"
}

# 1. Start values under both formats: the calculator must read the number the
# example passes (not start at 0), and the result keeps "." under es_ES.
values=(
    # kind | locale | start | keys | result
    "shell|es_ES.UTF-8|12.5|+0.25|12.75"
    "shell|en_US.UTF-8|-0.05|*2|-0.1"
    "python|es_ES.UTF-8|-1234567.5|-0.25|-1234567.75"
    "python|en_US.UTF-8|12.5|+0.25|12.75"
    "qt|es_ES.UTF-8|12.5|+0.25|12.75"
    "qt|en_US.UTF-8|-0.05|*2|-0.1"
    # 16 digits: rounded to 15, returned in scientific notation.
    "qt|es_ES.UTF-8|1234567890123456||1.23456789012346E15"
    "shell|es_ES.UTF-8|0.000001||1E-6"
    "python|es_ES.UTF-8|3||3"
)
for row in "${values[@]}"; do
    IFS='|' read -r kind locale start keys result <<<"$row"
    launch value "$kind" "$start" "LC_ALL=$locale" "LANG=$locale"
    confirm value "$keys"
    expect value "$kind" "$result"
    expect_tmp_clean "$kind, $start"
done

# 2. The close box returns "cancelled", even after a calculation.
for kind in "${KINDS[@]}"; do
    launch cancel "$kind" 7
    xdotool windowfocus --sync "${WIN[cancel]}"
    xdotool type --delay 30 '+1'
    xdotool key Return
    e2e_close "${WIN[cancel]}"
    expect cancel "$kind" cancelled
    expect_tmp_clean "$kind, cancel"
done

# 3. Two callers at once, each with its own result file; the second confirms
# first, the first then cancels or confirms.
for kind in "${KINDS[@]}"; do
    launch first "$kind" 3
    launch second "$kind" 4 "CALCULADORA=$CALC"
    [ "${WIN[first]}" != "${WIN[second]}" ] || e2e_fail "$kind: one window for two callers"
    confirm second '*10'
    expect second "$kind" 40
    confirm first
    expect first "$kind" 3
    expect_tmp_clean "$kind, two at once"
done

# 4. Failures are reported, never read as a number or as a cancel.
STUB=$E2E_TMP/stub/calculadora
mkdir -p "$(dirname "$STUB")"
cat >"$STUB" <<'EOF'
#!/bin/sh
case $STUB_END in
1) echo "calculadora: no hay pantalla disponible" >&2; exit 1 ;;
crash) kill -SEGV $$ ;;
*) exit "$STUB_END" ;;
esac
EOF
chmod +x "$STUB"
failures=(
    # what | environment
    "no display (1)|CALCULADORA=$STUB STUB_END=1"
    "value not written (2)|CALCULADORA=$STUB STUB_END=2"
    "crash|CALCULADORA=$STUB STUB_END=crash"
    "no such program|CALCULADORA=$E2E_TMP/stub/missing"
    # The real program where no display can be reached.
    "real program, no display|-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM"
)
for row in "${failures[@]}"; do
    IFS='|' read -r what vars <<<"$row"
    read -ra vars <<<"$vars"
    for kind in "${KINDS[@]}"; do
        start_bg fail "$kind" 5 "${vars[@]}"
        finish fail 60
        out=$(cat "$E2E_TMP/fail.out")
        [ "$RC" != 0 ] || e2e_fail "$kind, $what: status 0, printed [$out]"
        [ -z "$out" ] || e2e_fail "$kind, $what: printed [$out]"
        [ -s "$E2E_TMP/fail.err" ] || e2e_fail "$kind, $what: no message"
        if [[ $what == *"no display"* ]]; then
            grep -q "no hay pantalla disponible" "$E2E_TMP/fail.err" ||
                e2e_fail "$kind, $what: the calculator's message is lost: $(cat "$E2E_TMP/fail.err")"
        fi
        expect_tmp_clean "$kind, $what"
    done
done

echo "pick_callers_test: ok"
