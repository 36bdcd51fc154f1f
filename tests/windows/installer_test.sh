#!/usr/bin/env bash
# The per-user installer under Wine: a silent install, the installed program
# started from its Start-menu entry and in pick mode; upgrades over an older
# copy: refused while it runs (silently with exit code 2, interactively with a
# box that waits until it is closed), then every file replaced and the user's
# settings and files kept; a silent uninstall that keeps the user's settings.
# Run through scripts/windows/run-tests.sh.
# Usage: installer_test.sh SETUP.EXE PORTABLE_FOLDER WINHOLDER.EXE
set -euo pipefail
setup=${1:?path to the installer}
folder=${2:?path to the portable folder}
holder=${3:?path to winholder.exe}
: "${WINEPREFIX:?run through scripts/windows/run-tests.sh}"
: "${DISPLAY:?run through scripts/windows/run-tests.sh}"
# No desktop entries on the host for the Start-menu shortcut.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}winemenubuilder.exe=d"
export WINEDEBUG=-all
# e2e_wait_until: polls a condition with a deadline; win_shot: a window alone.
# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
E2E_TMP=$(mktemp -d)
mkdir -p "$E2E_ART"

tmp=$(mktemp -d)
pid=""
holder_pid=""
setup_pid=""
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\NorvaleCalculadora'

