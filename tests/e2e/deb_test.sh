#!/usr/bin/env bash
# The Debian package: built by CPack as `setup.sh package` builds it, with
# control fields and dependencies that Debian 12 can satisfy, Debian's own
# documents, no library search in the current folder, lintian clean; it
# unpacks to a program that starts and shows its window.
#   bash deb_test.sh /path/to/calculadora
set -euo pipefail

BIN=${1:?usage: deb_test.sh /path/to/calculadora}
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$HERE/lib.sh"
. "$HERE/package_lib.sh"
e2e_init
package_build "$BIN"

field() { dpkg-deb -f "$DEB" "$1"; }
[ "$(field Package)" = calculadora ] || e2e_fail "package name"
[ "$(field Section)" = math ] || e2e_fail "section $(field Section)"
[ "$(field Recommends)" = qt6-wayland ] || e2e_fail "Recommends: $(field Recommends)"
synopsis=$(field Description | sed -n 1p)
case "$synopsis" in
calculadora*) e2e_fail "synopsis starts with the package name: $synopsis" ;;
esac
depends=$(field Depends)
echo "Depends: $depends"
for need in libc6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 qt6-qpa-plugins qt6-translations-l10n; do
    grep -q "\b$need\b" <<<"$depends" || e2e_fail "Depends lacks $need"
done
# Every package named is a real Debian package (all are installed here, so
# dpkg knows them), and apt finds nothing missing for the package.
for name in $(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*//; s/ //g' | sort -u); do
    dpkg-query -W "$name" >/dev/null 2>&1 || e2e_fail "dependency $name is not a known package"
done
apt-get -s install "$DEB" >"$E2E_TMP/apt.log" 2>&1 || e2e_fail "apt would not install it: $(tail -5 "$E2E_TMP/apt.log")"

contents=$(dpkg-deb -c "$DEB")
for path in ./usr/bin/calculadora ./usr/share/applications/com.norvale.Calculadora.desktop \
    ./usr/share/metainfo/com.norvale.Calculadora.metainfo.xml \
    ./usr/share/icons/hicolor/scalable/apps/com.norvale.Calculadora.svg \
    ./usr/share/icons/hicolor/48x48/apps/com.norvale.Calculadora.png \
    ./usr/share/doc/calculadora/copyright ./usr/share/doc/calculadora/changelog.gz \
    ./usr/share/man/man1/calculadora.1.gz ./usr/share/lintian/overrides/calculadora; do
    grep -q " $path\$" <<<"$contents" || e2e_fail "package lacks $path"
done

root="$E2E_TMP/root"
dpkg -x "$DEB" "$root"
# The linker's search path holds no empty or "." entry, which would make the
# loader look for libraries in whatever folder the program starts from.
for elf in "$BIN" "$PKG_BUILD/calculadora" "$root/usr/bin/calculadora"; do
    dyn=$(readelf -d "$elf")
    grep -q 'FLAGS.*\bNOW\b' <<<"$dyn" || e2e_fail "$elf not linked with -z now"
    segments=$(readelf -lW "$elf")
    grep -q GNU_RELRO <<<"$segments" || e2e_fail "$elf has no RELRO segment"
    paths=$(sed -n 's/.*(R\(UN\)\{0,1\}PATH).*\[\(.*\)\]$/\2/p' <<<"$dyn")
    if grep -q PATH <<<"$dyn" && grep -Eq '(^|:)(\.?|\./[^:]*)(:|$)' <<<"$paths"; then
        e2e_fail "$elf searches the current folder: RUNPATH [$paths]"
    fi
done

# Debian's own checks, pedantic included: no error and no warning.
lintian --pedantic --tag-display-limit 0 "$DEB" >"$E2E_TMP/lintian.log" 2>&1 || true
cp "$E2E_TMP/lintian.log" "$E2E_ART/lintian.log"
echo "--- lintian --pedantic:"
cat "$E2E_TMP/lintian.log"
if grep -E '^[EW]: ' "$E2E_TMP/lintian.log"; then
    e2e_fail "lintian reports errors or warnings"
fi

e2e_start_xvfb
# A settings folder of its own: the user's options must not hide the history.
mkdir -p "$E2E_TMP/home"
e2e_start env -u XDG_CONFIG_HOME HOME="$E2E_TMP/home" "$root/usr/bin/calculadora"
[ "$(xdotool getwindowname "$E2E_WIN")" = Calculadora ] || e2e_fail "window caption"
e2e_close "$E2E_WIN"
e2e_wait_exit 10
echo "PASS: Debian package $(basename "$DEB")"
