#!/usr/bin/env bash
# Runs the Windows build's tests under Wine in a private X server, with a
# private Wine folder and a Spanish locale. Usage: run-tests.sh BUILD [ctest options]
set -euo pipefail
build=$(cd "$1" && pwd)
shift
export WINEPREFIX=$build/wineprefix
export WINEDEBUG=-all
# No Mono or Gecko installer prompts on the first start.
export WINEDLLOVERRIDES="mscoree,mshtml="
export LANG=es_ES.UTF-8 LC_ALL=es_ES.UTF-8
# The test programs find Qt's DLLs and the MinGW runtime where they were built.
qt=$(sed -n 's|^Qt6_DIR:PATH=\(.*\)/lib/cmake/Qt6$|\1|p' "$build/CMakeCache.txt")
runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
export WINEPATH="$(winepath -w "$qt/bin");$(winepath -w "$runtime");$(winepath -w /usr/x86_64-w64-mingw32/lib)"

exec {fdout}< <(Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null)
xvfb=$!
read -r -u "$fdout" number
export DISPLAY=:$number
cleanup() {
    wineserver -k 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT

# One Wine server for the whole run: each test then starts in a moment.
wineboot --init >/dev/null 2>&1
wineserver -w
wineserver -p
cd "$build"
ctest --output-on-failure --timeout 600 "$@"
