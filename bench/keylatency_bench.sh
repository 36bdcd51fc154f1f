#!/usr/bin/env bash
# Keystroke-to-screen latency of the calculator's display against the line
# edit of a bare Qt window of the same size (bench/bareqt --editable), under
# one Xvfb: an XTest key press timed to the first Damage event on the window
# (build/bench/key_latency). Rounds alternate the two programs; each round
# sends KEYS/ROUNDS keys to each. The ratio is taken between the medians of
# each round, which saw the same load.
#   bash bench/keylatency_bench.sh BUILD_DIR [KEYS] [ROUNDS]   (default 200, 10)
set -euo pipefail

BUILD=$(cd "${1:?usage: keylatency_bench.sh BUILD_DIR [KEYS] [ROUNDS]}" && pwd)
KEYS=${2:-200}
ROUNDS=${3:-10}
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
TOOL="$BUILD/bench/key_latency"
if [ ! -x "$TOOL" ]; then
    echo "no $TOOL: the X11, XTest and Damage development files were missing at configure time" >&2
    exit 1
fi
. "$HERE/bench_lib.sh"

per_round=$(((KEYS + ROUNDS - 1) / ROUNDS))
for ((round = 0; round < ROUNDS; round++)); do
    order=(calc bare)
    [ $((round % 2)) -eq 0 ] || order=(bare calc)
    for who in "${order[@]}"; do
        if [ "$who" = calc ]; then
            (cd "$E2E_TMP/bin" && "$TOOL" --keys=$per_round -- "$CALC") >>"$E2E_TMP/calc.us"
            echo round >>"$E2E_TMP/calc.us"
        else
            (cd "$E2E_TMP/bin" && "$TOOL" --keys=$per_round -- "$BARE" --size=660x480 --editable) \
                >>"$E2E_TMP/bare.us"
            echo round >>"$E2E_TMP/bare.us"
        fi
    done
done

python3 - "$E2E_TMP/calc.us" "$E2E_TMP/bare.us" <<'PY'
import statistics, sys

def load(path):
    values, misses, rounds, current = [], 0, [], []
    with open(path) as f:
        for line in f:
            line = line.strip()
            if line == "miss":
                misses += 1
            elif line == "round":
                rounds.append(statistics.median(current) if current else None)
                current = []
            elif line:
                values.append(float(line))
                current.append(float(line))
    return values, misses, rounds

rows = {"calculadora": load(sys.argv[1]), "bare Qt line edit": load(sys.argv[2])}
print("key press to first damage on the window, microseconds")
print(f"  {'program':<18} {'keys':>5} {'median':>8} {'Q1':>8} {'Q3':>8} {'misses':>7}")
medians = {}
for name, (values, misses, _) in rows.items():
    q1, med, q3 = statistics.quantiles(values, n=4, method="inclusive")
    medians[name] = med
    print(f"  {name:<18} {len(values):>5} {med:>8.0f} {q1:>8.0f} {q3:>8.0f} {misses:>7}")
ratios = [c / b for c, b in zip(rows["calculadora"][2], rows["bare Qt line edit"][2]) if c and b]
q1, med, q3 = statistics.quantiles(ratios, n=4, method="inclusive")
print(f"  calculadora / bare, ratio of the round medians: {med:.3f}  [{q1:.3f} - {q3:.3f}]")
PY
