#!/usr/bin/env python3
"""The running calculator's Spanish as a person meets it under es_ES, read
through the real AT-SPI bus: the menus and their items, a key's hint, the
message of an empty history, an error on the display, history lines and the
About box, each compared with its accented text where it is shown. A screen
of each lands in the artifacts folder.

    spanish_probe.py PID WINDOW ARTIFACTS
The calculator (process PID, main window WINDOW) must run in the same D-Bus
session with a fresh history; keys are sent with xdotool.
"""
import os
import subprocess
import sys
import tempfile
import time

from atspi_probe import Atspi, GLib, find_app, pump, text_of, walk
from xwd2png import convert, load

# The engine's own texts, shown as the engine writes them.
ENGINE_ERROR = "Error: división entre 0"
ENGINE_ROOT_LINE = "raíz(9) = 3"

MENUS = {
    "Archivo": ["Guardar historial...", "Imprimir historial...", "Devolver resultado", "Salir"],
    "Edición": ["Deshacer", "Copiar", "Pegar"],
    "Ver": ["Mostrar historial", "Anotar cada paso", "Conservar historial", "Limpiar historial",
            "Letra del historial",
            "Mostrar botón 00", "Mostrar botón 000", "Siempre visible", "Apariencia"],
    "Ayuda": ["Acerca de..."],
}

failures = []
HERE = os.path.dirname(os.path.abspath(__file__))


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL: " + what, file=sys.stderr)


def keys(*args):
    subprocess.run(["xdotool"] + list(args), check=True)


def focus(window):
    """The main window takes the keys again, as after a click on it (no
    window manager gives it back when a dialog closes); its tooltips show
    only while it is active."""
    keys("windowfocus", "--sync", window)


def window_around(pid, box):
    """The program's visible window that holds the middle of box."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                           capture_output=True, text=True).stdout.split()
    x, y = box.x + box.width // 2, box.y + box.height // 2
    for window in reversed(found):
        shell = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window],
                               capture_output=True, text=True).stdout
        g = dict(line.split("=", 1) for line in shell.split())
        wx, wy, ww, wh = (int(g[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
        if wx <= x < wx + ww and wy <= y < wy + wh:
            return window, wx, wy
    return None, 0, 0


def screenshot(artifacts, name, pid=None, shown=None):
    """The screen as NAME; with SHOWN (in a window of its own: a menu, a
    tooltip, a dialog), that window alone, once it is painted. A root dump
    leaves such windows black where their depth differs from the screen's."""
    source, origin = ["-root"], (0, 0)
    box = None
    if shown is not None:
        box = shown.get_component_iface().get_extents(Atspi.CoordType.SCREEN)
        found = wait_for(lambda: window_around(pid, box)[0] and window_around(pid, box))
        check(bool(found), "%s: no window around it" % name)
        if not found:
            return
        window, wx, wy = found
        source, origin = ["-id", window], (wx, wy)
    with tempfile.NamedTemporaryFile(suffix=".xwd") as dump:
        end = time.time() + 10
        while True:
            subprocess.run(["xwd", "-silent", "-out", dump.name] + source, check=True)
            if box is None or time.time() > end:
                break
            _, _, at = load(dump.name)
            middle = box.y - origin[1] + box.height // 2
            left = box.x - origin[0]
            if any(at(x, middle) != (0, 0, 0) for x in range(left, left + box.width)):
                break
            pump(0.1)
        check(time.time() <= end, "%s: never painted" % name)
        convert(dump.name, os.path.join(artifacts, "spanish-%s.png" % name))


def wait_for(what, seconds=20):
    """Polls what() while the bus delivers events; returns its last value.
    An object that went away while it was asked counts as not yet."""
    def attempt():
        try:
            return what()
        except GLib.Error:
            return None

    end = time.time() + seconds
    value = attempt()
    while not value and time.time() < end:
        pump(0.1)
        value = attempt()
    return value


def nodes(root):
    """Every accessible under root that is still there: a window that just
    closed (a tooltip, a message) leaves objects that answer no more."""
    for node in walk(root):
        try:
            node.get_role()
            node.get_name()
        except GLib.Error:
            continue
        yield node


def named(app, name, roles=None):
    return next((n for n in nodes(app) if n.get_name() == name and
                 (roles is None or n.get_role() in roles)), None)


def display_of(app):
    return next((n for n in nodes(app) if n.get_role() in (Atspi.Role.TEXT, Atspi.Role.ENTRY) and
                 n.get_name().startswith("Resultado")), None)


def children(node):
    return [node.get_child_at_index(i) for i in range(node.get_child_count())]


def menu_items(menu_item):
    """The items of a menu bar entry's menu, by name, separators left out."""
    items = []
    for menu in children(menu_item):
        for item in children(menu):
            if item is not None and item.get_role() != Atspi.Role.SEPARATOR:
                items.append(item)
    return items


def check_menus(app):
    bars = [n for n in nodes(app) if n.get_role() == Atspi.Role.MENU_BAR]
    check(len(bars) == 1, "menu bars: %d" % len(bars))
    if not bars:
        return
    tops = children(bars[0])
    check([t.get_name() for t in tops] == list(MENUS),
          "menu bar reads %s" % [t.get_name() for t in tops])
    for top in tops:
        names = [item.get_name() for item in menu_items(top)]
        check(names == MENUS.get(top.get_name()),
              "menu %r reads %s" % (top.get_name(), names))


