#!/usr/bin/env bash
# A confirmed value reaches the result file whole or not at all, and the
# confirm never hangs: a file whose group the user cannot keep, killed and
# stopped saves (strace's inject at the cut and at the write), a file written
# in place, a FIFO without a reader and one whose reader goes away, and a lock
# that another program holds for ever while the window goes on answering, and
# a result folder that another user swaps while the window is open.
# The user cases need root (setpriv to a uid without an account).
#   bash wholewrite_test.sh /path/to/calculadora
set -euo pipefail

BIN=${1:?usage: wholewrite_test.sh /path/to/calculadora}
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

READER=""
MOVER=""
wholewrite_cleanup() {
    for p in $READER $MOVER; do kill "$p" 2>/dev/null || true; done
    e2e_cleanup
}
e2e_open "$BIN" C.UTF-8
trap wholewrite_cleanup EXIT
chmod 755 "$E2E_TMP"
CALC=$E2E_CALC
chmod 755 "${CALC%/*}"
e2e_strace -f -o /dev/null true || e2e_fail "strace cannot trace here (ptrace not allowed?)"

USER_UID="" OTHER_UID=""
if [ "$(id -u)" = 0 ]; then
    e2e_free_ids 2 47341 47360 || e2e_fail "no two free uids"
    USER_UID=${E2E_IDS[0]} OTHER_UID=${E2E_IDS[1]}
    e2e_open_root_for_users
else
    echo "not root: the cases of a normal user are skipped"
fi
AS_USER=(env "HOME=$E2E_TMP" setpriv "--reuid=$USER_UID" "--regid=$USER_UID" --clear-groups
    --inh-caps=-all --)
AS_ROOT=(env)

OLD=1234567
NEW=12

# traced_pick INJECT FILE RUNNER...: pick mode with the value NEW confirmed
# under strace, whose INJECT (a signal at a system call) touches only FILE.
traced_pick() {
    local inject=$1 file=$2
    shift 2
    e2e_strace -f -o /dev/null -P "$file" -e "inject=$inject" "$@" "$CALC" --pick "--out=$file" \
        "--value=$NEW" >"$E2E_TMP/calc.out" 2>&1 &
    E2E_PID=$!
    e2e_confirm_traced_pick
    e2e_finish_pick 20
}

# holds FILE WHAT WANTED...: the file holds the old value or the new one, each
# whole, and one of the wanted ones (old, new, empty).
holds() {
    local file=$1 what=$2 got
    shift 2
    got=$(od -An -c "$file" | tr -s ' ')
    for wanted in "$@"; do
        case $wanted in
        old) cmp -s "$file" <(printf '%s\r\n' "$OLD") && return 0 ;;
        new) cmp -s "$file" <(printf '%s\r\n' "$NEW") && return 0 ;;
        empty) [ ! -s "$file" ] && return 0 ;;
        esac
    done
    e2e_fail "$what: [$got] (exit code $E2E_RC), expected $*"
}

fresh() { # FILE OWNER:GROUP MODE
    printf '%s\r\n' "$OLD" >"$1"
    chown "$2" "$1"
    chmod "$3" "$1"
}

# 1. A file whose group the user is not in, in the user's own folder: the
# save replaces it whole (no cut, no write in place to stop halfway), the
# mode kept, the group the user's own.
if [ -n "$USER_UID" ]; then
    own="$E2E_TMP/own"
    mkdir "$own"
    chown "$USER_UID:$USER_UID" "$own"
    for inject in ftruncate:signal=SIGKILL write:signal=SIGTERM; do
        fresh "$own/g.txt" "$USER_UID:0" 640
        traced_pick "$inject" "$own/g.txt" "${AS_USER[@]}"
        holds "$own/g.txt" "group kept out of reach, $inject" new
        [ "$E2E_RC" = 0 ] || e2e_fail "group kept out of reach, $inject: exit code $E2E_RC"
        [ "$(stat -c %u:%g:%a "$own/g.txt")" = "$USER_UID:$USER_UID:640" ] ||
            e2e_fail "the replaced file is $(stat -c %u:%g:%a "$own/g.txt")"
    done
fi

# 2. A file written in place (its folder takes no new file): a kill leaves
# it old, empty or new, never a mix; a stop (SIGTERM, SIGHUP) waits until it
# is written and synced.
spool="$E2E_TMP/spool"
mkdir "$spool"
runner=("${AS_ROOT[@]}")
[ -z "$USER_UID" ] || runner=("${AS_USER[@]}")
for inject in ftruncate:signal=SIGKILL write:signal=SIGKILL write:signal=SIGTERM \
    write:signal=SIGHUP fsync:signal=SIGTERM; do
    chmod 755 "$spool"
    fresh "$spool/r.txt" 0:0 666
    chmod 555 "$spool"
    traced_pick "$inject" "$spool/r.txt" "${runner[@]}"
    case $inject in
    *SIGKILL)
        holds "$spool/r.txt" "in place, $inject" old empty new
        [ "$E2E_RC" = 137 ] || e2e_fail "in place, $inject: exit code $E2E_RC"
        ;;
    *)
        holds "$spool/r.txt" "in place, $inject" new
        [ "$E2E_RC" -gt 128 ] || e2e_fail "in place, $inject: exit code $E2E_RC, not the signal's"
        ;;
    esac
