#!/usr/bin/env bash
# Result and settings files of the real binary where the file system does
# something unusual: folders that take no new file, FIFOs and devices, files
# of another user, killed saves, a failed sync, settings paths that are not
# regular files. Permission cases run the calculator as an unprivileged uid
# (setpriv, no account needed); the owner case needs root, as in CI.
#   bash filefaults_test.sh /path/to/calculadora
set -euo pipefail

BIN=${1:?usage: filefaults_test.sh /path/to/calculadora}
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_open "$BIN" C.UTF-8
# Reachable by the unprivileged uid below.
chmod 755 "$E2E_TMP"
CALC=$E2E_CALC
BINDIR=${CALC%/*}
INI="$BINDIR/calculadora.ini"
chmod 755 "$BINDIR"

# An unprivileged uid and gid without an account (setpriv needs none).
TEST_UID=""
if [ "$(id -u)" = 0 ]; then
    e2e_free_ids 1 47311 47314 || e2e_fail "no free uid for the unprivileged runs"
    TEST_UID=${E2E_IDS[0]}
    mkdir -p "$E2E_TMP/home"
    chown "$TEST_UID:$TEST_UID" "$E2E_TMP/home"
    e2e_open_root_for_users
fi
# A command prefix, not a function: the calculator keeps the pid it is started with.
AS_USER=(env "HOME=$E2E_TMP/home" setpriv "--reuid=$TEST_UID" "--regid=$TEST_UID" --clear-groups
    --inh-caps=-all --)

# Changes one option (Ctrl+H, history shown or hidden): one save, at once,
# done before the window is closed.
toggle_option() {
    xdotool key --clearmodifiers ctrl+h
    e2e_handled || e2e_fail "no answer to Ctrl+C after Ctrl+H"
    e2e_close "$E2E_WIN"
    e2e_wait_exit 20
}

# 1. A writable result file and settings file in a folder that takes no new
# file are written in place: the caller must not read the previous value.
if [ -n "$TEST_UID" ]; then
    spool="$E2E_TMP/spool"
    mkdir "$spool"
    printf '41\r\n' >"$spool/r.txt"
    chmod 666 "$spool/r.txt"
    chmod 555 "$spool"
    e2e_pick 7 "$spool/r.txt" "${AS_USER[@]}"
    e2e_expect_bytes "$spool/r.txt" 7 "result file in a read-only folder"

    printf '[Opciones]\r\nHistorial=1\r\n' >"$INI"
    chmod 666 "$INI"
    chmod 555 "$BINDIR"
    e2e_start "${AS_USER[@]}" "$CALC"
    toggle_option
    chmod 755 "$BINDIR"
    grep -q $'^Historial=0\r$' "$INI" || e2e_fail "settings in a read-only folder not saved: $(cat -A "$INI")"
    rm -f "$INI"
fi

# 2. A FIFO that the caller reads gets the value, and stays a FIFO.
mkfifo "$E2E_TMP/fifo"
cat "$E2E_TMP/fifo" >"$E2E_TMP/from-fifo" &
reader=$!
e2e_pick 8 "$E2E_TMP/fifo"
if ! e2e_wait_until 10 bash -c "! kill -0 $reader"; then
    kill "$reader" 2>/dev/null || true
    e2e_fail "the reader of the FIFO got nothing (FIFO $(stat -c %F "$E2E_TMP/fifo"))"
fi
wait "$reader" || true
[ -p "$E2E_TMP/fifo" ] || e2e_fail "the FIFO was replaced"
e2e_expect_bytes "$E2E_TMP/from-fifo" 8 "read from the FIFO"

# /dev/stdout names the caller's own descriptor (here a regular file, the
# program's output log): written there, not replaced.
e2e_pick 13 /dev/stdout
grep -qa $'^13\r$' "$E2E_TMP/calc.out" || e2e_fail "nothing came through /dev/stdout"

# A character device (the system's /dev/null, made here) is written, not replaced.
# (A container without CAP_MKNOD cannot make one.)
if [ "$(id -u)" = 0 ] && mknod "$E2E_TMP/null" c 1 3 2>/dev/null; then
    e2e_pick 9 "$E2E_TMP/null"
    [ -c "$E2E_TMP/null" ] || e2e_fail "the device was replaced by a regular file"
fi

# 3. Root saving over another user's files leaves them that user's.
if [ -n "$TEST_UID" ]; then
    printf '[Opciones]\r\nHistorial=1\r\n' >"$INI"
    chown "$TEST_UID:$TEST_UID" "$INI"
    chmod 600 "$INI"
    e2e_start "$CALC"
    toggle_option
    [ "$(stat -c %u:%g:%a "$INI")" = "$TEST_UID:$TEST_UID:600" ] ||
        e2e_fail "settings file now $(stat -c %u:%g:%a "$INI")"
    grep -q $'^Historial=0\r$' "$INI" || e2e_fail "settings not saved: $(cat -A "$INI")"

    printf '41\r\n' >"$E2E_TMP/owned.txt"
    chown "$TEST_UID:$TEST_UID" "$E2E_TMP/owned.txt"
    chmod 640 "$E2E_TMP/owned.txt"
    e2e_pick 10 "$E2E_TMP/owned.txt"
    [ "$(stat -c %u:%g:%a "$E2E_TMP/owned.txt")" = "$TEST_UID:$TEST_UID:640" ] ||
        e2e_fail "result file now $(stat -c %u:%g:%a "$E2E_TMP/owned.txt")"
    e2e_expect_bytes "$E2E_TMP/owned.txt" 10 "result file of another user"
    rm -f "$INI"
fi

# 4. A temporary file left by a killed save goes with the next save; one that
# is not the program's own stays.
printf 'x' >"$E2E_TMP/r.txt.calc-tmp-Ab12Cd"
printf 'x' >"$E2E_TMP/r.txt.ajeno"
e2e_pick 11 "$E2E_TMP/r.txt"
e2e_expect_bytes "$E2E_TMP/r.txt" 11 "result beside a leftover"
[ ! -e "$E2E_TMP/r.txt.calc-tmp-Ab12Cd" ] || e2e_fail "leftover temporary file kept"
[ -e "$E2E_TMP/r.txt.ajeno" ] || e2e_fail "a file of someone else was removed"
left=$(find "$E2E_TMP" -maxdepth 1 -name 'r.txt?*' ! -name 'r.txt.ajeno' | wc -l)
[ "$left" = 0 ] || e2e_fail "temporary files left: $(ls "$E2E_TMP")"

# 5. A sync that fails (EIO, as network file systems report) leaves the old
# value: the new one may never have reached the disk.
e2e_strace -f -o /dev/null true || e2e_fail "strace cannot trace here (ptrace not allowed?)"
printf '41\r\n' >"$E2E_TMP/synced.txt"
e2e_strace -f -o /dev/null -e trace=fsync,fdatasync,syncfs -e inject=fsync,fdatasync,syncfs:error=EIO \
    "$CALC" --pick "--out=$E2E_TMP/synced.txt" --value=12 >"$E2E_TMP/calc.out" 2>&1 &
E2E_PID=$!
e2e_confirm_traced_pick
e2e_finish_pick 20
[ "$E2E_RC" = 2 ] || e2e_fail "a failed sync ended with exit code $E2E_RC, not 2"
e2e_expect_bytes "$E2E_TMP/synced.txt" 41 "result after a failed sync"
left=$(find "$E2E_TMP" -maxdepth 1 -name 'synced.txt?*' | wc -l)
[ "$left" = 0 ] || e2e_fail "temporary file left after a failed sync"

# 6. A settings path that is not a regular file is never read: the window
# comes up at once with the defaults, and nothing replaces the path.
mkfifo "$INI"
e2e_start "$CALC"
toggle_option
[ -p "$INI" ] || e2e_fail "the settings FIFO was replaced"
rm -f "$INI"
ln -s /dev/zero "$INI"
e2e_start "$CALC"
toggle_option
[ "$(readlink "$INI")" = /dev/zero ] || e2e_fail "the link to /dev/zero was replaced"
rm -f "$INI"

# A settings file far larger than settings ever are is neither read nor replaced.
{
    printf '[Opciones]\r\nHistorial=1\r\n[Otros]\r\n'
    head -c $((6 * 1024 * 1024)) /dev/zero | tr '\0' 'z'
    printf '\r\n'
} >"$INI"
sum=$(md5sum <"$INI")
e2e_start "$CALC"
toggle_option
[ "$(md5sum <"$INI")" = "$sum" ] || e2e_fail "the oversized settings file was rewritten"

echo "filefaults_test: ok"
