#!/usr/bin/env bash
# The portable folder runs on a bare Windows 10 or 11: each file the program
# loads is in it, every DLL that any of them imports is in it or is Windows'
# own, and the zip holds the same files. Runs on the host, without Wine.
# Usage: package_test.sh FOLDER ZIP OBJDUMP
set -euo pipefail
# objdump's words as this test reads them, whatever the run's language.
export LC_ALL=C.UTF-8
folder=$(realpath "${1:?portable folder}")
zip=$(realpath "${2:?its zip}")
objdump=${3:?x86_64-w64-mingw32-objdump}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0
bad() {
    echo "FAIL: $*" >&2
    status=1
}

# Loaded by name at run time, so no import names them.
for f in calculadora.exe platforms/qwindows.dll styles/qwindowsvistastyle.dll \
    translations/qtbase_es.qm; do
    [ -s "$folder/$f" ] || bad "$f is missing"
done

# DLLs that every Windows 10 and 11 has: the system's own and the API sets.
system_dll() {
    case $1 in
    api-ms-win-*.dll) return 0 ;;
    advapi32.dll | authz.dll | comdlg32.dll | d3d9.dll | d3d11.dll | dwmapi.dll | dwrite.dll | \
        dxgi.dll | gdi32.dll | imm32.dll | kernel32.dll | mpr.dll | msvcrt.dll | netapi32.dll | \
        ole32.dll | oleaut32.dll | shcore.dll | shell32.dll | shlwapi.dll | user32.dll | \
        userenv.dll | uxtheme.dll | version.dll | winmm.dll | winspool.drv | ws2_32.dll | \
        wtsapi32.dll) return 0 ;;
    esac
    return 1
}

# A DLL is found beside the exe (Windows searches the program's folder, also
# for the plugins in the subfolders) or in the system.
declare -A shipped=()
while read -r f; do
    shipped[$(basename "${f,,}")]=1
done < <(find "$folder" -maxdepth 1 -type f -iname '*.dll')

binaries=0
while read -r f; do
    binaries=$((binaries + 1))
    rel=${f#"$folder"/}
    "$objdump" -p "$f" >"$tmp/headers" || {
        bad "$rel: objdump cannot read it"
        continue
    }
    while read -r dll; do
        dll=${dll,,}
        [ -n "${shipped[$dll]:-}" ] || system_dll "$dll" || bad "$rel needs $dll, which is neither in the folder nor in Windows"
    done < <(sed -n 's/^[[:space:]]*DLL Name: //p' "$tmp/headers" | tr -d '\r')
    # Stripped: debugging sections would only weigh.
    "$objdump" -h "$f" >"$tmp/sections"
    if grep -q ' \.debug_' "$tmp/sections"; then
        bad "$rel is not stripped"
    fi
done < <(find "$folder" -type f \( -iname '*.exe' -o -iname '*.dll' \))
[ "$binaries" -gt 0 ] || bad "no programs or DLLs in $folder"

# A windowed program: started from Explorer, no console window opens.
"$objdump" -p "$folder/calculadora.exe" >"$tmp/headers"
grep -q '^Subsystem[[:space:]]*00000002' "$tmp/headers" ||
    bad "calculadora.exe is not a windowed (GUI subsystem) program"

# What Windows reads from the exe itself: the icon and version information
# Explorer shows, and the manifest (never elevated; Qt's own DPI mode).
exe=$folder/calculadora.exe
types=" $(sed -n 's/^[0-9a-f]*   Entry: ID: 0x0000\(..\),.*/\1/p' "$tmp/headers" | tr '\n' ' ')"
for entry in "03 icon" "0e icon group" "10 version information" "18 manifest"; do
    [[ $types == *" ${entry%% *} "* ]] || bad "calculadora.exe has no ${entry#* } resource"
done
strings -el "$exe" | grep -qx 'Calculadora Norvale' || bad "calculadora.exe has no product name"
grep -aq 'requestedExecutionLevel level="asInvoker"' "$exe" || bad "the manifest does not run as invoker"
grep -aq '>PerMonitorV2<' "$exe" || bad "the manifest does not ask for per-monitor DPI awareness"

# The zip unpacks to the same folder.
(cd "$tmp" && cmake -E tar xf "$zip") || bad "the zip does not unpack"
diff -r "$folder" "$tmp/$(basename "$folder")" >"$tmp/diff" 2>&1 || bad "the zip differs from the folder: $(cat "$tmp/diff")"

[ $status = 0 ] && echo "portable folder: $binaries programs and DLLs, every import found; zip matches"
exit $status
