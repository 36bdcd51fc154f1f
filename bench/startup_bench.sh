#!/usr/bin/env bash
# Start-up time (launch to the main window being mapped) and resident memory
# after showing, of the calculator against a bare Qt window, both under the
# same Xvfb and run alternately.
#   bash bench/startup_bench.sh BUILD_DIR [RUNS]
set -euo pipefail

BUILD=$(cd "${1:?usage: startup_bench.sh BUILD_DIR [RUNS]}" && pwd)
RUNS=${2:-${BENCH_RUNS:-15}}
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$HERE/../tests/e2e/lib.sh"

[ -x "$BUILD/calculadora" ] || { echo "no calculadora in $BUILD" >&2; exit 1; }

# The bare program is built with the same compiler and build type.
BARE_BUILD="$BUILD/bench-bareqt"
cmake -S "$HERE/bareqt" -B "$BARE_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BARE_BUILD" -j2 >/dev/null

e2e_init
e2e_start_xvfb
CALC=$(e2e_copy_binary "$BUILD/calculadora")
BARE=$(e2e_copy_binary "$BARE_BUILD/bareqt")

python3 - "$RUNS" "$CALC" "$BARE" <<'PY'
import ctypes, os, statistics, subprocess, sys, time

runs = int(sys.argv[1])
programs = {"calculadora": sys.argv[2], "bare Qt": sys.argv[3]}

x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
x.XPending.argtypes = [ctypes.c_void_p]
x.XFlush.argtypes = [ctypes.c_void_p]

class MapEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("event", ctypes.c_ulong), ("window", ctypes.c_ulong),
                ("override_redirect", ctypes.c_int)]

class Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xmap", MapEvent), ("pad", ctypes.c_long * 24)]

x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(Event)]
MAP_NOTIFY = 19
SUBSTRUCTURE_NOTIFY = 1 << 19

display = x.XOpenDisplay(None)
if not display:
    sys.exit("cannot open display")
x.XSelectInput(display, x.XDefaultRootWindow(display), SUBSTRUCTURE_NOTIFY)
x.XFlush(display)

def drain():
    ev = Event()
    while x.XPending(display):
        x.XNextEvent(display, ctypes.byref(ev))

def rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0

def run(path):
    drain()
    start = time.perf_counter()
    proc = subprocess.Popen([path], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            cwd=os.path.dirname(path))
    ev = Event()
    mapped = None
    deadline = start + 30
    while mapped is None:
        if time.perf_counter() > deadline or proc.poll() is not None:
            proc.kill()
            sys.exit(f"{path}: no window")
        if not x.XPending(display):
            time.sleep(0.0002)
            continue
        x.XNextEvent(display, ctypes.byref(ev))
        if ev.type == MAP_NOTIFY and not ev.xmap.override_redirect:
            mapped = time.perf_counter()
    # Let the first paint and the event loop settle before reading memory.
    time.sleep(0.5)
    rss = rss_kib(proc.pid)
    proc.terminate()
    proc.wait()
    return (mapped - start) * 1000.0, rss

# One discarded warm-up each, then alternate, swapping the order every round.
for path in programs.values():
    run(path)
times = {name: [] for name in programs}
memory = {name: [] for name in programs}
names = list(programs)
for i in range(runs):
    for name in (names if i % 2 == 0 else names[::-1]):
        ms, rss = run(programs[name])
        times[name].append(ms)
        memory[name].append(rss)

print(f"runs: {runs} each, alternating")
print(f"{'program':<12} {'start-up ms (median)':>21} {'min':>7} {'max':>7} {'RSS KiB (median)':>17}")
for name in names:
    t = times[name]
    print(f"{name:<12} {statistics.median(t):>21.1f} {min(t):>7.1f} {max(t):>7.1f} "
          f"{statistics.median(memory[name]):>17.0f}")
t_ratio = statistics.median(times["calculadora"]) / statistics.median(times["bare Qt"])
m_ratio = statistics.median(memory["calculadora"]) / statistics.median(memory["bare Qt"])
print(f"ratio start-up calculadora / bare: {t_ratio:.3f} (goal <= 1.15)")
print(f"ratio memory   calculadora / bare: {m_ratio:.3f} (goal <= 1.30)")
PY
