# Shared helpers of the Windows program's end-to-end tests under Wine. The
# program is laid out with its DLLs in a folder of its own on C: and started
# in the X server of scripts/windows/run-tests.sh; the Linux tests' helpers
# (tests/e2e/lib.sh) find its windows, read the clipboard and wait.
# Source it after `set -euo pipefail`; it installs an EXIT trap.
#
#   win_init NAME EXE     scratch folder C:\NAME ($WIN_ROOT on the Unix side),
#                         the program laid out in C:\NAME\Calculadora ($WIN_EXE)
#   win_path PATH         the C:\ form of a Unix path under C:
#   win_start ARGS..      starts $WIN_EXE under Wine; sets E2E_PID and E2E_WIN (focused)
#   (Wine drops synthetic key events: keys are sent as real ones to the focused
#   window, so another window is given the focus with e2e_focus WIN first.)
#   win_shot WIN NAME     the window WIN alone, once its painting has settled, as
#                         NAME.png in the artifacts folder
#   win_dump WIN FILE     the window WIN alone as an xwd dump
#   win_ink FILE QUESTION ARGS  a question about the pixels of a dump (below)
#
# Every other helper (e2e_wait_until, e2e_wait_exit, e2e_close, e2e_handled,
# e2e_display_is, e2e_expect_bytes, e2e_has_line, e2e_window_named, e2e_fail...)
# is the Linux one; Wine sets _NET_WM_PID to the process that `wine` runs the
# program in.

WIN_HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../e2e/lib.sh
source "$WIN_HERE/../e2e/lib.sh"

WIN_ROOT=""
WIN_EXE=""

win_cleanup() {
    # A Wine process busy in a modal loop can let SIGTERM wait.
    if [ -n "$E2E_PID" ] && kill "$E2E_PID" 2>/dev/null &&
        ! e2e_wait_until 5 bash -c "! kill -0 $E2E_PID"; then
        kill -9 "$E2E_PID" 2>/dev/null || true
    fi
    e2e_cleanup
    if [ -n "$WIN_ROOT" ]; then rm -rf "$WIN_ROOT"; fi
}

win_path() {
    local rest=${1#"$WINEPREFIX/drive_c/"}
    printf 'C:\\%s' "${rest//\//\\}"
}

# Wine takes Windows' regional format and the code page of command lines and
# file names from the C library's locale. Without that locale's compiled data
# LANG alone gives an English format, and LC_ALL a Spanish one with "ñ" read
# as two other letters. A private copy serves when the system has none.
win_utf8_locale() {
    local name=${LC_ALL:-${LANG:-}} dir=$1/locale
    case $name in *.UTF-8 | *.utf8) ;; *) return 0 ;; esac
    [ "$(locale charmap 2>/dev/null)" = UTF-8 ] && return 0
    if [ ! -d "$dir/$name" ]; then
        mkdir -p "$dir"
        rm -rf "$dir/$name.new"
        localedef -i "${name%%.*}" -f UTF-8 "$dir/$name.new" >/dev/null 2>&1 || true
        [ -f "$dir/$name.new/LC_CTYPE" ] || e2e_fail "localedef could not make $name"
        mv "$dir/$name.new" "$dir/$name"
    fi
    export LOCPATH=$dir
    [ "$(locale charmap 2>/dev/null)" = UTF-8 ] || e2e_fail "no UTF-8 locale $name"
}

# A Wine folder has no Tahoma, the face behind "MS Shell Dlg" that Qt takes
# for its windows: Qt then falls back to the first family it finds, a math
# face whose tall lines leave every line edit blank. DejaVu Sans stands in,
# as Segoe UI or Tahoma does on Windows.
win_dialog_font() {
    local key='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' name
    for name in "MS Shell Dlg" "MS Shell Dlg 2"; do
        wine reg query "$key" /v "$name" 2>/dev/null | grep -q 'DejaVu Sans' ||
            wine reg add "$key" /v "$name" /d "DejaVu Sans" /f >/dev/null 2>&1 ||
            e2e_fail "could not set the font behind $name"
    done
}

# The Qt the build used, for a folder laid out by hand.
win_qt_prefix() {
    local cache=$1/CMakeCache.txt dir
    dir=$(sed -n 's|^Qt6_DIR:[A-Z]*=\(.*\)/lib/cmake/Qt6$|\1|p' "$cache")
    [ -n "$dir" ] || dir=$(sed -n 's|^CMAKE_TOOLCHAIN_FILE:[A-Z]*=\(.*\)/lib/cmake/Qt6/qt.toolchain.cmake$|\1|p' "$cache")
    echo "$dir"
}

