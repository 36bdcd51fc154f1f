# Shared set-up of the X11 benchmarks: the bare Qt reference built with the
# same compiler and build type, one private Xvfb, and both programs copied
# into a scratch folder (settings land there). Source it after setting BUILD
# and HERE; it sets CALC and BARE.
. "$HERE/../tests/e2e/lib.sh"

[ -x "$BUILD/calculadora" ] || { echo "no calculadora in $BUILD" >&2; exit 1; }

BARE_BUILD="$BUILD/bench-bareqt"
cmake -S "$HERE/bareqt" -B "$BARE_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BARE_BUILD" -j2 >/dev/null

e2e_init
e2e_start_xvfb
CALC=$(e2e_copy_binary "$BUILD/calculadora")
BARE=$(e2e_copy_binary "$BARE_BUILD/bareqt")
