#!/usr/bin/env bash
# `cmake --install` into a temporary prefix gives the program, its desktop
# entry, its icons and its AppStream metadata, and nothing outside the prefix.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init
bin=${1:?path to calculadora}
build=$(dirname "$bin")
prefix="$E2E_TMP/prefix"
id=com.norvale.Calculadora

cmake --install "$build" --prefix "$prefix" >"$E2E_TMP/install.log" || e2e_fail "install: $(cat "$E2E_TMP/install.log")"

[ -x "$prefix/bin/calculadora" ] || e2e_fail "no executable in bin"
desktop="$prefix/share/applications/$id.desktop"
[ -f "$desktop" ] || e2e_fail "no desktop entry"
for line in "Type=Application" "Name=Calculadora" "Exec=calculadora" "Icon=$id" "Categories=Utility;Calculator;"; do
    grep -qxF "$line" "$desktop" || e2e_fail "desktop entry lacks $line"
done
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$desktop" || e2e_fail "desktop entry does not validate"
fi

metainfo="$prefix/share/metainfo/$id.metainfo.xml"
[ -f "$metainfo" ] || e2e_fail "no AppStream metadata"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || e2e_fail "metadata names another desktop entry"
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$metainfo" >"$E2E_TMP/as.log" 2>&1 || e2e_fail "AppStream: $(cat "$E2E_TMP/as.log")"
fi

icons="$prefix/share/icons/hicolor"
grep -q '<svg' "$icons/scalable/apps/$id.svg" || e2e_fail "no scalable icon"
for size in 16 24 32 48 64 128 256; do
    png="$icons/${size}x${size}/apps/$id.png"
    [ -f "$png" ] || e2e_fail "no ${size}px icon"
    # Width and height from the PNG header must match the folder.
    dims=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $3*256+$4 "x" $7*256+$8}')
    [ "$dims" = "${size}x${size}" ] || e2e_fail "${size}px icon is $dims"
done

# Everything the install wrote lies under the prefix.
outside=$(grep -v "^$prefix/" "$build/install_manifest.txt" || true)
[ -z "$outside" ] || e2e_fail "installed outside the prefix: $outside"

echo "install into a temporary prefix: ok"
