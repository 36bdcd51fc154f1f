#!/usr/bin/env bash
# A result path whose reader takes nothing never holds the confirm for ever: a
# FIFO whose pipe is full and whose reader never reads (as root and as a uid
# of its own), and a terminal whose output is stopped (tcflow TCOOFF). The
# confirm gives up like the lock wait does and fails like any confirm that
# cannot write: its box, then exit code 2. The window answers meanwhile.
#   bash slowreader_test.sh /path/to/calculadora
set -euo pipefail

BIN=${1:?usage: slowreader_test.sh /path/to/calculadora}
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

HOLDER=""
slowreader_cleanup() {
    if [ -n "$HOLDER" ]; then kill "$HOLDER" 2>/dev/null || true; fi
    e2e_cleanup
}
e2e_open "$BIN" C.UTF-8
trap slowreader_cleanup EXIT
chmod 755 "$E2E_TMP"
CALC=$E2E_CALC
chmod 755 "${CALC%/*}"

RUNNERS=(root)
if [ "$(id -u)" = 0 ]; then
    e2e_free_ids 1 47471 47490 || e2e_fail "no free uid for the unprivileged runs"
    TEST_UID=${E2E_IDS[0]}
    e2e_open_root_for_users
    RUNNERS+=(user)
fi
as() {
    AS=(env)
    [ "$1" = root ] || AS=(env "HOME=$E2E_TMP" setpriv "--reuid=$TEST_UID" "--regid=$TEST_UID"
        --clear-groups --inh-caps=-all --)
}

# hold KIND PATH: a FIFO at PATH whose pipe is full and whose reader never
# reads, or a terminal whose output is stopped, its name written to PATH;
# held until the test ends.
hold() {
    rm -f "$E2E_TMP/ready"
    python3 - "$1" "$2" "$E2E_TMP/ready" <<'PY' &
import os, signal, sys, termios
kind, path, ready = sys.argv[1:]
if kind == "fifo":
    os.mkfifo(path, 0o666)
    os.chmod(path, 0o666)
    r = os.open(path, os.O_RDONLY | os.O_NONBLOCK)
    w = os.open(path, os.O_WRONLY | os.O_NONBLOCK)
    try:
        while True:
            os.write(w, b"x" * 4096)
    except BlockingIOError:
        pass
else:
    master, slave = os.openpty()
    name = os.ttyname(slave)
    os.chmod(name, 0o666)
    termios.tcflow(slave, termios.TCOOFF)
    # Stopped output: writes wait until the terminal's buffer is full.
    os.set_blocking(slave, False)
    try:
        while True:
            os.write(slave, b"x" * 1024)
    except BlockingIOError:
        pass
    with open(path, "w") as f:
        f.write(name)
open(ready, "w").close()
# Held until the test kills it.
while True:
    signal.pause()
PY
    HOLDER=$!
    e2e_wait_until 10 test -e "$E2E_TMP/ready" || e2e_fail "the test's $1 is not ready"
}
unhold() {
    kill "$HOLDER" 2>/dev/null || true
    wait "$HOLDER" 2>/dev/null || true
    HOLDER=""
}

# gives_up WHAT OUT: confirms into OUT; the window answers while the confirm
# waits, then the box comes and Cancelar ends with exit code 2.
gives_up() {
    local what=$1 out=$2
    e2e_start "${AS[@]}" "$CALC" --pick "--out=$out" --value=12
    xdotool key --clearmodifiers ctrl+Return
    # The write is under way: the calculator holds the path open.
    e2e_wait_until 20 e2e_holds_open "$out" || e2e_fail "$what: the confirm did not open $out"
    # Before the result box: the main window still copies its number.
    if [ -z "$(e2e_result_box)" ]; then
        e2e_handled || e2e_fail "$what: the window does not answer while the confirm waits"
    fi
    e2e_finish_pick 60
    [ "$E2E_RC" = 2 ] || e2e_fail "$what: exit code $E2E_RC, not 2"
}

for who in "${RUNNERS[@]}"; do
    as "$who"
    hold fifo "$E2E_TMP/fifo-$who"
    gives_up "$who, a full FIFO nobody reads" "$E2E_TMP/fifo-$who"
    [ -p "$E2E_TMP/fifo-$who" ] || e2e_fail "$who: the FIFO was replaced"
    unhold
done

as root
hold tty "$E2E_TMP/ttyname"
gives_up "a stopped terminal" "$(cat "$E2E_TMP/ttyname")"
unhold

echo "slowreader_test: ok"
