#!/usr/bin/env bash
# Start-up of the calculator against two bare Qt windows (bench/bareqt), all
# under one Xvfb, in alternating rounds:
#   - CPU time of all the program's threads at the moment its window maps
#     (the program is stopped on the map event and its threads' run times
#     read from /proc), the figure that holds on a busy machine;
#   - wall time from launch to the map;
#   - resident memory once the first paint has settled.
# References: the bare window at its own size; the same window at the
# calculator's 660 x 480, which shows what the size alone costs; and that
# window showing the calculator's texts in its fonts (--texts), which shows
# what the content costs when plain Qt widgets draw it.
# And the calculator with the history kept (Conservar historial) in a file of
# 100,000 lines made by hand: read-only, so that no start cuts it, each start
# reads the newest Maximo (1,000) lines of the same file.
# Ratios are taken within each round (the programs of a round run back to
# back, so they see the same load); the report gives the median and the
# quartiles of those ratios.
#   bash bench/startup_bench.sh BUILD_DIR [ROUNDS]   (default 21)
set -euo pipefail

BUILD=$(cd "${1:?usage: startup_bench.sh BUILD_DIR [ROUNDS]}" && pwd)
ROUNDS=${2:-${BENCH_ROUNDS:-21}}
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$HERE/bench_lib.sh"

KEPT_CALC="$E2E_TMP/kept/calculadora"
mkdir -p "${KEPT_CALC%/*}"
cp "$CALC" "$KEPT_CALC"
printf '[Historial]\r\nConservar=1\r\nMaximo=1000\r\n' >"${KEPT_CALC%/*}/calculadora.ini"
awk 'BEGIN { for (i = 0; i < 100000; i++) printf "%d + 1 = %d\r\n", i, i + 1 }' \
    >"${KEPT_CALC%/*}/calculadora-historial.txt"
chmod a-w "${KEPT_CALC%/*}/calculadora-historial.txt"

python3 "$HERE/startup_rounds.py" "$ROUNDS" \
    calculadora "$(printf %q "$CALC")" \
    "calc., 100,000 kept" "$(printf %q "$KEPT_CALC")" \
    "bare Qt" "$(printf %q "$BARE")" \
    "bare Qt 660x480" "$(printf %q "$BARE") --size=660x480" \
    "bare Qt, calc. texts" "$(printf %q "$BARE") --size=660x480 --texts"
