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
# Spanish regional settings for Windows. Wine also needs the locale's
# compiled data, or it reads command lines and file names in ASCII ("ñ"
# arrives as two other letters): a private copy serves where the system has
# none.
spanish=es_ES.UTF-8
if [ "$(LC_ALL=$spanish locale charmap 2>/dev/null)" != UTF-8 ]; then
    if [ ! -f "$build/locale/$spanish/LC_CTYPE" ]; then
        rm -rf "$build/locale"
        mkdir -p "$build/locale"
        localedef -i es_ES -f UTF-8 "$build/locale/$spanish" >/dev/null 2>&1 || true
    fi
    export LOCPATH=$build/locale
    [ "$(LC_ALL=$spanish locale charmap 2>/dev/null)" = UTF-8 ] ||
        { echo "no UTF-8 locale $spanish" >&2; exit 1; }
fi
export LANG=$spanish LC_ALL=$spanish
# The test programs find Qt's DLLs and the MinGW runtime where they were built.
qt=$(sed -n 's|^Qt6_DIR:PATH=\(.*\)/lib/cmake/Qt6$|\1|p' "$build/CMakeCache.txt")
runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
# (Spelled out: winepath would start Wine before the X server is there.)
windows_path() { local p=${1//\//\\}; echo "Z:$p"; }
export WINEPATH="$(windows_path "$qt/bin");$(windows_path "$runtime");$(windows_path /usr/x86_64-w64-mingw32/lib)"

# The Linux tests' X server: it takes only clients holding its own cookie,
# so no other program's window or key can take the focus. Not Qt's settings
# for it (QT_QPA_PLATFORM=xcb): the Windows programs would look for that plugin.
. "$(dirname "${BASH_SOURCE[0]}")/../../tests/e2e/lib.sh"
e2e_init
e2e_start_x_server
holdfd=""
cleanup() {
    # Wine's server first, while its display is still there.
    if [ -n "$holdfd" ]; then exec {holdfd}>&-; fi
    wineserver -k 2>/dev/null || true
    e2e_cleanup
}
trap cleanup EXIT

# Wine's server and services for the whole run, started here with
# their output elsewhere: started by a test, they would hold its output open
# and ctest would wait for them. A console reading a pipe that never ends
# keeps them up: a console reading a pipe that this script holds open.
wineboot --init >/dev/null 2>&1
# A Wine folder has no Tahoma, the face behind "MS Shell Dlg" that Qt takes
# for its windows, and Qt would fall back to a math face whose tall lines
# leave line edits blank: DejaVu Sans stands in, as Segoe UI does on Windows.
for face in "MS Shell Dlg" "MS Shell Dlg 2"; do
    wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' \
        /v "$face" /d "DejaVu Sans" /f >/dev/null 2>&1
done
hold=$(mktemp -u "$build/.wine-hold.XXXXXX")
mkfifo "$hold"
wine cmd <"$hold" >/dev/null 2>&1 &
exec {holdfd}>"$hold"
rm -f "$hold"
cd "$build"
ctest --output-on-failure --timeout 600 "$@"
