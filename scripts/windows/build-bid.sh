#!/usr/bin/env bash
# Builds the decimal128 part of Intel's decimal library (no global state: rounding
# and flags passed with each call) for Windows with MinGW-w64, once, from Debian's
# intelrdfpmath source package of the host's version, into a cache folder.
# Prints that folder: include/ and lib/libbid128.a. The functions the calculator
# never calls (exp, sin, ...) are stubs that trap.
# Needs root or sudo (a temporary deb-src entry for apt-get source).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/debian-source.sh"
# The source of the version Debian ships here, installed or not.
version=$(apt-cache policy libintelrdfpmath-dev | awk '/Candidate:/ {print $2}')
cache=${CALC_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/calculadora-windows}
out=$cache/bid-$version
[ -f "$out/lib/libbid128.a" ] && { echo "$out"; exit 0; }

work=$cache/bid-build-$version
mkdir -p "$work/obj"
if ! ls "$work"/intelrdfpmath_*.orig.tar.* >/dev/null 2>&1; then
    fetch_debian_source intelrdfpmath "$version" "$work"
fi
rm -rf "$work/src"
mkdir -p "$work/src"
tar -xf "$(ls "$work"/intelrdfpmath_*.orig.tar.* | head -n 1)" -C "$work/src" --strip-components=1
src=$work/src/LIBRARY/src
files="bid128 bid128_2_str_tables bid128_add bid128_compare bid128_div bid128_fma bid128_logb
 bid128_mul bid128_noncomp bid128_quantize bid128_scalb bid128_sqrt bid128_string bid64_to_bid128
 bid_convert_data bid_decimal_data bid_from_int bid_round"
# -O1, as Debian builds it: the library's own tests loop at -O2.
for f in $files; do
    x86_64-w64-mingw32-gcc-posix -c -O1 -w -DWINDOWS -I"$src" -DDECIMAL_CALL_BY_REFERENCE=0 \
        -DDECIMAL_GLOBAL_ROUNDING=0 -DDECIMAL_GLOBAL_EXCEPTION_FLAGS=0 \
        "$src/$f.c" -o "$work/obj/$f.o"
done
x86_64-w64-mingw32-gcc-posix -c -O1 -w "$here/bid-stubs.c" -o "$work/obj/stubs.o"
mkdir -p "$out/include" "$out/lib"
rm -f "$out/lib/libbid128.a"
x86_64-w64-mingw32-ar rcs "$out/lib/libbid128.a.part" "$work"/obj/*.o
cp "$src"/*.h "$out/include/"
mv "$out/lib/libbid128.a.part" "$out/lib/libbid128.a"
echo "$out"
