#!/usr/bin/env bash
# Set-up for a fresh Debian 12 machine: installs what is missing, builds, then
#   run              starts the calculator
#   test             runs every test
#   bench            builds and runs the benchmarks
#   package          builds the Debian package (settings in the user's
#                    configuration folder) into build-package/packages
#   soak [n]         runs the engine soak test with n commands (default ten million)
#   fuzz [seconds]   builds the libFuzzer targets with clang and runs each for
#                    that long (default 60), in build-fuzz
#   sanitize         builds everything with AddressSanitizer and
#                    UndefinedBehaviorSanitizer and runs every test, in build-sanitize
#   windows          cross-builds the Windows program, its portable folder, zip
#                    and installer, and runs its tests under Wine, in build-windows
#                    (the first run also builds Qt for Windows: about half an
#                    hour on two cores)
#   windows-bench [rounds]  cross-builds the Windows program and the bare Qt
#                    window in build-windows and compares their start-up under
#                    Wine (bench/startup_wine_bench.sh)
set -euo pipefail

mode=${1:-test}
shift || true
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${CALC_BUILD_DIR:-$root/build}
jobs=$(nproc)

packages=(
    build-essential cmake ninja-build pkg-config file
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    libintelrdfpmath-dev
    xvfb xauth xdotool xclip x11-utils x11-xkb-utils openbox poppler-utils fonts-dejavu-core
    appstream desktop-file-utils python3
    libx11-dev libxtst-dev libxdamage-dev
    strace
    at-spi2-core gir1.2-atspi-2.0 python3-gi dbus-daemon dbus-session-bus-common
    x11-apps lintian qt6-translations-l10n qt6-wayland
)
if [ "$mode" = fuzz ]; then
    packages+=(clang-14 libclang-rt-14-dev)
fi
if [ "$mode" = bench ]; then
    packages+=(valgrind)
fi
if [ "$mode" = windows ] || [ "$mode" = windows-bench ]; then
    packages+=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
        wine wine64 nsis dpkg-dev locales)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# configure_and_build DIR [cmake options...]
configure_and_build() {
    local dir=$1
    shift
    cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$dir" --parallel "$jobs"
}

case "$mode" in
run)
    configure_and_build "$build"
    exec "$build/calculadora" "$@"
    ;;
test)
    configure_and_build "$build"
    cd "$build"
    ctest --output-on-failure --timeout 600 "$@"
    ;;
bench)
    configure_and_build "$build"
    exec bash "$root/bench/run_all.sh" "$build" "$@"
    ;;
package)
    pbuild=${CALC_PACKAGE_BUILD_DIR:-$root/build-package}
    configure_and_build "$pbuild" -DCALC_USER_SETTINGS=ON -DCALC_BUILD_TESTS=OFF -DCALC_BUILD_BENCH=OFF
    cd "$pbuild"
    cpack -G DEB -B "$pbuild/packages"
    ls -l "$pbuild"/packages/*.deb
    ;;
soak)
    configure_and_build "$build"
    CALC_SOAK_COMMANDS=${1:-10000000} "$build/tests/soak_test"
    ;;
fuzz)
    seconds=${1:-60}
    fbuild=${CALC_FUZZ_BUILD_DIR:-$root/build-fuzz}
    cmake -S "$root" -B "$fbuild" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_COMPILER=clang++-14 -DCALC_FUZZ=ON \
        -DCALC_BUILD_TESTS=OFF -DCALC_BUILD_BENCH=OFF >/dev/null
    cmake --build "$fbuild" --parallel "$jobs" --target fuzzers
    mkdir -p "$fbuild/crashes" "$fbuild/logs"
    status=0
    for src in "$root"/fuzz/*_fuzz.cpp; do
        name=$(basename "$src" .cpp)
        work="$fbuild/corpus/$name"
        mkdir -p "$work"
        log="$fbuild/logs/$name.log"
        echo "== $name: ${seconds}s"
        # New inputs go to the work corpus; the committed one is only read.
        if QT_QPA_PLATFORM=offscreen "$fbuild/fuzz/$name" -max_total_time="$seconds" -timeout=10 \
            -print_final_stats=1 -artifact_prefix="$fbuild/crashes/$name-" \
            "$work" "$root/fuzz/corpus/$name" >"$log" 2>&1; then
            result="no crash"
        else
            result="FAULT (see $log and $fbuild/crashes)"
            status=1
        fi
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
        echo "   ${runs:-?} executions, $result"
    done
    exit $status
    ;;
sanitize)
    sbuild=${CALC_SANITIZE_BUILD_DIR:-$root/build-sanitize}
    configure_and_build "$sbuild" -DCALC_SANITIZE=ON -DCALC_BUILD_BENCH=OFF
    cd "$sbuild"
    export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
    export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
    export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/fuzz/lsan.supp:print_suppressions=0}
    # The soak under the sanitizers: a million commands keep the run short.
    export CALC_SOAK_COMMANDS=${CALC_SOAK_COMMANDS:-1000000}
    ctest --output-on-failure --timeout 900 "$@"
    ;;
windows | windows-bench)
    wbuild=${CALC_WINDOWS_BUILD_DIR:-$root/build-windows}
    # Built once into ~/.cache/calculadora-windows, then reused.
    echo "Qt for Windows (the first time about half an hour on two cores)..."
    qt=$(bash "$root/scripts/windows/build-qt.sh" | tail -n 1)
    bid=$(bash "$root/scripts/windows/build-bid.sh" | tail -n 1)
    cmake -S "$root" -B "$wbuild" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
        -DQT_CHAINLOAD_TOOLCHAIN_FILE="$root/scripts/windows/mingw-toolchain.cmake" \
        -DBID_INCLUDE_DIR="$bid/include" -DBID_LIBRARY="$bid/lib/libbid128.a" \
        -DCMAKE_CROSSCOMPILING_EMULATOR="$root/scripts/windows/wine-run.sh" >/dev/null
    if [ "$mode" = windows-bench ]; then
        cmake --build "$wbuild" --parallel "$jobs" --target windows_package bareqt
        exec bash "$root/bench/startup_wine_bench.sh" "$wbuild" "$@"
    fi
    cmake --build "$wbuild" --parallel "$jobs"
    bash "$root/scripts/windows/run-tests.sh" "$wbuild" "$@"
    ;;
*)
    echo "usage: $0 run|test|bench|package|soak [n]|fuzz [seconds]|sanitize|windows|windows-bench [rounds]" >&2
    exit 2
    ;;
esac
