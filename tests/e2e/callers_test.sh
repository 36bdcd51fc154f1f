#!/usr/bin/env bash
# The real binary started the way other programs start it, as root and as a
# normal user: closed standard streams, result files with names as long as
# the system takes, values that cannot be written (exit code 2), a shared
# sticky folder with another user's files and links, two writers of one file
# in place, another user's link as the settings file, and the history saved
# under a long name.
# The user cases need root (setpriv to two uids without accounts).
#   bash callers_test.sh /path/to/calculadora
set -euo pipefail

BIN=${1:?usage: callers_test.sh /path/to/calculadora}
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

callers_cleanup() {
    if [ -n "${RO_MOUNT:-}" ]; then umount "$RO_MOUNT" 2>/dev/null || true; fi
    e2e_cleanup
}
e2e_open "$BIN" C.UTF-8
trap callers_cleanup EXIT
chmod 755 "$E2E_TMP"
CALC=$E2E_CALC
BINDIR=${CALC%/*}
chmod 755 "$BINDIR"

# The running normal user and the other user who lays things out for it.
USER_UID="" OTHER_UID=""
if [ "$(id -u)" = 0 ]; then
    e2e_free_ids 2 47321 47326 || e2e_fail "no two free uids"
    USER_UID=${E2E_IDS[0]} OTHER_UID=${E2E_IDS[1]}
    mkdir -p "$E2E_TMP/home"
    chown "$USER_UID:$USER_UID" "$E2E_TMP/home"
    e2e_open_root_for_users
else
    echo "not root: the cases of a normal user and another user's files are skipped"
fi
AS_USER=(env "HOME=$E2E_TMP/home" setpriv "--reuid=$USER_UID" "--regid=$USER_UID" --clear-groups
    --inh-caps=-all --)
# Root's runs go through env too, so both kinds of run take one form.
AS_ROOT=(env)

# 1. Closed standard streams: the display's socket must not take their
# numbers. Each run must end within the time limit after the confirm.
closed_streams() { # CASE
    local out="$E2E_TMP/closed.txt"
    rm -f "$out"
    case $1 in
    stderr-no-runtime-dir)
        env -u XDG_RUNTIME_DIR "$CALC" --pick "--out=$out" --value=12.5 >"$E2E_TMP/calc.out" 2>&- &
        ;;
    stderr-unknown-locale)
        env LC_ALL=xx_XX.UTF-8 "$CALC" --pick "--out=$out" --value=12.5 >"$E2E_TMP/calc.out" 2>&- &
        ;;
    all-three)
        env -u XDG_RUNTIME_DIR "$CALC" --pick "--out=$out" --value=12.5 <&- >&- 2>&- &
        ;;
    esac
    E2E_PID=$!
    e2e_wait_until 30 e2e_has_window "$E2E_PID" || e2e_fail "$1: no window"
    e2e_focus "$E2E_WIN" "$1"
    xdotool key --clearmodifiers ctrl+Return
    if ! e2e_wait_until 20 bash -c "! kill -0 $E2E_PID"; then
        kill -9 "$E2E_PID" 2>/dev/null || true
        e2e_fail "$1: still running 20 s after the confirm"
    fi
    e2e_wait_exit 1
    [ "$E2E_RC" = 0 ] || e2e_fail "$1: exit code $E2E_RC"
    e2e_expect_bytes "$out" 12.5 "$1"
}
for case in stderr-no-runtime-dir stderr-unknown-locale all-three; do
    closed_streams "$case"
done

# 2. Names as long as the system takes: a name of 255 bytes and a path of
# 4,095 bytes (PATH_MAX with its terminating zero), already holding a value.
long_names() { # FOLDER RUNNER...
    local folder=$1 deep name
    shift
    name="$folder/$(printf 'n%.0s' $(seq 251)).txt"
    deep="$folder/deep"
    while [ ${#deep} -lt 3800 ]; do deep="$deep/$(printf 'd%.0s' $(seq 200))"; done
    mkdir -p "$deep"
    deep="$deep/$(printf 'f%.0s' $(seq $((4095 - ${#deep} - 1))))"
    [ ${#deep} = 4095 ] || e2e_fail "the long path is ${#deep} bytes"
    for out in "$name" "$deep"; do
        printf '41\r\n' >"$out"
        [ -z "$USER_UID" ] || chown -R "$(stat -c %u "$folder")" "$folder"
        e2e_pick_ends 0 7 "$out" "$@"
        e2e_expect_bytes "$out" 7 "result file of ${#out} bytes"
        left=$(find "${out%/*}" -maxdepth 1 -name '*calc-tmp*' | wc -l)
        [ "$left" = 0 ] || e2e_fail "temporary files left beside the long name"
    done
}
mkdir "$E2E_TMP/long-root"
long_names "$E2E_TMP/long-root" "${AS_ROOT[@]}"
if [ -n "$USER_UID" ]; then
    mkdir "$E2E_TMP/long-user"
    chown "$USER_UID:$USER_UID" "$E2E_TMP/long-user"
    long_names "$E2E_TMP/long-user" "${AS_USER[@]}"
fi

# 3. A confirmed value that cannot be written ends with exit code 2; the
# file keeps what it held. Closing any other way still ends with 0.
e2e_pick_ends 2 5 "$E2E_TMP/no/such/folder/r.txt" "${AS_ROOT[@]}"
mkdir "$E2E_TMP/a-folder"
e2e_pick_ends 2 5 "$E2E_TMP/a-folder" "${AS_ROOT[@]}"
[ -z "$(ls -A "$E2E_TMP/a-folder")" ] || e2e_fail "a result path that is a folder: written into it"
RO_MOUNT=""
mkdir "$E2E_TMP/ro"
if [ "$(id -u)" = 0 ] && mount -t tmpfs -o size=1m tmpfs "$E2E_TMP/ro" 2>/dev/null; then
    RO_MOUNT="$E2E_TMP/ro"
    printf '41\r\n' >"$RO_MOUNT/r.txt"
    mount -o remount,ro "$RO_MOUNT"
    e2e_pick_ends 2 5 "$RO_MOUNT/r.txt" "${AS_ROOT[@]}"
    e2e_expect_bytes "$RO_MOUNT/r.txt" 41 "result file on a read-only mount"
else
    echo "no tmpfs mount here: the read-only mount case is skipped"
fi
if [ -n "$USER_UID" ]; then
    mkdir "$E2E_TMP/locked-out"
    printf '41\r\n' >"$E2E_TMP/locked-out/r.txt"
    chmod 444 "$E2E_TMP/locked-out/r.txt"
    chmod 555 "$E2E_TMP/locked-out"
    e2e_pick_ends 2 5 "$E2E_TMP/locked-out/r.txt" "${AS_USER[@]}"
    e2e_expect_bytes "$E2E_TMP/locked-out/r.txt" 41 "a file the user may not write"
fi
printf '41\r\n' >"$E2E_TMP/kept.txt"
e2e_start "$CALC" --pick "--out=$E2E_TMP/kept.txt" --value=5
e2e_close "$E2E_WIN"
e2e_wait_exit 20
[ "$E2E_RC" = 0 ] || e2e_fail "closing without confirming: exit code $E2E_RC"
e2e_expect_bytes "$E2E_TMP/kept.txt" 41 "closing without confirming"

if [ -n "$USER_UID" ]; then
    # 4. A sticky folder that everyone writes, such as /tmp, where the other
    # user has laid out links and files in advance.
    SHARED="$E2E_TMP/shared"
    mkdir "$SHARED"
    chmod 1777 "$SHARED"
    printf 'secreto\r\n' >"$E2E_TMP/secret.txt"
    chmod 600 "$E2E_TMP/secret.txt"
    printf 'propio\r\n' >"$E2E_TMP/home/own.txt"
    chown "$USER_UID:$USER_UID" "$E2E_TMP/home/own.txt"
    plant() { # NAME: runs the rest as the other user
        local name=$1
        shift
        setpriv "--reuid=$OTHER_UID" "--regid=$OTHER_UID" --clear-groups -- "$@"
        [ -e "$SHARED/$name" ] || [ -L "$SHARED/$name" ] || e2e_fail "could not plant $name"
    }
    plant to-root.txt ln -s "$E2E_TMP/secret.txt" "$SHARED/to-root.txt"
    e2e_pick_ends 2 5 "$SHARED/to-root.txt" "${AS_ROOT[@]}"
    e2e_expect_bytes "$E2E_TMP/secret.txt" secreto "root's file behind another user's link"
    [ -L "$SHARED/to-root.txt" ] || e2e_fail "the other user's link was replaced"

    plant to-user.txt ln -s "$E2E_TMP/home/own.txt" "$SHARED/to-user.txt"
    e2e_pick_ends 2 5 "$SHARED/to-user.txt" "${AS_USER[@]}"
    e2e_expect_bytes "$E2E_TMP/home/own.txt" propio "the user's file behind another user's link"

    plant theirs.txt sh -c "printf '41\r\n' >'$SHARED/theirs.txt' && chmod 666 '$SHARED/theirs.txt'"
    e2e_pick_ends 2 5 "$SHARED/theirs.txt" "${AS_USER[@]}"
    e2e_pick_ends 2 5 "$SHARED/theirs.txt" "${AS_ROOT[@]}"
    e2e_expect_bytes "$SHARED/theirs.txt" 41 "another user's file in the shared folder"
    [ "$(stat -c %u "$SHARED/theirs.txt")" = "$OTHER_UID" ] || e2e_fail "the other user's file changed hands"

    # The user's own file there is written; the other user's temporary files
    # survive root's clean-up.
    plant r.txt.calc-tmp-Ab12Cd touch "$SHARED/r.txt.calc-tmp-Ab12Cd" "$SHARED/.calc-tmp-Ab12Cd"
    e2e_pick_ends 0 6 "$SHARED/mine.txt" "${AS_USER[@]}"
    e2e_pick_ends 0 8 "$SHARED/mine.txt" "${AS_USER[@]}"
    e2e_expect_bytes "$SHARED/mine.txt" 8 "the user's own file in the shared folder"
    e2e_pick_ends 0 9 "$SHARED/r.txt" "${AS_ROOT[@]}"
    e2e_expect_bytes "$SHARED/r.txt" 9 "root's new file in the shared folder"
    for leftover in r.txt.calc-tmp-Ab12Cd .calc-tmp-Ab12Cd; do
        [ -e "$SHARED/$leftover" ] || e2e_fail "root's clean-up removed the other user's $leftover"
    done

    # 5. A file written in place (its folder takes no new file) while another
    # writer holds it: the confirm waits for the lock, then the file holds the
    # whole new value and nothing after it.
    spool="$E2E_TMP/spool"
    mkdir "$spool"
    printf '123456\r\n' >"$spool/r.txt"
    chmod 666 "$spool/r.txt"
    chmod 555 "$spool"
    e2e_hold_lock "$spool/r.txt"
    e2e_strace -f -o "$E2E_TMP/flock.log" -e trace=flock "${AS_USER[@]}" "$CALC" --pick \
        "--out=$spool/r.txt" --value=7 >"$E2E_TMP/calc.out" 2>&1 &
    E2E_PID=$!
    e2e_confirm_traced_pick
    e2e_wait_until 10 grep -qE 'LOCK_EX\|LOCK_NB\) += -1 EAGAIN' "$E2E_TMP/flock.log" ||
        e2e_fail "the in-place write did not wait for the lock: [$(od -An -c "$spool/r.txt" | tr -s ' ')]"
    e2e_expect_bytes "$spool/r.txt" 123456 "the file while another writer holds it"
    e2e_release_lock
    e2e_wait_exit 20
    [ "$E2E_RC" = 0 ] || e2e_fail "in-place write after the lock: exit code $E2E_RC"
    e2e_expect_bytes "$spool/r.txt" 7 "the file written in place"

    # 6. Root runs a copy in a folder of the other user, whose settings file
    # is that user's link to a file only root may write.
    theirbin="$E2E_TMP/theirbin"
    mkdir "$theirbin"
    cp "$CALC" "$theirbin/"
    chown -R "$OTHER_UID:$OTHER_UID" "$theirbin"
    setpriv "--reuid=$OTHER_UID" "--regid=$OTHER_UID" --clear-groups -- \
        ln -s "$E2E_TMP/secret.txt" "$theirbin/calculadora.ini"
    e2e_start "$theirbin/calculadora"
    xdotool key --clearmodifiers ctrl+h
    e2e_close "$E2E_WIN"
    e2e_wait_exit 20
    e2e_expect_bytes "$E2E_TMP/secret.txt" secreto "root's file behind the settings link"
fi

# 7. The history saved through the save dialog: under a name of 255 bytes,
# and where it fails, a box.
# From the main window: an error box may have held the focus.
save_history() { # PATH
    xdotool windowfocus --sync "$MAIN"
    e2e_save_history "$1" historial.txt
}

# As the normal user where there is one.
RUNNER=("${AS_ROOT[@]}")
[ -z "$USER_UID" ] || RUNNER=("${AS_USER[@]}")
mkdir "$E2E_TMP/saved"
[ -z "$USER_UID" ] || chown "$USER_UID:$USER_UID" "$E2E_TMP/saved"
e2e_start "${RUNNER[@]}" "$CALC"
MAIN=$E2E_WIN
xdotool type --delay 30 "12+3"
xdotool key Return
longname="$E2E_TMP/saved/$(printf 'h%.0s' $(seq 251)).txt"
save_history "$longname"
e2e_wait_until 10 test -s "$longname" || {
    e2e_screenshot callers-long-history
    e2e_fail "the history under a long name was not saved"
}
e2e_expect_bytes "$longname" "12 + 3 = 15" "the history under a long name"

# The box's text (its cause in Spanish) is checked headless in ui.history_test
# and ui.savefile_test; here the failure must show a box and write nothing.
failed_save() { # PATH
    save_history "$1"
    e2e_wait_until 20 e2e_has_error_box || e2e_fail "no error box saving to $1"
    [ ! -e "$1" ] || e2e_fail "$1 written"
    e2e_close_error_box
}
if [ -n "$USER_UID" ]; then
    failed_save "$E2E_TMP/locked-out/historial.txt"
fi
if [ -n "$RO_MOUNT" ]; then
    failed_save "$RO_MOUNT/historial.txt"
fi
xdotool windowfocus --sync "$MAIN"
e2e_quit
[ "$E2E_RC" = 0 ] || e2e_fail "exit code $E2E_RC"

echo "callers_test: ok"
