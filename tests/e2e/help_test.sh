#!/usr/bin/env bash
# --help and --version answer on standard output and end with 0 without a
# display, 1 when the answer cannot be written; the README and the manual
# page show the same usage text.
#   bash help_test.sh /path/to/calculadora
set -euo pipefail

BIN=${1:?usage: help_test.sh /path/to/calculadora}
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
SRC=$(cd "$HERE/../.." && pwd)
. "$HERE/lib.sh"
e2e_init

# No DISPLAY, no WAYLAND_DISPLAY, no platform: a window could not open.
run() { env -i PATH=/usr/bin:/bin "$BIN" "$@" >"$E2E_TMP/out" 2>"$E2E_TMP/err"; }

for option in --help --HELP "--pick --help --out=$E2E_TMP/r.txt"; do
    # shellcheck disable=SC2086
    run $option || e2e_fail "$option: exit code $?: $(cat "$E2E_TMP/err")"
    [ ! -s "$E2E_TMP/err" ] || e2e_fail "$option wrote to stderr: $(cat "$E2E_TMP/err")"
    head -1 "$E2E_TMP/out" | grep -q '^Uso: calculadora ' || e2e_fail "$option: $(cat "$E2E_TMP/out")"
done
[ ! -e "$E2E_TMP/r.txt" ] || e2e_fail "--help in pick mode wrote the result file"
cp "$E2E_TMP/out" "$E2E_TMP/help.txt"

# A failed write of the answer (a full disk) is a failure, not a success.
for option in --help --version; do
    rc=0
    env -i PATH=/usr/bin:/bin "$BIN" "$option" >/dev/full 2>"$E2E_TMP/err" || rc=$?
    [ "$rc" = 1 ] || e2e_fail "$option into /dev/full: exit code $rc"
done

# A reader that has gone (a closed pipe) and a file size limit of 0 fail the
# same way, without a signal; the file is left empty.
for option in --help --version; do
    # A pipe whose reading end is closed before the program starts; the
    # program gets the default SIGPIPE action, as from a shell pipeline.
    rc=$(python3 -c 'import os, subprocess, sys
r, w = os.pipe()
os.close(r)
print(subprocess.call(sys.argv[1:], stdout=w, stderr=subprocess.DEVNULL))' \
        env -i PATH=/usr/bin:/bin "$BIN" "$option")
    [ "$rc" = 1 ] || e2e_fail "$option into a closed pipe: exit code $rc"
    rc=$(bash -c 'ulimit -f 0; rc=0; "$@" >"$0" 2>/dev/null || rc=$?; echo "$rc"' \
        "$E2E_TMP/limited.txt" env -i PATH=/usr/bin:/bin "$BIN" "$option")
    [ "$rc" = 1 ] || e2e_fail "$option with a file size limit of 0: exit code $rc"
    [ ! -s "$E2E_TMP/limited.txt" ] || e2e_fail "$option wrote past the file size limit"
done

run --version || e2e_fail "--version: exit code $?"
version=$(sed -n 's/^project([^ ]* VERSION \([0-9.]*\).*/\1/p' "$SRC/CMakeLists.txt")
[ "$(cat "$E2E_TMP/out")" = "calculadora $version" ] || e2e_fail "--version: $(cat "$E2E_TMP/out")"

# The README's block: the indented lines after "calculadora --help".
awk '/^    \$ calculadora --help$/ {on=1; next} on && /^(    |$)/ {print; next} on {exit}' \
    "$SRC/README.md" | sed 's/^    //' | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' >"$E2E_TMP/readme.txt"
diff -u "$E2E_TMP/help.txt" "$E2E_TMP/readme.txt" >&2 || e2e_fail "README's usage text differs from --help"

# The manual page's block between .nf and .fi, groff escapes undone.
sed -n '/^\.nf$/,/^\.fi$/p' "$SRC/packaging/calculadora.1" | grep -v '^\.' |
    sed 's/\\-/-/g' >"$E2E_TMP/man.txt"
diff -u "$E2E_TMP/help.txt" "$E2E_TMP/man.txt" >&2 || e2e_fail "the manual page's usage text differs from --help"
echo "PASS: --help and --version"