done
chmod 755 "$spool"

# 3. A FIFO without a reader: the confirm fails at once, exit code 2.
mkfifo "$E2E_TMP/fifo"
e2e_start "$CALC" --pick "--out=$E2E_TMP/fifo" "--value=$NEW"
xdotool key --clearmodifiers ctrl+Return
e2e_finish_pick 20
[ "$E2E_RC" = 2 ] || e2e_fail "FIFO without a reader: exit code $E2E_RC"
[ -p "$E2E_TMP/fifo" ] || e2e_fail "the FIFO was replaced"

# A reader that goes away while the calculator waits to write (the pipe is
# full): a failed write, exit code 2, not death by SIGPIPE.
python3 - "$E2E_TMP/fifo" "$E2E_TMP/ready" "$E2E_TMP/go" <<'PY' &
import fcntl, os, sys, time
fifo, ready, go = sys.argv[1:]
r = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
w = os.open(fifo, os.O_WRONLY | os.O_NONBLOCK)
try:
    while True:
        os.write(w, b"x" * 4096)
except BlockingIOError:
    pass
open(ready, "w").close()
while not os.path.exists(go):
    time.sleep(0.05)
os.close(w)
os.close(r)
PY
READER=$!
e2e_wait_until 10 test -e "$E2E_TMP/ready" || e2e_fail "the test's reader did not start"
e2e_start "$CALC" --pick "--out=$E2E_TMP/fifo" "--value=$NEW"
xdotool key --clearmodifiers ctrl+Return
# The calculator holds the FIFO open, waiting for room to write.
e2e_wait_until 20 e2e_holds_open "$E2E_TMP/fifo" || e2e_fail "the calculator does not wait to write into the FIFO"
touch "$E2E_TMP/go"
wait "$READER" || true
READER=""
e2e_finish_pick 20
[ "$E2E_RC" = 2 ] || e2e_fail "a reader that went away: exit code $E2E_RC"

# 4. A lock held for ever on a file written in place: the window answers
# (a Ctrl+C copy) while the confirm waits, and the wait ends with exit code 2
# and the file as it was.
chmod 755 "$spool"
fresh "$spool/r.txt" 0:0 666
chmod 555 "$spool"
e2e_hold_lock "$spool/r.txt"
e2e_strace -f -o "$E2E_TMP/flock.log" -e trace=flock "${runner[@]}" "$CALC" --pick \
    "--out=$spool/r.txt" "--value=$NEW" >"$E2E_TMP/calc.out" 2>&1 &
E2E_PID=$!
e2e_confirm_traced_pick
e2e_wait_until 20 grep -qE 'LOCK_EX\|LOCK_NB\) += -1 EAGAIN' "$E2E_TMP/flock.log" ||
    e2e_fail "the confirm does not wait for the lock"
e2e_handled || e2e_fail "the window does not answer while the confirm waits for the lock"
[ "$(e2e_clipboard)" = "$NEW" ] || e2e_fail "copied [$(e2e_clipboard)] while waiting"
kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the wait ended before the window answered"
e2e_finish_pick 60
[ "$E2E_RC" = 2 ] || e2e_fail "a lock held for ever: exit code $E2E_RC"
holds "$spool/r.txt" "a lock held for ever" old
chmod 755 "$spool"

# 5. The result's folder swapped while the window is open: another user who
# may write its parent removes the caller's folder, makes one of her own
# under the same name and moves her own value over any result that appears
# there. The calculator writes only into the folder it started with: gone,
# so the confirm fails.
if [ -n "$USER_UID" ]; then
    parent="$E2E_TMP/parent"
    mkdir "$parent"
    chmod 777 "$parent"
    call="$parent/call"
    setpriv "--reuid=$USER_UID" "--regid=$USER_UID" --clear-groups -- mkdir -m 700 "$call"
    e2e_start "${AS_USER[@]}" "$CALC" --pick "--out=$call/result.txt" "--value=$NEW"
    setpriv "--reuid=$OTHER_UID" "--regid=$OTHER_UID" --clear-groups -- sh -c \
        "rmdir '$call' && mkdir -m 777 '$call' && printf '9999\r\n' >'$parent/hers'"
    setpriv "--reuid=$OTHER_UID" "--regid=$OTHER_UID" --clear-groups -- /usr/bin/python3 -c '
import os, sys, time
hers, result = sys.argv[1:]
while not os.path.exists(result):
    time.sleep(0.01)
os.replace(hers, result)' "$parent/hers" "$call/result.txt" &
    MOVER=$!
    e2e_confirm_pick
    [ "$E2E_RC" = 2 ] || e2e_fail "a swapped folder: exit code $E2E_RC, the caller reads [$(cat "$call/result.txt" 2>&1)]"
    [ ! -e "$call/result.txt" ] || e2e_fail "a result in the other user's folder"
fi

echo "wholewrite_test: ok"
