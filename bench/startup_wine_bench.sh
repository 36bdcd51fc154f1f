#!/usr/bin/env bash
# Start-up of the Windows calculator against the bare Qt window (bench/bareqt)
# under Wine, both from one folder laid out as the portable one, so both load
# the same Qt DLLs and plugins. Alternating rounds under one private X server
# and one Wine server (bench/startup_rounds.py): wall time from `wine` to the
# window's map, CPU time of the program's threads at the map plus what the
# Wine server and the X server spent meanwhile, resident memory half a
# second later.
#   bash bench/startup_wine_bench.sh BUILD_WINDOWS [ROUNDS [NAME PROGRAM...]...]
# (default 15 rounds). Each NAME with a PROGRAM line ("bareqt.exe --texts")
# adds a program started from the same folder; BENCH_EXTRA_FILES lists files
# copied into the folder first (variants of the exe being compared).
#   bash bench/startup_wine_bench.sh BUILD_WINDOWS trace
# trace starts each program once with WINEDEBUG=$BENCH_WINEDEBUG (default
# +loaddll,+timestamp) and keeps Wine's log up to the window's map in
# BUILD_WINDOWS/wine-trace/NAME.log: which DLLs load, and when.
# BUILD_WINDOWS is the build folder of `bash scripts/setup.sh windows`, with
# the targets windows_package and bareqt built.
set -euo pipefail

BUILD=$(cd "${1:?usage: startup_wine_bench.sh BUILD_WINDOWS [ROUNDS]}" && pwd)
ROUNDS=${2:-${BENCH_ROUNDS:-15}}
shift $(($# < 2 ? $# : 2))
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
[ -f "$BUILD/calculadora-windows/calculadora.exe" ] || { echo "no calculadora-windows in $BUILD" >&2; exit 1; }
[ -f "$BUILD/bareqt.exe" ] || { echo "no bareqt.exe in $BUILD" >&2; exit 1; }

# shellcheck source=../tests/windows/lib.sh
. "$HERE/../tests/windows/lib.sh"
e2e_init
export WINEPREFIX=$E2E_TMP/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# (bash itself warns until the locale's data is found)
{ export LANG=es_ES.UTF-8 LC_ALL=es_ES.UTF-8; } 2>/dev/null
win_utf8_locale "$BUILD"
e2e_start_x_server
server=""
holdfd=""
cleanup() {
    # Wine's server first, while its display is still there.
    if [ -n "$holdfd" ]; then exec {holdfd}>&-; fi
    if [ -n "$server" ]; then wineserver -k 2>/dev/null || true; fi
    e2e_cleanup
}
trap cleanup EXIT

# One Wine server for every start, so the programs' figures can include its work.
mkdir -p "$WINEPREFIX"
wineserver -f -p &
server=$!
wineboot --init >/dev/null 2>&1
win_dialog_font
# Wine's services (explorer, services.exe...) end with the last Windows
# program and would start again with each program measured: a console
# reading a pipe held open here keeps them up, as in the tests.
hold=$E2E_TMP/hold
mkfifo "$hold"
wine cmd <"$hold" >/dev/null 2>&1 &
exec {holdfd}>"$hold"
folder=$WINEPREFIX/drive_c/Banco
cp -r "$BUILD/calculadora-windows" "$folder"
x86_64-w64-mingw32-strip --strip-unneeded -o "$folder/bareqt.exe" "$BUILD/bareqt.exe"
for file in ${BENCH_EXTRA_FILES:-}; do cp "$file" "$folder/"; done
programs=(calculadora "wine 'C:\\Banco\\calculadora.exe'" "bare Qt" "wine 'C:\\Banco\\bareqt.exe'")
while [ $# -ge 2 ]; do
    exe=${2%% *}
    programs+=("$1" "wine 'C:\\Banco\\$exe'${2#"$exe"}")
    shift 2
done

if [ "$ROUNDS" = trace ]; then
    mkdir -p "$BUILD/wine-trace"
    # start NAME WINEDEBUG LOG: the program until its window shows.
    start() {
        (cd "$folder" && WINEDEBUG=$2 exec wine "C:\\Banco\\$1.exe" 2>"$3") &
        local pid=$!
        e2e_wait_until 60 xdotool search --onlyvisible --pid "$pid" || e2e_fail "$1: no window"
        kill "$pid"
        wait "$pid" || true
    }
    # The first window in a Wine folder also starts its desktop: one
    # untraced start first.
    start bareqt -all /dev/null
    for name in calculadora bareqt; do
        log=$BUILD/wine-trace/$name.log
        start "$name" "${BENCH_WINEDEBUG:-+loaddll,+timestamp}" "$log"
        echo "$log: $(grep -c 'Loaded' "$log") loads"
    done
    exit 0
fi

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
python3 "$HERE/startup_rounds.py" --cwd="$folder" --server-pid="$server,$E2E_XVFB_PID" "$ROUNDS" "${programs[@]}"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