def check_message_box(app, pid, artifacts):
    # Ctrl+S with nothing in the history: a message instead of a dialog.
    keys("key", "--clearmodifiers", "ctrl+s")
    text = "El historial está vacío."
    box = wait_for(lambda: named(app, text, (Atspi.Role.LABEL, Atspi.Role.STATIC)))
    check(box is not None, "no message reading %r" % text)
    if box is not None:
        screenshot(artifacts, "message", pid, box)
    keys("key", "Return")
    wait_for(lambda: named(app, text) is None)


def check_hint(app):
    key = named(app, "Borrar cálculo", (Atspi.Role.PUSH_BUTTON,))
    check(key is not None, "no key named 'Borrar cálculo'")
    if key is not None:
        check(key.get_description() == "Borrar el cálculo actual. Tecla: Esc",
              "the C key's hint reads %r" % key.get_description())


def check_tooltip(app, pid, artifacts):
    """The C key's tooltip as the screen shows it."""
    key = named(app, "Borrar cálculo", (Atspi.Role.PUSH_BUTTON,))
    if key is None:
        return
    box = key.get_component_iface().get_extents(Atspi.CoordType.SCREEN)
    keys("mousemove", str(box.x + box.width // 2), str(box.y + box.height // 2))
    want = "Borrar el cálculo actual\nTecla: Esc"
    tip = wait_for(lambda: next((n for n in nodes(app) if n.get_name() == want or
                                 text_of(n) == want), None))
    check(tip is not None, "no tooltip reading %r" % want)
    if tip is not None:
        screenshot(artifacts, "tooltip", pid, tip)
    keys("mousemove", "0", "0")


def check_display_and_history(app):
    display = display_of(app)
    check(display is not None, "no display")
    if display is None:
        return
    keys("key", "Escape")
    keys("type", "--delay", "40", "5/0=")
    shown = wait_for(lambda: (text_of(display) or "").startswith("Error") and text_of(display))
    check(shown == ENGINE_ERROR, "the display shows %r" % shown)
    display.clear_cache()
    spoken = wait_for(lambda: display.clear_cache() or
                      display.get_name() == "Resultado: Error: división entre 0")
    check(spoken, "the error is spoken as %r" % display.get_name())

    keys("key", "Escape")
    keys("type", "--delay", "40", "1234,5+1=9@")
    lists = [n for n in nodes(app) if n.get_name() == "Historial" and
             n.get_role() in (Atspi.Role.LIST, Atspi.Role.LIST_BOX, Atspi.Role.TABLE)]
    check(bool(lists), "no history list")
    if not lists:
        return
    want = ["1.234,5 + 1 = 1.235,5", ENGINE_ROOT_LINE]
    lines = wait_for(lambda: [c.get_name() for c in children(lists[0])] == want and want)
    check(bool(lines), "the history reads %s" % [c.get_name() for c in children(lists[0])])


def check_about(app, pid, artifacts):
    keys("key", "--clearmodifiers", "alt+y")
    keys("key", "a")
    title = "Acerca de NorvaleCalculadora"
    dialog = wait_for(lambda: named(app, title, (Atspi.Role.DIALOG, Atspi.Role.FRAME)))
    check(dialog is not None, "no dialog %r" % title)
    if dialog is None:
        return
    texts = [text_of(n) for n in nodes(dialog) if n.get_role() == Atspi.Role.TEXT]
    check("Norvale\nSistema de punto de venta y administración" in texts,
          "the About box reads %s" % texts)
    check(named(dialog, "Aceptar", (Atspi.Role.PUSH_BUTTON,)) is not None,
          "no \"Aceptar\" in the About box")
    screenshot(artifacts, "about", pid, dialog)
    keys("key", "Escape")
    wait_for(lambda: named(app, title) is None)


def main():
    pid, window, artifacts = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    Atspi.init()
    app = find_app(pid)
    if app is None:
        print("FAIL: the calculator never appeared on the accessibility bus", file=sys.stderr)
        return 1
    check_menus(app)
    focus(window)
    check_message_box(app, pid, artifacts)
    check_hint(app)
    focus(window)
    check_tooltip(app, pid, artifacts)
    focus(window)
    check_display_and_history(app)
    screenshot(artifacts, "window")
    for menu, path, item in (("archivo", ["alt+a"], "Devolver resultado"),
                             ("ver", ["alt+v"], "Mostrar botón 000"),
                             ("letra", ["alt+v", "Down", "Down", "Down", "Down", "Right"], "Aumentar")):
        focus(window)
        for key in path:
            keys("key", "--clearmodifiers", key)
        shown = wait_for(lambda: next((n for n in nodes(app) if n.get_name() == item and
                                       n.get_state_set().contains(Atspi.StateType.SHOWING)),
                                      None))
        check(shown is not None, "no menu showing %r" % item)
        if shown is not None:
            screenshot(artifacts, "menu-" + menu, pid, shown.get_parent())
        keys("key", "Escape", "Escape")
    focus(window)
    check_about(app, pid, artifacts)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
