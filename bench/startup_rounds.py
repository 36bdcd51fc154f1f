#!/usr/bin/env python3
"""Start-up rounds under the X display in $DISPLAY.

  startup_rounds.py [--cwd=DIR] [--server-pid=PID,...] ROUNDS SUBJECT COMMAND
                    REFERENCE COMMAND [REFERENCE COMMAND...]

Each round starts every program once, in an order that changes from round to
round. For each run: CPU time of all threads when the first top-level window
maps (the program is stopped on the map event while its threads' run times
are read), wall time from launch to the map, and resident memory half a
second later. Prints medians with quartiles, and the median and quartiles of
the per-round ratios of the subject to each reference. A COMMAND is split
like a shell command line; the program runs in its own folder, or in DIR.
With --server-pid the CPU time those processes (the X server, Wine's server)
spent from the launch to the map is added to each run's CPU time.
BENCH_DEBUG=1 names each window that ended a run on standard error;
BENCH_RAW=FILE keeps every run's figures there as JSON, by program.
"""
import ctypes, glob, json, os, select, shlex, signal, statistics, subprocess, sys, time

args = sys.argv[1:]
workdir = None
servers = []
while args and args[0].startswith("--"):
    option, _, value = args.pop(0).partition("=")
    if option == "--cwd":
        workdir = value
    elif option == "--server-pid":
        servers = [int(pid) for pid in value.split(",")]
    else:
        sys.exit(__doc__)
if len(args) < 5 or len(args) % 2 == 0:
    sys.exit(__doc__)
rounds = int(args[0])
programs = {name: shlex.split(command) for name, command in zip(args[1::2], args[2::2])}
names = list(programs)
subject, references = names[0], names[1:]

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

x.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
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
    servers_before = sum(cpu_ms(pid) for pid in servers)
    start = time.perf_counter()
    proc = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            cwd=workdir or os.path.dirname(argv[0]))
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
            if os.environ.get("BENCH_DEBUG"):
                name = ctypes.c_char_p()
                x.XFetchName(display, ctypes.c_ulong(ev.xmap.window), ctypes.byref(name))
                print("mapped", hex(ev.xmap.window), name.value, file=sys.stderr)
            break
    cpu = cpu_ms(proc.pid)
    cpu += sum(cpu_ms(pid) for pid in servers) - servers_before
    os.kill(proc.pid, signal.SIGCONT)
    # Let the first paint and the event loop settle before reading memory.
    time.sleep(0.5)
    rss = rss_kib(proc.pid)
    proc.terminate()
    proc.wait()
    return {"cpu": cpu, "wall": (mapped - start) * 1000.0, "rss": rss}

for name in names:  # one discarded warm-up each
    run(programs[name])
results = {name: [] for name in names}
for i in range(rounds):
    order = names[i % len(names):] + names[:i % len(names)]
    if i // len(names) % 2:
        order.reverse()
    for name in order:
        results[name].append(run(programs[name]))

if os.environ.get("BENCH_RAW"):
    with open(os.environ["BENCH_RAW"], "w") as f:
        json.dump(results, f)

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
        print(f"  {name:<24}" + fmt.format(med) + f"  [{q1:.1f} - {q3:.1f}]")
    for ref in references:
        ratios = [s[key] / r[key] for s, r in zip(results[subject], results[ref])]
        med, q1, q3 = spread(ratios)
        print(f"  {subject} / {ref}: {med:.3f}  [{q1:.3f} - {q3:.3f}]")
