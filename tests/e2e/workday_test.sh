#!/usr/bin/env bash
# A cashier's working day with the INSTALLED calculator (cmake --install into a
# temporary prefix), driven only by keyboard, mouse and clipboard under Xvfb:
# a few hundred calculations with memory, percent, paste, history recall,
# theme and option changes through the menus, pick-mode calls from a caller
# script, the history saved at closing time. Screenshots go to the artifacts.
#   bash workday_test.sh /path/to/calculadora
set -euo pipefail

BIN=${1:?usage: workday_test.sh /path/to/calculadora}
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$HERE/lib.sh"

e2e_init
PREFIX="$E2E_TMP/prefix"
cmake --install "$(dirname "$BIN")" --prefix "$PREFIX" >"$E2E_TMP/install.log" ||
    e2e_fail "install: $(cat "$E2E_TMP/install.log")"
e2e_start_xvfb
export LC_ALL=C.UTF-8 LANG=C.UTF-8
python3 "$HERE/workday_driver.py" "$PREFIX" "$E2E_TMP" "$E2E_ART" ||
    { cp "$E2E_TMP/calc.err" "$E2E_ART/workday_calc.err" 2>/dev/null || true; e2e_fail "the working day failed"; }
