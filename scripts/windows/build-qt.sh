#!/usr/bin/env bash
# Builds Qt for Windows (x86_64, MinGW-w64) once from Debian's own qt6-base source of
# the host's version, with Debian's patches, and installs it into a cache folder.
# Only what the calculator uses: Core, Gui, Widgets, PrintSupport, Test, the windows
# platform plugin and the windowsvista style. Prints the install folder.
# Needs root or sudo (a temporary deb-src entry for apt-get source).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/debian-source.sh"
version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
cache=${CALC_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/calculadora-windows}
prefix=$cache/qt-$version
[ -f "$prefix/.complete" ] && { echo "$prefix"; exit 0; }

work=$cache/qt-build-$version
mkdir -p "$work"
src=$work/src
if [ ! -f "$src/.patched" ]; then
    rm -rf "$src"
    if ! ls "$work"/qt6-base_*.dsc >/dev/null 2>&1; then
        fetch_debian_source qt6-base "$version" "$work"
    fi
    # dpkg-source unpacks the original sources and applies debian/patches/series.
    (cd "$work" && dpkg-source --no-check -x qt6-base_*.dsc src >/dev/null)
    touch "$src/.patched"
fi

build=$work/build
cmake -S "$src" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$here/mingw-toolchain.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_BUILD_TOOLS_WHEN_CROSSCOMPILING=OFF \
    -DQT_BUILD_TESTS=OFF -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_pkg_config=OFF -DINPUT_opengl=no \
    -DFEATURE_vulkan=OFF -DFEATURE_dbus=OFF -DFEATURE_sql=OFF -DFEATURE_network=OFF \
    -DFEATURE_xml=OFF -DFEATURE_concurrent=OFF -DFEATURE_freetype=OFF \
    -DFEATURE_fontconfig=OFF -DFEATURE_icu=OFF -DFEATURE_zstd=OFF -DFEATURE_jpeg=OFF \
    -DFEATURE_gif=OFF -DFEATURE_ico=OFF -DFEATURE_tabletevent=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF \
    -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_doubleconversion=OFF >"$work/configure.log"
# Progress on stderr: stdout carries only the folder, for the caller.
cmake --build "$build" --parallel "$(nproc)" >&2
cmake --install "$build" >/dev/null
touch "$prefix/.complete"
echo "$prefix"
