#!/usr/bin/env bash
# The real binary under the limits a caller may set on it: too few open files
# end the start with exit code 1 and one Spanish line, a low soft limit under
# a high hard one is raised, and a file size limit of 0 makes a confirm fail
# (its box, then exit code 2) and a settings save fail silently, never a
# signal and never a temporary left behind. As root and as a uid of its own.
#   bash limits_test.sh /path/to/calculadora
set -euo pipefail

BIN=${1:?usage: limits_test.sh /path/to/calculadora}
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_open "$BIN" C.UTF-8
chmod 755 "$E2E_TMP"
CALC=$E2E_CALC
BINDIR=${CALC%/*}
INI="$BINDIR/calculadora.ini"

RUNNERS=(root)
if [ "$(id -u)" = 0 ]; then
    e2e_free_ids 1 47451 47470 || e2e_fail "no free uid for the unprivileged runs"
    TEST_UID=${E2E_IDS[0]}
    mkdir -p "$E2E_TMP/home"
    chown "$TEST_UID:$TEST_UID" "$E2E_TMP/home"
    e2e_open_root_for_users
    RUNNERS+=(user)
fi
# A command prefix that runs as WHO: this shell's user (root), or the test's
# own uid. Sets AS.
as() {
    AS=(env)
    [ "$1" = root ] || AS=(env "HOME=$E2E_TMP/home" setpriv "--reuid=$TEST_UID" "--regid=$TEST_UID"
        --clear-groups --inh-caps=-all --)
}
# A folder the runner may write.
folder_of() {
    local dir="$E2E_TMP/out-$1"
    mkdir -p "$dir"
    [ "$1" = root ] || chown "$TEST_UID:$TEST_UID" "$dir"
    echo "$dir"
}
no_leftovers() { # DIR WHAT
    local left
    left=$(find "$1" -maxdepth 1 -name '.calc-tmp-*')
    [ -z "$left" ] || e2e_fail "$2: temporary files left: $left"
}

for who in "${RUNNERS[@]}"; do
    out=$(folder_of "$who")/r.txt
    as "$who"

    # 1. Too few open files (soft and hard limit alike): no window, exit 1
    # and the reason, within a bound, for each limit that once hung or
    # trapped.
    for files in 7 8 9 20; do
        rc=0
        timeout 20 "${AS[@]}" prlimit "--nofile=$files" "$CALC" --pick "--out=$out" \
            >"$E2E_TMP/stdout" 2>"$E2E_TMP/stderr" </dev/null || rc=$?
        [ "$rc" = 1 ] || e2e_fail "$who, $files open files: exit code $rc; $(cat "$E2E_TMP/stderr")"
        grep -qx "calculadora: el límite de archivos abiertos ($files) es demasiado bajo; hacen falta 64" \
            "$E2E_TMP/stderr" || e2e_fail "$who, $files open files: stderr [$(cat "$E2E_TMP/stderr")]"
        [ ! -e "$out" ] || e2e_fail "$who, $files open files: the result file was written"
    done

    # 2. A soft limit of 8 under a hard one of 4096 is raised: the program
    # starts and writes the value.
    e2e_pick_ends 0 7 "$out" "${AS[@]}" prlimit --nofile=8:4096
    e2e_expect_bytes "$out" 7 "$who, soft limit raised"

    # 3. A file size limit of 0: the confirm fails as on a full disk, the old
    # value stays and no temporary is left.
    printf '41\r\n' >"$out"
    [ "$who" = root ] || chown "$TEST_UID:$TEST_UID" "$out"
    e2e_pick_ends 2 8 "$out" "${AS[@]}" bash -c 'ulimit -f 0; exec "$@"' _
    e2e_expect_bytes "$out" 41 "$who, confirm over the file size limit"
    no_leftovers "${out%/*}" "$who, confirm over the file size limit"
done

# The first settings save (root: the folder is root's) over the same limit:
# no file, no temporary, an ordinary end.
rm -f "$INI"
e2e_start bash -c 'ulimit -f 0; exec "$@"' _ "$CALC"
xdotool key --clearmodifiers ctrl+h
e2e_handled || e2e_fail "no answer to Ctrl+C after Ctrl+H"
e2e_close "$E2E_WIN"
e2e_wait_exit 20
[ "$E2E_RC" = 0 ] || e2e_fail "settings save over the file size limit: exit code $E2E_RC"
[ ! -s "$INI" ] || e2e_fail "settings written past the file size limit"
no_leftovers "$BINDIR" "settings save over the file size limit"

echo "limits_test: ok"
