#!/usr/bin/env bash
# Paths under /proc and /dev/fd get no way around the file rules: root, with
# another user's link in a sticky folder pointing at a root file, writes
# no result through /proc/self/root/..., /proc/self/cwd/... or /proc/../...
# (the history takes the same road: core.savefile_test); a regular file
# reached that way is replaced, not rewritten. Only a name of the caller's own descriptor
# (/dev/stdout, /dev/fd/N) is written in place, through that descriptor, so a
# ">>" log keeps what it held. As root and as a uid of its own.
# Needs root for the other users (setpriv to uids without accounts).
#   bash procpaths_test.sh /path/to/calculadora
set -euo pipefail

BIN=${1:?usage: procpaths_test.sh /path/to/calculadora}
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_open "$BIN" C.UTF-8
chmod 755 "$E2E_TMP"
CALC=$E2E_CALC
chmod 755 "${CALC%/*}"
[ "$(id -u)" = 0 ] || {
    echo "procpaths_test: needs root (other users' links); skipped"
    exit 0
}
e2e_free_ids 2 47491 47520 || e2e_fail "no two free ids"
USER_UID=${E2E_IDS[0]} OTHER_UID=${E2E_IDS[1]}
e2e_open_root_for_users
AS_USER=(env "HOME=$E2E_TMP" setpriv "--reuid=$USER_UID" "--regid=$USER_UID" --clear-groups
    --inh-caps=-all --)

# A shared spool (sticky, anyone writes) with another user's link in it to a
# file of the runner's own.
CAJA="$E2E_TMP/caja"
mkdir -m 1777 "$CAJA"
SECRET_ROOT="$E2E_TMP/secreto-root.txt"
SECRET_USER="$E2E_TMP/secreto-user.txt"
printf 'secreto\n' >"$SECRET_ROOT"
printf 'secreto\n' >"$SECRET_USER"
chown "$USER_UID:$USER_UID" "$SECRET_USER"
untouched() { # FILE WHAT
    [ "$(cat "$1")" = secreto ] || e2e_fail "$2: $1 now holds [$(cat "$1")]"
}

# 1. The result: each way around the walk ends like the plain path, exit 2.
for who in root user; do
    runner=(env)
    secret=$SECRET_ROOT
    if [ "$who" = user ]; then
        runner=("${AS_USER[@]}")
        secret=$SECRET_USER
    fi
    rm -f "$CAJA/r.txt"
    setpriv "--reuid=$OTHER_UID" "--regid=$OTHER_UID" --clear-groups -- ln -s "$secret" "$CAJA/r.txt"
    for out in "$CAJA/r.txt" "/proc/self/root$CAJA/r.txt" "/proc/..$CAJA/r.txt" \
        "/proc/$$/../self/root$CAJA/r.txt"; do
        e2e_pick_ends 2 7 "$out" "${runner[@]}"
        untouched "$secret" "$who, --out=$out"
    done
    e2e_pick_ends 2 7 /proc/self/cwd/r.txt "${runner[@]}" env -C "$CAJA"
    untouched "$secret" "$who, --out=/proc/self/cwd/r.txt"
done

# 2. A regular file reached through /proc is replaced whole (a new file), not
# cut and rewritten in place.
mkdir "$E2E_TMP/propio"
printf '41\r\n' >"$E2E_TMP/propio/r.txt"
before=$(stat -c %i "$E2E_TMP/propio/r.txt")
e2e_pick_ends 0 9 "/proc/self/root$E2E_TMP/propio/r.txt"
e2e_expect_bytes "$E2E_TMP/propio/r.txt" 9 "a file reached through /proc"
[ "$(stat -c %i "$E2E_TMP/propio/r.txt")" != "$before" ] ||
    e2e_fail "a file reached through /proc was rewritten in place"

# 3. The caller's own descriptors: appended to a ">>" log, as /dev/stdout and
# as /dev/fd/N; a number that is no descriptor of the caller is walked like
# any other name and fails.
for who in root user; do
    runner=(env)
    [ "$who" = root ] || runner=("${AS_USER[@]}")
    log="$E2E_TMP/diario-$who.log"
    printf 'antes\n' >"$log"
    [ "$who" = root ] || chown "$USER_UID:$USER_UID" "$log"
    e2e_pick_ends 0 5 /dev/stdout "${runner[@]}" bash -c 'exec "$@" >>"$0"' "$log"
    e2e_pick_ends 0 6 /dev/fd/5 "${runner[@]}" bash -c 'exec 5>>"$0"; exec "$@"' "$log"
    e2e_expect_lines "$log" "$who, the caller's log" $'antes\n5' 6
    e2e_pick_ends 2 7 /dev/fd/87
done

echo "procpaths_test: ok"
