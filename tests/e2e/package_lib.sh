# The Debian package as `scripts/setup.sh package` builds it (settings in the
# user's configuration folder), in BUILD/package-build beside the tested
# binary; kept between runs, so a second test only re-runs cpack.
# Source it after lib.sh and e2e_init.
#
#   package_build BIN   builds from BIN's build folder; sets DEB and PKG_BUILD

package_build() {
    local build src type
    build=$(cd "$(dirname "$1")" && pwd)
    src=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
    type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null)
    PKG_BUILD="$build/package-build"
    cmake -S "$src" -B "$PKG_BUILD" -G Ninja -DCMAKE_BUILD_TYPE="${type:-RelWithDebInfo}" \
        -DCALC_USER_SETTINGS=ON -DCALC_BUILD_TESTS=OFF -DCALC_BUILD_BENCH=OFF \
        >"$E2E_TMP/configure.log" 2>&1 || e2e_fail "configure: $(tail -20 "$E2E_TMP/configure.log")"
    cmake --build "$PKG_BUILD" --parallel "$(nproc)" >"$E2E_TMP/build.log" 2>&1 ||
        e2e_fail "build: $(tail -30 "$E2E_TMP/build.log")"
    rm -rf "$PKG_BUILD/packages"
    (cd "$PKG_BUILD" && cpack -G DEB -B "$PKG_BUILD/packages") >"$E2E_TMP/cpack.log" 2>&1 ||
        e2e_fail "cpack: $(tail -20 "$E2E_TMP/cpack.log")"
    DEB=$(ls "$PKG_BUILD"/packages/*.deb 2>/dev/null | sed -n 1p)
    [ -n "$DEB" ] || e2e_fail "no .deb produced"
}
