#!/usr/bin/env python3
"""The running calculator's Spanish as a person meets it under es_ES, read
through the real AT-SPI bus: the menus and their items, a key's hint, the
message of an empty history, an error on the display, history lines and the
About box, each compared with its accented text where it is shown. A screen
of each lands in the artifacts folder.

    spanish_probe.py PID ARTIFACTS
The calculator (process PID) must run in the same D-Bus session with a fresh
history, its window focused; keys are sent with xdotool.
"""
import os
import subprocess
import sys
import tempfile
import time

from atspi_probe import Atspi, GLib, display_of, find_app, pump, text_of, walk

# The engine's own texts, shown as the engine writes them.
ENGINE_ERROR = "Error: division entre 0"
ENGINE_ROOT_LINE = "raiz(9) = 3"

MENUS = {
    "Archivo": ["Guardar historial...", "Imprimir historial...", "Devolver resultado", "Salir"],
    "Edición": ["Copiar", "Pegar"],
    "Ver": ["Mostrar historial", "Limpiar historial", "Letra del historial",
            "Mostrar botón 00", "Mostrar botón 000", "Apariencia"],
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


def screenshot(artifacts, name):
    with tempfile.NamedTemporaryFile(suffix=".xwd") as dump:
        subprocess.run(["xwd", "-root", "-silent", "-out", dump.name], check=True)
        subprocess.run([sys.executable, os.path.join(HERE, "xwd2png.py"), dump.name,
                        os.path.join(artifacts, "spanish-%s.png" % name)], check=True)


def wait_for(what, seconds=20):
    """Polls what() while the bus delivers events; returns its last value."""
    end = time.time() + seconds
    value = what()
    while not value and time.time() < end:
        pump(0.1)
        value = what()
    return value


def named(app, name, roles=None):
    for node in walk(app):
        try:
            if node.get_name() == name and (roles is None or node.get_role() in roles):
                return node
        except GLib.Error:
            pass
    return None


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
    bars = [n for n in walk(app) if n.get_role() == Atspi.Role.MENU_BAR]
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


def check_message_box(app, artifacts):
    # Ctrl+S with nothing in the history: a message instead of a dialog.
    keys("key", "--clearmodifiers", "ctrl+s")
    text = "El historial está vacío."
    box = wait_for(lambda: named(app, text, (Atspi.Role.LABEL, Atspi.Role.STATIC)))
    check(box is not None, "no message reading %r" % text)
    screenshot(artifacts, "message")
    keys("key", "Return")
    wait_for(lambda: named(app, text) is None)


def check_hint(app):
    key = named(app, "Borrar cálculo", (Atspi.Role.PUSH_BUTTON,))
    check(key is not None, "no key named 'Borrar cálculo'")
    if key is not None:
        check(key.get_description() == "Borrar el cálculo actual. Tecla: Esc",
              "the C key's hint reads %r" % key.get_description())


def check_tooltip(app, artifacts):
    """The C key's tooltip as the screen shows it."""
    key = named(app, "Borrar cálculo", (Atspi.Role.PUSH_BUTTON,))
    if key is None:
        return
    box = key.get_component_iface().get_extents(Atspi.CoordType.SCREEN)
    keys("mousemove", str(box.x + box.width // 2), str(box.y + box.height // 2))
    want = "Borrar el cálculo actual\nTecla: Esc"
    tip = wait_for(lambda: next((n for n in walk(app) if n.get_name() == want or
                                 text_of(n) == want), None))
    check(tip is not None, "no tooltip reading %r" % want)
    screenshot(artifacts, "tooltip")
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
    lists = [n for n in walk(app) if n.get_name() == "Historial" and
             n.get_role() in (Atspi.Role.LIST, Atspi.Role.LIST_BOX, Atspi.Role.TABLE)]
    check(bool(lists), "no history list")
    if not lists:
        return
    want = ["1.234,5 + 1 = 1.235,5", ENGINE_ROOT_LINE]
    lines = wait_for(lambda: [c.get_name() for c in children(lists[0])] == want and want)
    check(bool(lines), "the history reads %s" % [c.get_name() for c in children(lists[0])])


def check_about(app, artifacts):
    keys("key", "--clearmodifiers", "alt+y")
    keys("key", "a")
    title = "Acerca de NorvaleCalculadora"
    dialog = wait_for(lambda: named(app, title, (Atspi.Role.DIALOG, Atspi.Role.FRAME)))
    check(dialog is not None, "no dialog %r" % title)
    if dialog is None:
        return
    texts = [text_of(n) for n in walk(dialog) if n.get_role() == Atspi.Role.TEXT]
    check("Norvale\nSistema de punto de venta y administración" in texts,
          "the About box reads %s" % texts)
    check(named(dialog, "Aceptar", (Atspi.Role.PUSH_BUTTON,)) is not None,
          "no \"Aceptar\" in the About box")
    screenshot(artifacts, "about")
    keys("key", "Escape")
    wait_for(lambda: named(app, title) is None)


def main():
    pid, artifacts = int(sys.argv[1]), sys.argv[2]
    Atspi.init()
    app = find_app(pid)
    if app is None:
        print("FAIL: the calculator never appeared on the accessibility bus", file=sys.stderr)
        return 1
    check_menus(app)
    check_message_box(app, artifacts)
    check_hint(app)
    check_tooltip(app, artifacts)
    check_display_and_history(app)
    screenshot(artifacts, "window")
    keys("key", "--clearmodifiers", "alt+v")
    wait_for(lambda: named(app, "Mostrar botón 000") is not None and
             named(app, "Mostrar botón 000").get_state_set().contains(Atspi.StateType.SHOWING))
    screenshot(artifacts, "menu-ver")
    keys("key", "Escape")
    check_about(app, artifacts)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
