#!/usr/bin/env bash
# The Debian package: built by CPack, with dependencies that Debian 12 can
# satisfy, it unpacks to a program that starts and shows its window.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init
bin=${1:?path to calculadora}
build=$(dirname "$bin")
out="$E2E_TMP/packages"

(cd "$build" && cpack -G DEB -B "$out" >"$E2E_TMP/cpack.log" 2>&1) || e2e_fail "cpack: $(tail -20 "$E2E_TMP/cpack.log")"
deb=$(ls "$out"/*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || e2e_fail "no .deb produced"

[ "$(dpkg-deb -f "$deb" Package)" = calculadora ] || e2e_fail "package name"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for need in libc6 libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins; do
    grep -q "\b$need\b" <<<"$depends" || e2e_fail "Depends lacks $need"
done
# Every package named is a real Debian package (all are installed here, so
# dpkg knows them), and apt finds nothing missing for the package.
for name in $(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*//; s/ //g' | sort -u); do
    dpkg-query -W "$name" >/dev/null 2>&1 || e2e_fail "dependency $name is not a known package"
done
apt-get -s install "$deb" >"$E2E_TMP/apt.log" 2>&1 || e2e_fail "apt would not install it: $(tail -5 "$E2E_TMP/apt.log")"

contents=$(dpkg-deb -c "$deb")
for path in ./usr/bin/calculadora ./usr/share/applications/com.norvale.Calculadora.desktop \
    ./usr/share/metainfo/com.norvale.Calculadora.metainfo.xml \
    ./usr/share/icons/hicolor/scalable/apps/com.norvale.Calculadora.svg \
    ./usr/share/icons/hicolor/48x48/apps/com.norvale.Calculadora.png; do
    grep -q " $path\$" <<<"$contents" || e2e_fail "package lacks $path"
done

root="$E2E_TMP/root"
dpkg -x "$deb" "$root"
e2e_start_xvfb
e2e_start "$root/usr/bin/calculadora"
[ "$(xdotool getwindowname "$E2E_WIN")" = Calculadora ] || e2e_fail "window caption"
e2e_screenshot deb_started
e2e_quit
echo "Debian package $(basename "$deb"): ok"