# What the portable folder holds, when the build has not made it.
win_lay_out() { # DEST BUILD
    local dest=$1 qt gcc
    qt=$(win_qt_prefix "$2")
    [ -d "$qt/bin" ] || e2e_fail "no Qt for Windows found through $2/CMakeCache.txt"
    gcc=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
    mkdir -p "$dest/platforms" "$dest/styles" "$dest/translations"
    cp "$qt"/bin/Qt6{Core,Gui,Widgets,PrintSupport}.dll "$gcc/libstdc++-6.dll" \
        "$gcc/libgcc_s_seh-1.dll" /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll "$dest/"
    cp "$qt/plugins/platforms/qwindows.dll" "$dest/platforms/"
    cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$dest/styles/"
    cp /usr/share/qt6/translations/qtbase_es.qm "$dest/translations/"
}

win_init() { # NAME EXE
    : "${WINEPREFIX:?run the Windows tests through scripts/windows/run-tests.sh}"
    : "${DISPLAY:?run the Windows tests through scripts/windows/run-tests.sh}"
    local build package
    build=$(cd "$(dirname "$2")" && pwd)
    e2e_init
    trap win_cleanup EXIT
    win_utf8_locale "$build"
    win_dialog_font
    WIN_ROOT=$WINEPREFIX/drive_c/$1
    rm -rf "$WIN_ROOT"
    mkdir -p "$WIN_ROOT"
    package=$build/calculadora-windows
    if [ -f "$package/Qt6Core.dll" ]; then
        cp -r "$package" "$WIN_ROOT/Calculadora"
    else
        echo "note: no portable folder in $build (target windows_package): laid out from Qt's cache" >&2
        win_lay_out "$WIN_ROOT/Calculadora" "$build"
    fi
    # The program under test, whatever the folder held.
    cp "$2" "$WIN_ROOT/Calculadora/calculadora.exe"
    WIN_EXE=$WIN_ROOT/Calculadora/calculadora.exe
    rm -f "$WIN_ROOT/Calculadora/calculadora.ini"
}

win_start() {
    # From its own folder, as a shortcut starts it.
    cd "$(dirname "$WIN_EXE")"
    e2e_start wine "$WIN_EXE" "$@"
    cd - >/dev/null
}

# Under Wine a whole-screen capture leaves every second top-level window
# black: each window is captured on its own.
win_dump() {
    xwd -id "$1" -silent >"$2" || e2e_fail "no capture of window $1"
}

# A dialog paints its parts one after another: the capture kept is the first
# one equal to the one before it.
win_settled() {
    cp "$E2E_TMP/shot.xwd" "$E2E_TMP/before.xwd"
    win_dump "$1" "$E2E_TMP/shot.xwd"
    cmp -s "$E2E_TMP/shot.xwd" "$E2E_TMP/before.xwd"
}

win_shot() {
    win_dump "$1" "$E2E_TMP/shot.xwd"
    e2e_wait_until 10 win_settled "$1" || e2e_fail "window $1 keeps changing"
    python3 "$WIN_HERE/../e2e/xwd2png.py" "$E2E_TMP/shot.xwd" "$E2E_ART/$2.png" ||
        e2e_fail "no PNG from the capture of window $1"
}

# win_ink FILE share R G B     percent of the dump's pixels of that colour
# win_ink FILE run R G B [Y0]  the longest row of that colour, in pixels (in
#                              the rows from Y0 down)
# win_ink FILE ink X0 R G B    pixels right of column X0 far from that colour
# win_ink FILE light X0 Y0 X1 Y1  percent of the box's pixels that are light
#                              (lightness above 160 of 255)
# win_ink FILE display         the columns of the display box's text, or
#                              "None None" (the box is the first white one
#                              below the menu bar, which is white too)
win_ink() {
    python3 - "$WIN_HERE/../e2e" "$@" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
from xwd2png import load
from screen_ink import display_box, ink_columns
path, question = sys.argv[2], sys.argv[3]
args = [int(a) for a in sys.argv[4:]]
width, height, at = load(path)
if question == "display":
    top = 0
    while top < height and at(1, top) == (255, 255, 255):
        top += 1
    box = display_box(at, 0, top, width, height - top)
    print(*ink_columns(at, *box))
elif question == "light":
    x0, y0, x1, y1 = args
    box = [at(x, y) for y in range(max(y0, 0), min(y1, height)) for x in range(max(x0, 0), min(x1, width))]
    light = sum(1 for p in box if (max(p) + min(p)) / 2 > 160)
    print(100 * light // max(len(box), 1))
elif question == "share":
    colour = tuple(args)
    same = sum(1 for y in range(height) for x in range(width) if at(x, y) == colour)
    print(100 * same // (width * height))
elif question == "run":
    colour = tuple(args[:3])
    best = 0
    for y in range(args[3] if len(args) > 3 else 0, height):
        run = 0
        for x in range(width):
            run = run + 1 if at(x, y) == colour else 0
            best = max(best, run)
    print(best)
elif question == "ink":
    x0, colour = args[0], tuple(args[1:])
    print(sum(1 for y in range(height) for x in range(x0, width)
              if sum(abs(a - b) for a, b in zip(at(x, y), colour)) > 200))
PY
}
