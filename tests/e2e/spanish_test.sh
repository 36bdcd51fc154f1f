#!/usr/bin/env bash
# The real calculator under es_ES through the real accessibility bus
# (spanish_probe.py): menus, a hint, a message, an error on the display,
# history lines and the About box read in correct Spanish. Screens of each
# land in the artifacts folder as spanish-*.png.
#   bash spanish_test.sh /path/to/calculadora
set -euo pipefail

BIN=${1:?usage: spanish_test.sh /path/to/calculadora}
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# A private session bus around the whole test.
if [ -z "${CALC_ATSPI_SESSION:-}" ]; then
    export CALC_ATSPI_SESSION=1
    exec dbus-run-session -- bash "${BASH_SOURCE[0]}" "$@"
fi

# shellcheck source=lib.sh
source "$HERE/lib.sh"
e2e_init

LAUNCHER_PID=""
stop_launcher() {
    if [ -n "$LAUNCHER_PID" ]; then kill "$LAUNCHER_PID" 2>/dev/null || true; fi
    e2e_cleanup
}
trap stop_launcher EXIT

e2e_start_xvfb
export XDG_RUNTIME_DIR="$E2E_TMP/run"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
unset NO_AT_BRIDGE

launcher=""
for f in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
    [ -x "$f" ] && launcher=$f && break
done
[ -n "$launcher" ] || e2e_fail "at-spi-bus-launcher not found (package at-spi2-core)"
"$launcher" --launch-immediately >"$E2E_TMP/atspi.log" 2>&1 &
LAUNCHER_PID=$!
e2e_wait_until 20 bash -c "dbus-send --session --print-reply --dest=org.freedesktop.DBus \
    /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus | grep -q true" ||
    e2e_fail "the accessibility bus did not start: $(cat "$E2E_TMP/atspi.log")"

CALC=$(e2e_copy_binary "$BIN")
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
# Qt takes Spanish number forms from its own locale data: no system locale
# needs to be installed, and only the calculator gets the name.
e2e_start env LC_ALL=es_ES.UTF-8 LANG=es_ES.UTF-8 "$CALC"

PY=/usr/bin/python3
[ -x "$PY" ] || PY=python3
"$PY" "$HERE/spanish_probe.py" "$E2E_PID" "$E2E_WIN" "$E2E_ART" || e2e_fail "texts that do not read right"
xdotool windowfocus --sync "$E2E_WIN"
e2e_quit
echo "PASS: Spanish that reads right"
