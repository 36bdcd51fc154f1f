#!/usr/bin/env bash
# kill -9 of the calculator while it saves option after option (Ctrl+H,
# history font size, theme through the menu) never leaves a broken settings
# file: after every kill the file is whole, the next start reads it, and a
# section added by hand is still there.
#   bash killsave_test.sh /path/to/calculadora
set -euo pipefail

BIN=${1:?usage: killsave_test.sh /path/to/calculadora}
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

ROUNDS=${CALC_KILL_ROUNDS:-12}

e2e_open "$BIN" C.UTF-8
CALC=$E2E_CALC
INI="$E2E_TMP/bin/calculadora.ini"

printf '[Otros]\r\nClave=5\r\n' >"$INI"

# check_ini: every line is a section or key=value, every key the program
# writes is there exactly once with a value in its range, CR LF throughout.
check_ini() {
    python3 - "$INI" <<'PY' || { cp "$INI" "$E2E_ART/killsave_broken.ini" 2>/dev/null; e2e_fail "broken settings file (kept as killsave_broken.ini)"; }
import re, sys
data = open(sys.argv[1], "rb").read()
assert data.endswith(b"\r\n"), "last line without CR LF"
lines = data[:-2].split(b"\r\n")
section, seen = None, {}
for line in lines:
    assert b"\n" not in line and b"\r" not in line, "stray line break"
    if not line:
        continue
    m = re.fullmatch(rb"\[(.+)\]", line)
    if m:
        section = m.group(1).decode()
        continue
    k, sep, v = line.partition(b"=")
    assert sep and section, "line outside a section or without '=': %r" % line
    key = (section.lower(), k.decode().lower())
    assert key not in seen, "key written twice: %r" % (key,)
    seen[key] = v.decode()
ranges = {
    ("opciones", "boton00"): (0, 1), ("opciones", "boton000"): (0, 1),
    ("opciones", "historial"): (0, 1), ("opciones", "tema"): (0, 5),
    ("historial", "tamletra"): (6, 48), ("historial", "ancho"): (100, 4000),
    ("ventana", "left"): (-10000, 10000), ("ventana", "top"): (-10000, 10000),
    ("ventana", "width"): (1, 10000), ("ventana", "height"): (1, 10000),
    ("ventana", "maximizada"): (0, 1),
}
assert seen.get(("otros", "clave")) == "5", "hand-added section lost"
if len(seen) > 1:  # the program has saved at least once
    for key, (lo, hi) in ranges.items():
        assert key in seen, "missing key %r" % (key,)
        assert re.fullmatch(r"-?\d+", seen[key]), "not a number: %r=%r" % (key, seen[key])
        assert lo <= int(seen[key]) <= hi, "out of range: %r=%r" % (key, seen[key])
PY
}

# The Ver > Apariencia submenu by keyboard: theme n is n steps down.
choose_theme() {
    xdotool key --clearmodifiers alt+v
    xdotool key a
    local i
    for ((i = 0; i < $1; i++)); do xdotool key Down; done
    xdotool key Return
}

# Option changes as fast as the keyboard sends them, each one a save.
hammer() {
    while :; do
        xdotool key --delay 1 ctrl+h ctrl+h ctrl+KP_Add ctrl+KP_Add ctrl+KP_Subtract 2>/dev/null || return 0
        choose_theme $((RANDOM % 6)) 2>/dev/null || return 0
    done
}

saves_seen=0
for ((round = 1; round <= ROUNDS; round++)); do
    e2e_start "$CALC"
    before=$(stat -c %Y.%s "$INI")
    hammer &
    HAMMER=$!
    # Kill somewhere between 0.2 and 1.2 s into the storm.
    sleep "$(awk -v r=$RANDOM 'BEGIN { printf "%.2f", 0.2 + (r % 100) / 100 }')"
    kill -9 "$E2E_PID"
    wait "$E2E_PID" 2>/dev/null || true
    E2E_PID=""
    kill "$HAMMER" 2>/dev/null || true
    wait "$HAMMER" 2>/dev/null || true
    [ -f "$INI" ] || e2e_fail "round $round: the settings file is gone"
    [ "$(stat -c %Y.%s "$INI")" = "$before" ] || saves_seen=$((saves_seen + 1))
    check_ini
done

# The last file still starts the program, which reads and rewrites it whole.
e2e_start "$CALC"
xdotool key --clearmodifiers ctrl+h
e2e_handled || e2e_fail "no answer to Ctrl+C after Ctrl+H"
e2e_close "$E2E_WIN"
e2e_wait_exit 20
check_ini
leftovers=$(find "$E2E_TMP/bin" -name 'calculadora.ini?*' | wc -l)
echo "killsave_test: $ROUNDS kills, file changed in $saves_seen of them, $leftovers temporary files left behind: ok"
[ "$saves_seen" -gt 0 ] || e2e_fail "no round saved anything: the keys did not reach the program"
