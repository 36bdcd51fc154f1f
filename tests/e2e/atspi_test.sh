#!/usr/bin/env bash
# The real calculator through the real accessibility bus, as a screen reader
# sees it (atspi_probe.py, savedialog_probe.py). Runs its own D-Bus session and AT-SPI bus, so it
# needs no desktop session (CI runs it as root in a bare chroot).
#   bash atspi_test.sh /path/to/calculadora
set -euo pipefail

BIN=${1:?usage: atspi_test.sh /path/to/calculadora}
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
export LC_ALL=C.UTF-8 LANG=C.UTF-8
export XDG_RUNTIME_DIR="$E2E_TMP/run"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
unset NO_AT_BRIDGE

# The accessibility bus; its registry daemon is started by D-Bus activation.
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
e2e_start "$CALC"

# Debian's own Python, which has the GObject bindings.
PY=/usr/bin/python3
[ -x "$PY" ] || PY=python3
"$PY" "$HERE/atspi_probe.py" "$E2E_PID" || e2e_fail "the accessibility probe found faults"
e2e_quit

# Qt's save dialog, opened in a folder that holds a folder: its type reads in
# Spanish, as everything else in the dialog.
mkdir -p "$E2E_TMP/docs/subcarpeta"
cd "$E2E_TMP/docs"
e2e_start "$CALC"
xdotool type --delay 30 "1+1="
xdotool key --clearmodifiers ctrl+s
"$PY" "$HERE/savedialog_probe.py" "$E2E_PID" subcarpeta || e2e_fail "the save dialog is not all Spanish"
echo "PASS: accessibility through AT-SPI"
