# Helpers for the installation, package and kill tests: a private X server,
# the calculator's window, the clipboard. Source it; it sets -euo pipefail.
set -euo pipefail

ART=${CALC_TEST_ARTIFACTS:-/tmp/calc-test-artifacts}
mkdir -p "$ART"
REL_TMP=$(mktemp -d)
XVFB_PID=""
CALC_PID=""

rel_cleanup() {
    [ -n "$CALC_PID" ] && kill -9 "$CALC_PID" 2>/dev/null || true
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$REL_TMP"
}
trap rel_cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The private X server and polling come from the shared helpers.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# Starts Xvfb on a free display and exports DISPLAY.
start_xvfb() {
    E2E_TMP=$REL_TMP
    e2e_start_xvfb
    XVFB_PID=$E2E_XVFB_PID
}

# wait_until SECONDS COMMAND...: polls until the command succeeds.
wait_until() { e2e_wait_until "$@"; }

# The id of the calculator's main window (by its process), or nothing.
calc_window() {
    xdotool search --all --onlyvisible --pid "$CALC_PID" --name '^Calculadora' 2>/dev/null | head -1
}

has_calc_window() { [ -n "$(calc_window)" ]; }

# start_calc BINARY [ARGS...]: starts it and waits for its window.
start_calc() {
    "$@" >"$REL_TMP/calc.out" 2>&1 &
    CALC_PID=$!
    wait_until 20 has_calc_window || fail "no window from $1: $(cat "$REL_TMP/calc.out")"
    CALC_WIN=$(calc_window)
    xdotool windowfocus --sync "$CALC_WIN" 2>/dev/null || true
}

# Ends the calculator with Archivo > Salir (Ctrl+Q), which closes the window
# exactly as its close box does, and waits for the process.
close_calc() {
    xdotool key --clearmodifiers ctrl+q
    wait_until 10 bash -c "! kill -0 $CALC_PID" || fail "calculator did not close"
    wait "$CALC_PID" 2>/dev/null || true
    CALC_PID=""
}

# screenshot NAME: the whole screen as NAME.png in the artifacts folder.
screenshot() {
    local here
    here=$(dirname "${BASH_SOURCE[0]}")
    xwd -root -silent >"$REL_TMP/shot.xwd" 2>/dev/null &&
        python3 "$here/release_xwd2png.py" "$REL_TMP/shot.xwd" "$ART/$1.png" || true
}
