#!/usr/bin/env bash
# A point-of-sale program asking the calculator for a value: starts it in pick
# mode with a start value, waits for it to end and reads the result file.
#   workday_caller.sh CALCULADORA START_VALUE RESULT_FILE
set -euo pipefail
calc=$1 value=$2 out=$3
rm -f "$out"
"$calc" --pick "--out=$out" "--value=$value" >/dev/null 2>&1
if [ -f "$out" ]; then cat "$out"; else echo "(sin resultado)"; fi
