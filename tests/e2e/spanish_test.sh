#!/usr/bin/env bash
# The real calculator under es_ES through the real accessibility bus
# (spanish_probe.py): menus, a hint, a message, an error on the display,
# history lines and the About box read in correct Spanish. Screens of each
# land in the artifacts folder as spanish-*.png.
#   bash spanish_test.sh /path/to/calculadora
set -euo pipefail

BIN=${1:?usage: spanish_test.sh /path/to/calculadora}
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# shellcheck source=lib.sh
source "$HERE/lib.sh"
e2e_in_session_bus "$@"
e2e_open "$BIN"
CALC=$E2E_CALC
e2e_start_atspi
# Qt takes Spanish number forms from its own locale data: no system locale
# needs to be installed, and only the calculator gets the name.
e2e_start env LC_ALL=es_ES.UTF-8 LANG=es_ES.UTF-8 "$CALC"

e2e_probe spanish_probe.py "$E2E_PID" "$E2E_WIN" "$E2E_ART" || e2e_fail "texts that do not read right"
xdotool windowfocus --sync "$E2E_WIN"
e2e_quit
echo "PASS: Spanish that reads right"
