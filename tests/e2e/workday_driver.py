#!/usr/bin/env python3
"""A cashier's day with the installed calculator, driven only through the
keyboard, the mouse and the clipboard (xdotool, xclip) on an X server that is
already running (DISPLAY). Checks what the user sees (the display copied with
Ctrl+C) and the files the program writes.

    workday_driver.py PREFIX WORKDIR ARTIFACTS
"""
import decimal
import os
import random
import subprocess
import sys
import time

PREFIX, WORK, ART = sys.argv[1:4]
CALC = os.path.join(PREFIX, "bin", "calculadora")
INI = os.path.join(PREFIX, "bin", "calculadora.ini")
HERE = os.path.dirname(os.path.abspath(__file__))
CALLER = os.path.join(HERE, "workday_caller.sh")
rng = random.Random(1234)
# The calculator's numbers: decimal, 34 digits, ties to even.
decimal.getcontext().prec = 34
decimal.getcontext().rounding = decimal.ROUND_HALF_EVEN
D = decimal.Decimal
checks = 0


class Failure(Exception):
    pass


def run(*args, check=True, text=True, input=None):
    return subprocess.run(args, check=check, capture_output=True, text=text, input=input, timeout=20).stdout


def set_clipboard(text):
    # xclip stays behind as the selection's owner: leave it no pipe to hold.
    subprocess.run(["xclip", "-selection", "clipboard", "-i"], input=text, text=True, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def xdo(*args):
    run("xdotool", *map(str, args))


def wait_until(seconds, fn, what):
    end = time.monotonic() + seconds
    while True:
        value = fn()
        if value:
            return value
        if time.monotonic() > end:
            raise Failure("timed out waiting for " + what)
        time.sleep(0.05)


def screenshot(name):
    raw = os.path.join(WORK, "shot.xwd")
    with open(raw, "wb") as f:
        subprocess.run(["xwd", "-root", "-silent"], stdout=f, check=False)
    subprocess.run([sys.executable, os.path.join(HERE, "xwd2png.py"), raw,
                    os.path.join(ART, "workday_%s.png" % name)], check=False)


# ------------------------------------------------------------------ numbers

def fmt(x):
    """The display form of a result: 15 significant digits rounded half away
    from zero, fixed notation for decimal exponents -5..14, otherwise
    scientific with "E"; "." separator."""
    x = D(x)
    if x == 0:
        return "0"
    r = x.quantize(D(1).scaleb(x.adjusted() - 14), rounding=decimal.ROUND_HALF_UP)
    exp = r.adjusted()
    digits = "".join(map(str, r.as_tuple().digits)).rstrip("0") or "0"
    sign = "-" if r < 0 else ""
    if -5 <= exp <= 14:
        if exp < 0:
            return sign + "0." + "0" * (-exp - 1) + digits
        if len(digits) <= exp + 1:
            return sign + digits + "0" * (exp + 1 - len(digits))
        return sign + digits[:exp + 1] + "." + digits[exp + 1:]
    return sign + digits[0] + ("." + digits[1:] if len(digits) > 1 else "") + "E%d" % exp


def group(run_text):
    """Thousands grouping of one run of digits and separators."""
    integer, dot, frac = run_text.partition(".")
    out = ""
    while len(integer) > 3:
        out = "," + integer[-3:] + out
        integer = integer[:-3]
    return integer + out + dot + frac


def group_line(line):
    out, i = "", 0
    while i < len(line):
        if line[i].isdigit() or line[i] == ".":
            j = i
            while j < len(line) and (line[j].isdigit() or line[j] == "."):
                j += 1
            out += group(line[i:j])
            i = j
        else:
            out += line[i]
            i += 1
    return out


def apply(a, op, b):
    a, b = D(a), D(b)
    return {"+": a + b, "-": a - b, "*": a * b, "/": a / b}[op]


def price():
    return rng.choice([D(rng.randint(1, 99)), D(rng.randint(1, 9999)) / 100, D(rng.randint(100, 50000)) / 100])


def typed(x):
    """How a cashier types a price: up to two decimals, "," or "."."""
    s = format(D(x), ".2f").rstrip("0").rstrip(".")
    return s.replace(".", rng.choice([".", ","])) if "." in s else s


# ------------------------------------------------------------------ the program

class Calculator:
    def __init__(self):
        self.proc = None
        self.win = None
        self.history_shown = True
        self.show00 = False
        self.history = []  # lines expected in the history list

    def start(self):
        self.proc = subprocess.Popen([CALC], stdout=subprocess.DEVNULL, stderr=open(os.path.join(WORK, "calc.err"), "w"))
        self.win = wait_until(20, lambda: find_window(self.proc.pid, "^Calculadora$"), "the main window")
        self.focus()

    def focus(self):
        xdo("windowfocus", "--sync", self.win)

    def geometry(self):
        out = run("xdotool", "getwindowgeometry", "--shell", self.win)
        g = dict(line.split("=") for line in out.split())
        return int(g["WIDTH"]), int(g["HEIGHT"])

    # Layout of the window: menu bar, display 100 px, keypad of six rows with
    # 5 px gaps and margins, history panel 230 px plus the 5 px splitter.
    MENU = 20

    def key_xy(self, row, col, ncols=5):
        w, h = self.geometry()
        main_w = w - (235 if self.history_shown else 0)
        kw = (main_w - 10 - 5 * (ncols - 1)) / ncols
        top = self.MENU + 100 + 5
        rh = (h - top - 5 - 25) / 6
        return int(5 + col * (kw + 5) + kw / 2), int(top + row * (rh + 5) + rh / 2)

    KEYS = {
        "MC": (0, 0), "MR": (0, 1), "MS": (0, 2), "M+": (0, 3), "M-": (0, 4),
        "C": (1, 0), "CT": (1, 1), "CE": (1, 2), "BS": (1, 3), "/": (1, 4),
        "7": (2, 0), "8": (2, 1), "9": (2, 2), "*": (2, 3), "sqrt": (2, 4),
        "4": (3, 0), "5": (3, 1), "6": (3, 2), "-": (3, 3), "%": (3, 4),
        "1": (4, 0), "2": (4, 1), "3": (4, 2), "+": (4, 3), "sqr": (4, 4),
    }

    def click_key(self, name):
        if name in self.KEYS:
            row, col = self.KEYS[name]
            x, y = self.key_xy(row, col)
        else:
            last = ["+-", "0"] + (["00"] if self.show00 else []) + [".", "=", "1/x"]
            x, y = self.key_xy(5, last.index(name), len(last))
        xdo("mousemove", "--window", self.win, x, y, "click", 1)

    def click_keys(self, names):
        for n in names:
            self.click_key(n)

    def type(self, text):
        xdo("type", "--delay", 2, "--", text)

    def key(self, *keys):
        xdo("key", "--clearmodifiers", *keys)

    def display(self, expected):
        """Copies the display with Ctrl+C and reads the clipboard until it
        shows what is expected (the copy arrives asynchronously)."""
        global checks
        checks += 1
        self.key("ctrl+c")
        seen = []

        def read():
            seen.append(run("xclip", "-o", "-selection", "clipboard", check=False))
            return seen[-1] == expected

        try:
            wait_until(5, read, "the display to show " + expected)
        except Failure:
            screenshot("failure")
            raise Failure("display shows %r, expected %r" % (seen[-1] if seen else None, expected))

    def type_into_box(self, text):
        """Types text over the focused text box of a dialog and reads the box
        back (Ctrl+A, Ctrl+C) until it holds exactly that; keys sent before
        the box took them are typed again."""
        def holds():
            self.key("ctrl+a", "ctrl+c")
            return run("xclip", "-o", "-selection", "clipboard", check=False) == text

        for _ in range(3):
            self.key("ctrl+a")
            self.type(text)
            try:
                return wait_until(5, holds, "the box to hold " + text)
            except Failure:
                pass
        raise Failure("the text box does not hold %r" % text)

    def record(self, line):
        if self.history_shown:
            self.history.append(group_line(line))

    # Menus by keyboard.
    def ver_item(self, downs):
        self.key("alt+v")
        for _ in range(downs):
            self.key("Down")
        self.key("Return")

    def theme(self, n):
        self.key("alt+v")
        self.key("a")
        for _ in range(n):
            self.key("Down")
        self.key("Return")

    def ini(self):
        try:
            with open(INI, "rb") as f:
                return f.read().decode("ascii")
        except FileNotFoundError:
            return ""

    def ini_has(self, *lines):
        wait_until(10, lambda: all(l + "\r\n" in self.ini() for l in lines), "settings " + ", ".join(lines))


def find_window(pid, name):
    out = run("xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid), "--name", name, check=False)
    return out.split()[0] if out.split() else None


# ------------------------------------------------------------------ the day

def chain(calc, numbers, ops, via_mouse=False):
    """n1 op n2 op ... = typed (or clicked), checked, recorded."""
    acc = numbers[0]
    for op, n in zip(ops, numbers[1:]):
        left, acc = acc, apply(acc, op, n)
    text = typed(numbers[0]) + "".join(op + typed(n) for op, n in zip(ops, numbers[1:])) + "="
    if via_mouse:
        calc.click_keys([c if c != "," else "." for c in text])
    else:
        calc.type(text)
    calc.display(fmt(acc))
    calc.record("%s %s %s = %s" % (fmt(left), ops[-1], fmt(numbers[-1]), fmt(acc)))
    return acc


def sales(calc, count):
    for _ in range(count):
        n = rng.randint(2, 5)
        numbers = [round(price(), 2) for _ in range(n)]
        ops = [rng.choice("++++-*") for _ in range(n - 1)]
        chain(calc, numbers, ops)


def discounts(calc, count):
    for _ in range(count):
        amount = D(rng.randint(100, 99999)) / 100
        pct = rng.choice([D(5), D(10), D("12.5"), D(15), D(21), D(50)])
        op = rng.choice("+-")
        part = amount * pct / 100
        result = apply(amount, op, part)
        calc.type("%s%s%s%%" % (typed(amount), op, typed(pct)))
        calc.display(fmt(part))
        calc.record("%s %% = %s" % (fmt(pct), fmt(part)))
        calc.key("Return")
        calc.display(fmt(result))
        calc.record("%s %s %s = %s" % (fmt(amount), op, fmt(part), fmt(result)))


def phase(name):
    print("  %5.1f s  %s" % (time.monotonic() - START, name), flush=True)


START = time.monotonic()


def day():
    os.makedirs(ART, exist_ok=True)
    calc = Calculator()
    calc.start()
    screenshot("01_morning")

    phase("morning sales")
    # Morning: sales typed on the keyboard, a few clicked on the keypad.
    sales(calc, 120)
    for _ in range(6):
        chain(calc, [rng.randint(1, 99), rng.randint(1, 99)], [rng.choice("+*")], via_mouse=True)

    phase("memory")
    # Customers' subtotals into the memory with the mouse, then the day's total.
    calc.click_key("MC")
    total = D(0)
    for _ in range(8):
        sub = chain(calc, [round(price(), 2), round(price(), 2)], ["+"])
        calc.click_key("M+")
        total += sub
    refund = chain(calc, [rng.randint(1, 20), 2], ["*"])
    calc.click_key("M-")
    total -= refund
    calc.key("Escape")
    calc.display("0")
    calc.click_key("MR")
    calc.display(fmt(total))
    calc.click_key("MC")
    calc.key("Escape")

    phase("theme, discounts")
    # Afternoon theme and discounts.
    calc.theme(3)
    calc.ini_has("Tema=3")
    screenshot("02_theme_azul")
    discounts(calc, 25)

    phase("paste")
    # Amounts pasted from another program, with grouping and blanks.
    for _ in range(10):
        amount = D(rng.randint(100000, 99999999)) / 100
        pasted = "  " + group(format(amount, ".2f")) + "\n"
        set_clipboard(pasted)
        calc.key("ctrl+v")
        calc.display(fmt(amount))
        add = rng.randint(1, 500)
        calc.type("+%d=" % add)
        calc.display(fmt(amount + add))
        calc.record("%s + %d = %s" % (fmt(amount), add, fmt(amount + add)))
    # Text that is not a number changes nothing.
    set_clipboard("total: veinte")
    calc.key("ctrl+v")
    calc.display(fmt(amount + add))

    phase("history hidden")
    # History hidden for a while: nothing is recorded, and the keypad widens.
    calc.key("ctrl+h")
    calc.history_shown = False
    calc.ini_has("Historial=0")
    sales(calc, 10)
    chain(calc, [12, 3], ["+"], via_mouse=True)
    calc.key("ctrl+h")
    calc.history_shown = True
    calc.ini_has("Historial=1")

    phase("00 key, font")
    # The "00" key and a bigger history font.
    calc.ver_item(5)
    calc.show00 = True
    calc.ini_has("Boton00=1")
    calc.click_keys(["5", "00", "*", "3", "="])
    calc.display("1500")
    calc.record("500 * 3 = 1500")
    calc.key("alt+v", "Down", "Down", "Down", "Down", "Right", "Return")  # Letra del historial > Aumentar
    calc.ini_has("TamLetra=11")
    screenshot("03_00_key")

    phase("recall")
    # Recall from the history: clear it, compute three lines, double-click the first.
    w, h = calc.geometry()
    xdo("mousemove", "--window", calc.win, w - 230 + 40, h - 18, "click", 1)  # "Limpiar"
    calc.history = []
    firsts = [chain(calc, [rng.randint(1000, 9999), rng.randint(2, 9)], ["*"]) for _ in range(3)]
    xdo("mousemove", "--window", calc.win, w - 120, calc.MENU + 28 + 9, "click", "--repeat", 2, "--delay", 60, 1)
    calc.display(fmt(firsts[0]))
    calc.type("+1=")
    calc.display(fmt(firsts[0] + 1))
    calc.record("%s + 1 = %s" % (fmt(firsts[0]), fmt(firsts[0] + 1)))
    screenshot("04_recall")

    phase("pick mode")
    # The till asks for values in pick mode while the calculator stays open.
    picks = [
        (12.5, "*2\n", "ctrl+Return", "25"),
        (100, "-15%\n", "ctrl+Return", "85"),
        (7, "+3", "click", "10"),  # a pending operation is completed first
        (0.1, "+0.2=", "ctrl+Return", "0.3"),
        (5, "/0=", "ctrl+Return close", None),  # an error refuses the confirm
        (42, "+1=", "close", None),  # closed without confirming
    ]
    for value, keys, confirm, expected in picks:
        caller = subprocess.Popen(["bash", CALLER, CALC, str(value), os.path.join(WORK, "pick.txt")],
                                  stdout=subprocess.PIPE)
        pick_win = wait_until(20, lambda: find_window_by_name("^Calculadora - seleccionar valor$"), "the pick window")
        xdo("windowfocus", "--sync", pick_win)
        xdo("type", "--delay", 2, "--", keys.replace("\n", ""))
        if "\n" in keys:
            xdo("key", "Return")
        if confirm.startswith("ctrl+Return"):
            xdo("key", "--clearmodifiers", "ctrl+Return")
        if confirm == "click":
            out = run("xdotool", "getwindowgeometry", "--shell", pick_win)
            g = dict(line.split("=") for line in out.split())
            xdo("mousemove", "--window", pick_win, 60, int(g["HEIGHT"]) - 23, "click", 1)
        elif confirm.endswith("close"):
            subprocess.run(["bash", "-c", '. "$0"; e2e_close "$1"', os.path.join(HERE, "lib.sh"), pick_win],
                           check=True)
        out = caller.communicate(timeout=20)[0].decode()
        want = "(sin resultado)\n" if expected is None else expected + "\r\n"
        if out != want:
            raise Failure("pick mode %r %r returned %r, expected %r" % (value, keys, out, want))
    calc.focus()

    phase("evening")
    # Evening: more sales, some with division.
    sales(calc, 80)
    for _ in range(10):
        chain(calc, [rng.randint(10, 9999), rng.choice([2, 4, 5, 8])], ["/"])
    calc.theme(2)
    calc.ini_has("Tema=2")
    screenshot("05_evening")

    phase("save history, close")
    # Closing time: the history saved through the save dialog.
    saved = os.path.join(WORK, "cierre", "historial-del-dia.txt")
    os.makedirs(os.path.dirname(saved), exist_ok=True)
    calc.key("ctrl+s")
    dialog = wait_until(20, lambda: find_window(calc.proc.pid, "^Guardar historial"), "the save dialog")
    xdo("windowfocus", "--sync", dialog)
    calc.type_into_box(saved)
    calc.key("Return")
    wait_until(10, lambda: os.path.exists(saved) and os.path.getsize(saved) > 0, "the saved history")
    wait_until(10, lambda: not find_window(calc.proc.pid, "^Guardar historial"), "the dialog to close")
    want = "".join(line + "\r\n" for line in calc.history).encode()
    got = open(saved, "rb").read()
    if got != want:
        lines = got.decode(errors="replace").split("\r\n")
        for i, (a, b) in enumerate(zip(lines, calc.history)):
            if a != b:
                raise Failure("saved history line %d is %r, expected %r" % (i + 1, a, b))
        raise Failure("saved history has %d lines, expected %d" % (len(lines) - 1, len(calc.history)))

    calc.focus()
    calc.key("ctrl+q")
    calc.proc.wait(timeout=20)
    if calc.proc.returncode != 0:
        raise Failure("exit code %d" % calc.proc.returncode)
    ini = calc.ini()
    for line in ["[Opciones]", "Boton00=1", "Boton000=0", "Historial=1", "Tema=2", "[Historial]",
                 "TamLetra=11", "Ancho=230", "[Ventana]", "Width=660", "Height=480", "Maximizada=0"]:
        if line + "\r\n" not in ini:
            raise Failure("settings file lacks %s:\n%s" % (line, ini))
    print("workday: %d display checks, %d history lines saved, %d pick-mode calls" %
          (checks, len(calc.history), len(picks)))


def find_window_by_name(name):
    out = run("xdotool", "search", "--onlyvisible", "--name", name, check=False)
    return out.split()[0] if out.split() else None


if __name__ == "__main__":
    try:
        day()
    except Failure as e:
        screenshot("failure")
        print("FAIL: %s" % e, file=sys.stderr)
        sys.exit(1)
