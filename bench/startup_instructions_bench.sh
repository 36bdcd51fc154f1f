#!/usr/bin/env bash
# Instructions executed by the calculator and the two bare Qt windows from
# exec until two seconds after the window maps (first paint included), under
# callgrind and one private Xvfb. Unlike times, these counts repeat whatever
# the machine's load, so they show where a start-up's work goes:
#   before main   the loader: mapping and relocating the shared libraries
#   QApplication  the toolkit's own set-up (display connection, plugins)
#   fonts         fontconfig and Qt's font list, paid by every Qt program
#   window        building the window, without the font list
#   show, paint   QWidget::show() and the event loop up to the first paint
#   bash bench/startup_instructions_bench.sh BUILD_DIR   (needs valgrind)
set -euo pipefail

BUILD=$(cd "${1:?usage: startup_instructions_bench.sh BUILD_DIR}" && pwd)
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 1; }
. "$HERE/bench_lib.sh"

# Inclusive count of the first function whose name contains $2.
inclusive() {
    grep -F -m1 -- "$2" "$1" | awk '{gsub(",", "", $1); print $1}'
}

# count NAME COMMAND...: prints one row of the table.
count() {
    local name=$1 out="$E2E_TMP/cg.$RANDOM" pid i dump
    shift
    valgrind --tool=callgrind --callgrind-out-file="$out.%p" "$@" >/dev/null 2>&1 &
    pid=$!
    for i in $(seq 240); do
        xdotool search --onlyvisible --pid "$pid" --name . >/dev/null 2>&1 && break
        sleep 0.5
    done
    sleep 2
    callgrind_control -d "$pid" >/dev/null 2>&1 || true
    dump="$out.$pid.1"
    for i in $(seq 40); do [ -s "$dump" ] && break; sleep 0.5; done
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    [ -s "$dump" ] || { echo "$name: no callgrind dump" >&2; return 1; }
    local report="$out.txt"
    callgrind_annotate --inclusive=yes "$dump" 2>/dev/null | sed -E 's/ \([^)]*%\) +/ /' >"$report"
    local total main qapp fonts show loop
    total=$(inclusive "$report" "PROGRAM TOTALS")
    main=$(inclusive "$report" "(below main) [")
    qapp=$(inclusive "$report" "QApplication::QApplication(")
    fonts=$(inclusive "$report" "QFontconfigDatabase::populateFontDatabase")
    show=$(inclusive "$report" "QWidget::show()")
    loop=$(inclusive "$report" "QApplication::exec()")
    awk -v n="$name" -v t="$total" -v m="$main" -v q="$qapp" -v f="$fonts" -v s="$show" -v l="$loop" \
        'BEGIN { M = 1e6; printf "%-21s %7.1f %8.1f %8.1f %6.1f %7.1f %6.1f %6.1f\n", n, t / M,
                 (t - m) / M, q / M, f / M, (m - q - f - s - l) / M, s / M, l / M }'
}

echo "millions of instructions, from exec to 2 s after the window maps"
printf "%-21s %7s %8s %8s %6s %7s %6s %6s\n" program total "before" QApp fonts window show paint
printf "%-21s %7s %8s %8s %6s %7s %6s %6s\n" "" "" main "" "" "" "" ""
count calculadora "$CALC"
count "bare Qt" "$BARE"
count "bare Qt 660x480" "$BARE" --size=660x480
count "bare Qt, calc. texts" "$BARE" --size=660x480 --texts
