#!/usr/bin/env bash
# Start-up of the calculator against two bare Qt windows (bench/bareqt), all
# under one Xvfb, in alternating rounds:
#   - CPU time of all the program's threads at the moment its window maps
#     (the program is stopped on the map event and its threads' run times
#     read from /proc), the figure that holds on a busy machine;
#   - wall time from launch to the map;
#   - resident memory once the first paint has settled.
# References: the bare window at its own size, and the same window at the
# calculator's 660 x 480, which shows what the size alone costs.
# Ratios are taken within each round (the programs of a round run back to
# back, so they see the same load); the report gives the median and the
# quartiles of those ratios.
#   bash bench/startup_bench.sh BUILD_DIR [ROUNDS]   (default 21)
set -euo pipefail

BUILD=$(cd "${1:?usage: startup_bench.sh BUILD_DIR [ROUNDS]}" && pwd)
ROUNDS=${2:-${BENCH_ROUNDS:-21}}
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

python3 - "$ROUNDS" "$CALC" "$BARE" <<'PY'
import ctypes, glob, os, select, signal, statistics, subprocess, sys, time

rounds = int(sys.argv[1])
calc, bare = sys.argv[2], sys.argv[3]
programs = {
    "calculadora": [calc],
    "bare Qt": [bare],
    "bare Qt 660x480": [bare, "--size=660x480"],
}
references = ["bare Qt", "bare Qt 660x480"]

x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
x.XPending.argtypes = [ctypes.c_void_p]
x.XFlush.argtypes = [ctypes.c_void_p]
x.XConnectionNumber.argtypes = [ctypes.c_void_p]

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
xfd = x.XConnectionNumber(display)

def drain():
    ev = Event()
    while x.XPending(display):
        x.XNextEvent(display, ctypes.byref(ev))

def cpu_ms(pid):
    # First field of schedstat: nanoseconds spent running, per thread.
    total = 0
    for path in glob.glob(f"/proc/{pid}/task/*/schedstat"):
        try:
            with open(path) as f:
                total += int(f.read().split()[0])
        except (OSError, ValueError, IndexError):
            pass  # a thread that ended meanwhile
    return total / 1e6

def rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0

def run(argv):
    drain()
    start = time.perf_counter()
    proc = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            cwd=os.path.dirname(argv[0]))
    ev = Event()
    deadline = start + 30
    while True:
        if time.perf_counter() > deadline or proc.poll() is not None:
            proc.kill()
            sys.exit(f"{argv[0]}: no window")
        if not x.XPending(display):
            select.select([xfd], [], [], 0.05)
            continue
        x.XNextEvent(display, ctypes.byref(ev))
        if ev.type == MAP_NOTIFY and not ev.xmap.override_redirect:
            # Freeze the program so the CPU read stops at the map.
            os.kill(proc.pid, signal.SIGSTOP)
            mapped = time.perf_counter()
            break
    cpu = cpu_ms(proc.pid)
    os.kill(proc.pid, signal.SIGCONT)
    # Let the first paint and the event loop settle before reading memory.
    time.sleep(0.5)
    rss = rss_kib(proc.pid)
    proc.terminate()
    proc.wait()
    return {"cpu": cpu, "wall": (mapped - start) * 1000.0, "rss": rss}

names = list(programs)
for name in names:  # one discarded warm-up each
    run(programs[name])
results = {name: [] for name in names}
for i in range(rounds):
    order = names[i % len(names):] + names[:i % len(names)]
    if i // len(names) % 2:
        order.reverse()
    for name in order:
        results[name].append(run(programs[name]))

def spread(values):
    q1, med, q3 = statistics.quantiles(values, n=4, method="inclusive")
    return med, q1, q3

units = {"cpu": "ms", "wall": "ms", "rss": "KiB"}
titles = {"cpu": "CPU until map", "wall": "wall time until map", "rss": "resident memory"}
print(f"rounds: {rounds}, alternating; medians with quartiles [Q1 - Q3]")
for key in ("cpu", "wall", "rss"):
    print(f"\n{titles[key]} ({units[key]})")
    for name in names:
        med, q1, q3 = spread([r[key] for r in results[name]])
        fmt = "{:>10.0f}" if key == "rss" else "{:>10.2f}"
        print(f"  {name:<17}" + fmt.format(med) + f"  [{q1:.1f} - {q3:.1f}]")
    for ref in references:
        ratios = [c[key] / b[key] for c, b in zip(results["calculadora"], results[ref])]
        med, q1, q3 = spread(ratios)
        print(f"  calculadora / {ref:<17} {med:.3f}  [{q1:.3f} - {q3:.3f}]")
PY