fail() {
    echo "FAIL: $*" >&2
    for log in "$tmp"/*.log; do
        [ -s "$log" ] && { echo "--- $(basename "$log"):" >&2; cat "$log" >&2; }
    done
    exit 1
}

# Where Wine keeps the per-user folders, as Windows paths and as host paths.
win_var() { wine cmd /c echo "%$1%" 2>/dev/null | tr -d '\r'; }
localappdata=$(win_var LOCALAPPDATA)
appdata=$(win_var APPDATA)
[[ $localappdata == [A-Z]:\\* ]] || fail "no LOCALAPPDATA from Wine: '$localappdata'"
instdir_win="$localappdata\\Programs\\Calculadora"
instdir=$(winepath -u "$instdir_win")
link=$(winepath -u "$appdata\\Microsoft\\Windows\\Start Menu\\Programs")/"Calculadora Norvale.lnk"
out_win='C:\calculadora-prueba\r.txt'
out=$(winepath -u "$out_win")

remove_installation() {
    rm -rf "$instdir" "$link" "$(dirname "$out")"
    wine reg delete "$key" /f >/dev/null 2>&1 || true
}
cleanup() {
    for p in "$pid" "$holder_pid" "$setup_pid"; do
        if [ -n "$p" ]; then kill -9 "$p" 2>/dev/null || true; fi
    done
    remove_installation
    rm -rf "$tmp" "$E2E_TMP"
}
# A run before may have failed half-way; the uninstaller leaves the settings.
remove_installation
trap cleanup EXIT

window_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1; }
has_window() { [ -n "$(window_named "$1")" ]; }
# Waits for the background program to end; sets rc.
wait_exit() {
    e2e_wait_until "$1" bash -c "! kill -0 $pid" || fail "the program did not end"
    rc=0
    wait "$pid" || rc=$?
    pid=""
}
# Wine takes only real key events, to the focused window.
press_in() {
    local win
    win=$(window_named "$1")
    xdotool windowfocus --sync "$win"
    xdotool key --clearmodifiers "$2"
}

[ -f "$setup" ] || fail "no installer $setup: install nsis and build the windows_installer target"
[ -d "$folder" ] || fail "no portable folder $folder: build the windows_package target"

# The installer must never ask for elevation (Wine would not show it).
grep -aq 'level="asInvoker"' "$setup" || fail "the installer does not run as the invoking user"

# Silent install.
rc=0
wine "$setup" /S >"$tmp/setup.log" 2>&1 || rc=$?
[ "$rc" = 0 ] || fail "silent install ended with $rc"
# Every file of the portable folder, the same bytes, and the guide that
# --help names, written for an installation (Notepad wants CR LF).
same_as_package() {
    local f
    while read -r f; do
        cmp -s "$folder/$f" "$instdir/$f" || fail "$1: installed ${f#./} differs or is missing"
    done < <(cd "$folder" && find . -type f ! -name LEEME.txt)
    grep -q 'desinstalar\.exe' "$instdir/LEEME.txt" || fail "$1: no guide for an installation"
    ! grep -q 'borre la carpeta' "$instdir/LEEME.txt" || fail "$1: the portable folder's guide"
    ! grep -q $'[^\r]$' "$instdir/LEEME.txt" || fail "$1: LEEME.txt has lines without CR LF"
    [ ! -e "$instdir/~instalacion" ] && [ ! -e "$instdir/~anterior" ] ||
        fail "$1: the installer left its working folders"
}
same_as_package "install"
grep -q "Norvale $(basename "$setup" | sed -n 's/^calculadora-\(.*\)-setup\.exe$/\1/p') " \
    "$instdir/LEEME.txt" || fail "LEEME.txt names another version"
[ -f "$instdir/desinstalar.exe" ] || fail "no uninstaller"
[ -f "$link" ] || fail "no Start-menu entry at $link"

wine reg query "$key" >"$tmp/reg.log" 2>&1 || fail "no entry in the installed-programs list"
# reg prints "    NAME    TYPE    VALUE" lines.
reg_value() { tr -d '\r' <"$tmp/reg.log" | awk -F '    ' -v n="$1" '$2 == n { print $3 "|" $4 }'; }
version=$(basename "$setup" | sed -n 's/^calculadora-\(.*\)-setup\.exe$/\1/p')
while IFS='|' read -r name type value; do
    [ "$(reg_value "$name")" = "$type|$value" ] ||
        fail "uninstall entry $name is '$(reg_value "$name")', not '$type|$value'"
done <<EOF
DisplayName|REG_SZ|Calculadora Norvale
DisplayVersion|REG_SZ|$version
Publisher|REG_SZ|Norvale
DisplayIcon|REG_SZ|$instdir_win\calculadora.exe,0
InstallLocation|REG_SZ|$instdir_win
UninstallString|REG_SZ|"$instdir_win\desinstalar.exe"
QuietUninstallString|REG_SZ|"$instdir_win\desinstalar.exe" /S
NoModify|REG_DWORD|0x1
NoRepair|REG_DWORD|0x1
EOF
# EstimatedSize is in KiB: close to what the installation takes.
size_kib=$(($(reg_value EstimatedSize | cut -d'|' -f2)))
actual_kib=$(($(du -sb --apparent-size "$instdir" | cut -f1) / 1024))
((size_kib >= actual_kib * 9 / 10 && size_kib <= actual_kib * 11 / 10)) ||
    fail "EstimatedSize $size_kib KiB, installed $actual_kib KiB"

# Started from its Start-menu entry. Qt's own texts come from the catalogue in
# translations\ beside the exe: the message box for an empty history (Ctrl+S)
# says "Aceptar", and copies its texts with Ctrl+C as Windows' boxes do.
# Closed with Archivo > Salir, it writes its settings beside the exe.
[ ! -e "$instdir/calculadora.ini" ] || fail "settings before the first start"
wine start /unix "$link" >"$tmp/start.log" 2>&1 || fail "the Start-menu entry does not start"
e2e_wait_until 60 has_window Calculadora || fail "no window from the Start-menu entry"
main=$(window_named Calculadora)
# Started through the shell, it is no child of this script: Wine gives its
# windows the process id.
pid=$(xdotool getwindowpid "$main")
other_window() { xdotool search --onlyvisible --name '^Calculadora$' 2>/dev/null | grep -vx "$main" | head -1; }
has_other_window() { [ -n "$(other_window)" ]; }
clipboard_has() { xclip -o -selection clipboard 2>/dev/null | tr -d '\r' | grep -q "$1"; }
xdotool windowfocus --sync "$main"
xdotool key --clearmodifiers ctrl+s
e2e_wait_until 30 has_other_window || fail "no message box for saving an empty history"
box=$(other_window)
xdotool windowfocus --sync "$box"
xdotool key --clearmodifiers ctrl+c
e2e_wait_until 10 clipboard_has 'historial está vacío' || fail "the message box copied nothing"
clipboard_has '^Aceptar *$' ||
    fail "Qt's texts are not Spanish: $(xclip -o -selection clipboard 2>/dev/null)"
xdotool key --clearmodifiers Return
no_other_window() { ! has_other_window; }
e2e_wait_until 10 no_other_window || fail "the message box did not close"
xdotool windowfocus --sync "$main"
xdotool key --clearmodifiers ctrl+q
e2e_wait_until 30 bash -c "! kill -0 $pid" || fail "the program did not end"
pid=""
[ -f "$instdir/calculadora.ini" ] || fail "no calculadora.ini beside the installed exe"
grep -q '^\[Opciones\]' "$instdir/calculadora.ini" || fail "calculadora.ini holds no settings"

# Pick mode, as a till starts it: Ctrl+Intro returns the value.
mkdir -p "$(dirname "$out")"
wine "$instdir_win\\calculadora.exe" --pick "--out=$out_win" --value=12,5 >"$tmp/pick.log" 2>&1 &
pid=$!
e2e_wait_until 60 has_window 'Calculadora - seleccionar valor' || fail "no pick-mode window"
press_in 'Calculadora - seleccionar valor' ctrl+Return
wait_exit 30
[ "$rc" = 0 ] || fail "pick mode ended with $rc"
[ "$(od -An -c "$out" | tr -s ' ')" = " 1 2 . 5 \r \n" ] ||
    fail "result file holds '$(od -An -c "$out" 2>/dev/null)'"

# Upgrades over an older copy: some files changed, one missing, the user's
# own file and settings beside them. Nothing running: the calculator's and
# the user's files are listed with their sizes and times.
make_older_copy() {
    printf 'antigua\r\n' >>"$instdir/LEEME.txt"
    printf 'x' >>"$instdir/Qt6Gui.dll"
    rm "$instdir/licencias/LGPL-3.txt"
}
printf 'cuentas\r\n' >"$instdir/mis cuentas.txt"
cp "$instdir/calculadora.ini" "$tmp/settings.ini"
user_files_kept() {
    cmp -s "$instdir/calculadora.ini" "$tmp/settings.ini" || fail "$1: calculadora.ini changed"
    [ "$(cat "$instdir/mis cuentas.txt")" = $'cuentas\r' ] || fail "$1: the user's file changed"
}
listing() { (cd "$instdir" && find . -printf '%p %s %T@\n' | sort); }
unchanged_since() { # LISTING WHAT
    listing >"$tmp/now.txt"
    diff "$1" "$tmp/now.txt" >&2 || fail "$2 changed the installation"
}
make_older_copy

# 1. Silent, with the calculator open: exit code 2 before any file is touched.
wine "$instdir_win\\calculadora.exe" >"$tmp/open.log" 2>&1 &
pid=$!
e2e_wait_until 60 has_window Calculadora || fail "no window from the installed program"
listing >"$tmp/before.txt"
rc=0
wine "$setup" /S >"$tmp/setup.log" 2>&1 || rc=$?
[ "$rc" = 2 ] || fail "a silent upgrade over a running calculator ended with $rc"
unchanged_since "$tmp/before.txt" "a silent upgrade over a running calculator"

# 2. Interactive, with the calculator open: the box asks to close it, and
# "Reintentar" asks again while it is open; once it is closed, "Reintentar"
# installs. The welcome page and the folder page take Intro; the folder is
# the earlier installation's.
wine "$setup" >"$tmp/setup.log" 2>&1 &
setup_pid=$!
installer_windows() { xdotool search --onlyvisible --pid "$setup_pid" --name 'Calculadora Norvale' 2>/dev/null || true; }
has_installer() { [ -n "$(installer_windows)" ]; }
e2e_wait_until 60 has_installer || fail "no installer window"
installer=$(installer_windows | head -1)
e2e_focus "$installer"
xdotool key --clearmodifiers Return
xdotool key --clearmodifiers Return
box_of_installer() { installer_windows | grep -vx "$installer" | head -1; }
has_box() { [ -n "$(box_of_installer)" ]; }
e2e_wait_until 30 has_box || fail "no box for an open calculator"
box=$(box_of_installer)
e2e_focus "$box"
win_shot "$box" windows-installer-open-box
# Wine's own boxes copy nothing with Ctrl+C: the text and the buttons
# ("Reintentar", "Cancelar") are in the screenshot; Intro is "Reintentar".
unchanged_since "$tmp/before.txt" "the box"
xdotool key --clearmodifiers Return
box_changed() { has_box && [ "$(box_of_installer)" != "$box" ]; }
e2e_wait_until 20 box_changed || fail "Reintentar with the calculator open did not ask again"
unchanged_since "$tmp/before.txt" "Reintentar with the calculator open"
box=$(box_of_installer)
e2e_close "$(window_named Calculadora)"
e2e_wait_until 30 bash -c "! kill -0 $pid" || fail "the calculator did not close under the box"
wait "$pid" || true
pid=""
e2e_focus "$box"
xdotool key --clearmodifiers Return
# Done: the last page starts the calculator when it closes.
finished() { same_as_package_quiet && ! has_box; }
same_as_package_quiet() { [ -f "$instdir/licencias/LGPL-3.txt" ] && [ ! -e "$instdir/~anterior" ]; }
e2e_wait_until 60 finished || fail "Reintentar with the calculator closed installed nothing"
same_as_package "interactive upgrade"
user_files_kept "interactive upgrade"
e2e_focus "$installer"
xdotool key --clearmodifiers Return
e2e_wait_until 30 bash -c "! kill -0 $setup_pid" || fail "the installer did not end"
rc=0
wait "$setup_pid" || rc=$?
setup_pid=""
[ "$rc" = 0 ] || fail "the interactive upgrade ended with $rc"
e2e_wait_until 60 has_window Calculadora || fail "the last page did not start the calculator"
pid=$(xdotool getwindowpid "$(window_named Calculadora)")
e2e_close "$(window_named Calculadora)"
e2e_wait_until 30 bash -c "! kill -0 $pid" || fail "the calculator started by the last page did not close"
pid=""
cp "$instdir/calculadora.ini" "$tmp/settings.ini"

# 3. Silent, with the exe held as an older calculator without the mutex
# holds it: exit code 2, nothing touched. Then, closed: every file replaced.
make_older_copy
wine "$holder" "$instdir_win\\calculadora.exe" >"$tmp/holder.log" 2>&1 &
holder_pid=$!
e2e_wait_until 30 grep -q listo "$tmp/holder.log" || fail "the holder holds nothing"
listing >"$tmp/before.txt"
rc=0
wine "$setup" /S >"$tmp/setup.log" 2>&1 || rc=$?
[ "$rc" = 2 ] || fail "a silent upgrade over a held exe ended with $rc"
unchanged_since "$tmp/before.txt" "a silent upgrade over a held exe"
# Wine lets a process in a wait take its time over SIGTERM.
kill -9 "$holder_pid"
wait "$holder_pid" 2>/dev/null || true
holder_pid=""
rc=0
wine "$setup" /S >"$tmp/setup.log" 2>&1 || rc=$?
[ "$rc" = 0 ] || fail "a silent upgrade over a closed calculator ended with $rc"
same_as_package "silent upgrade"
user_files_kept "silent upgrade"
rm "$instdir/mis cuentas.txt"

# The uninstaller while the calculator is open: the running program holds its
# files, so it removes nothing and fails.
wine "$instdir_win\\calculadora.exe" >"$tmp/open.log" 2>&1 &
pid=$!
e2e_wait_until 60 has_window Calculadora || fail "no window from the installed program"
rc=0
wine "$instdir_win\\desinstalar.exe" /S "_?=$instdir_win" >"$tmp/uninstall.log" 2>&1 || rc=$?
[ "$rc" != 0 ] || fail "uninstalling a running calculator reported success"
while read -r f; do
    [ -f "$instdir/$f" ] || fail "uninstalling a running calculator removed ${f#./}"
done < <(cd "$folder" && find . -type f ! -name LEEME.txt)
wine reg query "$key" >/dev/null 2>&1 || fail "uninstalling a running calculator removed its entry"
press_in Calculadora ctrl+q
wait_exit 30

# Silent uninstall. Without _?= the uninstaller copies itself to a temporary
# folder, starts the copy and returns at once; with it, it runs in place and
# returns when done, but cannot delete itself.
cp "$instdir/calculadora.ini" "$tmp/settings.ini"
rc=0
wine "$instdir_win\\desinstalar.exe" /S "_?=$instdir_win" >"$tmp/uninstall.log" 2>&1 || rc=$?
[ "$rc" = 0 ] || fail "silent uninstall ended with $rc"
left=$(cd "$instdir" && find . -mindepth 1 | sort | tr '\n' ' ')
[ "$left" = "./calculadora.ini ./desinstalar.exe " ] || fail "left in the installation folder: $left"
cmp -s "$instdir/calculadora.ini" "$tmp/settings.ini" || fail "the uninstaller changed calculadora.ini"
[ ! -e "$link" ] || fail "the Start-menu entry stays"
! wine reg query "$key" >/dev/null 2>&1 || fail "the installed-programs entry stays"

echo "installer: silent install, Start-menu start, pick mode, upgrades and uninstall: ok"
