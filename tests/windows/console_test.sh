#!/usr/bin/env bash
# --help and --version of the Windows program, a windowed program with no
# console of its own, under Wine: their text reaches a file that cmd
# redirects to, a pipe, and the console the program was started from
# (cmd in a terminal: Wine's console shows it there), and they end with 0.
#   bash console_test.sh /path/to/calculadora.exe   (through scripts/windows/run-tests.sh)
set -euo pipefail

EXE=${1:?usage: console_test.sh /path/to/calculadora.exe}
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=lib.sh
source "$HERE/lib.sh"
win_init console "$EXE"
CEXE=$(win_path "$WIN_EXE")
version=$(sed -n 's/^project([^ ]* VERSION \([0-9.]*\).*/\1/p' "$HERE/../../CMakeLists.txt")
VERSION_LINE="calculadora $version"
USAGE_LINE="Uso: calculadora [--pick | -p] [--out=ARCHIVO] [--value=NÚMERO]"

# A windowed program: started from the desktop, Windows opens no console.
x86_64-w64-mingw32-objdump -p "$WIN_EXE" >"$E2E_TMP/headers.txt"
grep -q '^Subsystem[[:space:]].*(Windows GUI)' "$E2E_TMP/headers.txt" ||
    e2e_fail "calculadora.exe is not a windowed program"

# first_line_is FILE TEXT WHAT: FILE starts with the line TEXT, CR LF ended
# as Windows' text streams end lines.
first_line_is() {
    [ "$(head -1 "$1")" = "$2"$'\r' ] || e2e_fail "$3: [$(head -c 200 "$1" | od -An -c | tr -s ' ')]"
}

# 1. Into a file that cmd opened (`calculadora.exe --version > out.txt`).
for option in --version --help; do
    rc=0
    wine cmd /c "$CEXE $option > $(win_path "$WIN_ROOT/out.txt")" >"$E2E_TMP/calc.out" 2>&1 || rc=$?
    [ "$rc" = 0 ] || e2e_fail "cmd /c ... $option > out.txt: exit code $rc"
    case $option in
    --version) e2e_expect_bytes "$WIN_ROOT/out.txt" "$VERSION_LINE" "$option into a file" ;;
    --help) first_line_is "$WIN_ROOT/out.txt" "$USAGE_LINE" "$option into a file" ;;
    esac
done

# 2. Into a pipe, with wine started from the shell.
for option in --version --help; do
    wine "$WIN_EXE" "$option" 2>"$E2E_TMP/calc.out" | cat >"$E2E_TMP/piped.txt"
    rc=${PIPESTATUS[0]}
    [ "$rc" = 0 ] || e2e_fail "$option | cat: exit code $rc"
    case $option in
    --version) e2e_expect_bytes "$E2E_TMP/piped.txt" "$VERSION_LINE" "$option into a pipe" ;;
    --help) first_line_is "$E2E_TMP/piped.txt" "$USAGE_LINE" "$option into a pipe" ;;
    esac
done

# 3. Into the console of cmd started in a terminal: what the terminal shows,
# Wine's console escapes removed. The accent proves the console got the text
# as UTF-16, not as bytes in its code page. cmd says "cero" after exit code 0.
# Started directly, the program gets cmd's console handles under Wine; through
# `start /wait` it gets none, as a windowed program started from a console
# gets none on Windows, and attaches to its parent's console.
for launch in "" 'start "" /wait'; do
    for option in --version --help; do
        rc=0
        timeout 60 script -qec "wine cmd /c '$launch $CEXE $option && echo cero'" \
            "$E2E_TMP/typescript" >/dev/null 2>&1 || rc=$?
        [ "$rc" = 0 ] || e2e_fail "${launch:+$launch }$option in a terminal: exit code $rc"
        sed -e 's/\x1b\[[0-9;?]*[A-Za-z]//g' -e 's/\r//g' "$E2E_TMP/typescript" >"$E2E_TMP/console.txt"
        case $option in
        --version) line=$VERSION_LINE ;;
        --help) line=$USAGE_LINE ;;
        esac
        grep -qxF "$line" "$E2E_TMP/console.txt" && grep -qx cero "$E2E_TMP/console.txt" ||
            e2e_fail "${launch:+$launch }$option: the console shows [$(head -c 300 "$E2E_TMP/console.txt")]"
    done
done

echo "PASS: --help and --version into a file, a pipe and a console"
