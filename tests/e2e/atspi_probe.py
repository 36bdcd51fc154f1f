#!/usr/bin/env python3
"""What a screen reader finds through the real AT-SPI bus in the running
calculator: every key a push button with its spoken name and a press action,
the display a text with the current value and the keyboard focus, and "="
announced by a text-changed or name-changed event of the display.

    atspi_probe.py PID
The calculator (process PID) must run in the same D-Bus session, with its
window focused; keys are sent with xdotool.
"""
import subprocess
import sys
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

# The bindings Debian 12 ships name some calls deprecated; they still work.
warnings.filterwarnings("ignore", category=DeprecationWarning)

KEY_NAMES = [
    "Borrar memoria", "Recuperar memoria", "Guardar en memoria", "Sumar a memoria",
    "Restar de memoria", "Borrar cálculo", "Borrar todo", "Borrar entrada", "Retroceso",
    "Dividir", "Siete", "Ocho", "Nueve", "Multiplicar", "Raíz cuadrada", "Cuatro", "Cinco",
    "Seis", "Restar", "Porcentaje", "Uno", "Dos", "Tres", "Sumar", "Elevar al cuadrado",
    "Cambiar signo", "Cero", "Separador decimal", "Igual", "Inverso",
]

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL: " + what, file=sys.stderr)


def pump(seconds):
    end = time.time() + seconds
    ctx = GLib.MainContext.default()
    while time.time() < end:
        while ctx.pending():
            ctx.iteration(False)
        time.sleep(0.02)


def find_app(pid, seconds=30):
    end = time.time() + seconds
    while time.time() < end:
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except GLib.Error:
                pass
        pump(0.2)
    return None


def walk(root):
    """Every accessible under root, depth first."""
    out, todo, seen = [], [root], set()
    while todo:
        node = todo.pop()
        if node is None:
            continue
        key = node.get_path() if hasattr(node, "get_path") else id(node)
        if key in seen:
            continue
        seen.add(key)
        out.append(node)
        try:
            count = node.get_child_count()
        except GLib.Error:
            continue
        for i in range(count):
            todo.append(node.get_child_at_index(i))
    return out


def actions(node):
    act = node.get_action_iface()
    if act is None:
        return []
    return [act.get_action_name(i) for i in range(act.get_n_actions())]


def text_of(node):
    t = node.get_text_iface()
    return None if t is None else t.get_text(0, t.get_character_count())


def display_of(app):
    for node in walk(app):
        if node.get_role() in (Atspi.Role.TEXT, Atspi.Role.ENTRY) and \
                node.get_name().startswith("Resultado"):
            return node
    return None


def main():
    pid = int(sys.argv[1])
    Atspi.init()
    app = find_app(pid)
    if app is None:
        print("FAIL: the calculator never appeared on the accessibility bus", file=sys.stderr)
        return 1

    # Every key: a push button with its spoken name and a press action.
    buttons = {}
    for node in walk(app):
        if node.get_role() == Atspi.Role.PUSH_BUTTON:
            buttons[node.get_name()] = node
    for name in KEY_NAMES:
        node = buttons.get(name)
        check(node is not None, "no push button named %r (found %s)" % (name, sorted(buttons)))
        if node is not None:
            check("Press" in actions(node) or "press" in [a.lower() for a in actions(node)],
                  "key %r has no press action: %s" % (name, actions(node)))
    desc = buttons.get("Raíz cuadrada")
    if desc is not None:
        check("Tecla: @" in desc.get_description(),
              "the square root key does not tell its key: %r" % desc.get_description())

    # The display: a text holding the value, with the focus at start.
    display = display_of(app)
    check(display is not None, "no text named Resultado")
    if display is None:
        return 1
    check(text_of(display) == "0", "display text at start is %r" % text_of(display))
    states = display.get_state_set()
    check(states.contains(Atspi.StateType.FOCUSED),
          "the display does not have the focus at start")

    history = [n for n in walk(app) if n.get_name() == "Historial" and
               n.get_role() in (Atspi.Role.LIST, Atspi.Role.LIST_BOX, Atspi.Role.TABLE,
                                Atspi.Role.TREE)]
    check(bool(history), "no list named Historial")

    # "=" is announced: the display's text or name changes with the result.
    heard = []

    def on_event(event):
        try:
            source = event.source
            if source is None or source.get_role() not in (Atspi.Role.TEXT, Atspi.Role.ENTRY):
                return
            if event.type.startswith("object:property-change"):
                # Qt sends the object, not the new name, with the event.
                source.clear_cache()
                heard.append((event.type, source.get_name()))
            else:
                heard.append((event.type, str(event.any_data)))
        except GLib.Error:
            pass

    listener = Atspi.EventListener.new(on_event)
    listener.register("object:text-changed:insert")
    listener.register("object:property-change:accessible-name")
    pump(0.5)

    def keys(*args):
        subprocess.run(["xdotool"] + list(args), check=True)

    for sequence, result in (("12+3=", "15"), ("5/0=", "Error")):
        heard.clear()
        keys("key", "Escape")
        keys("type", "--delay", "40", sequence)
        end = time.time() + 10
        while time.time() < end and not any(result in data for _, data in heard):
            pump(0.1)
        check(any(result in data for _, data in heard),
              "%s: no text-changed or name-changed event with %r (heard %s)" %
              (sequence, result, heard))
        check(result in (text_of(display) or ""),
              "%s: display text is %r" % (sequence, text_of(display)))
    names = [data for kind, data in heard if kind.startswith("object:property-change")]
    check(any("división" in n for n in names),
          "the error is not spoken with its accents: %s" % names)
    check(display.get_state_set().contains(Atspi.StateType.FOCUSED),
          "the display lost the focus after the commands")

    listener.deregister("object:text-changed:insert")
    listener.deregister("object:property-change:accessible-name")

    # The lines are the list's children, each named by its text and placed
    # inside the list, the newest selected.
    if history:
        lines = []
        end = time.time() + 10
        while time.time() < end:
            history[0].clear_cache()
            lines = [history[0].get_child_at_index(i)
                     for i in range(history[0].get_child_count())]
            lines = [line for line in lines if line is not None]
            if any(line.get_name() == "12 + 3 = 15" for line in lines):
                break
            pump(0.2)
        names = [line.get_name() for line in lines]
        # "5/0=" writes no line.
        check(names == ["12 + 3 = 15"], "the list's lines are %r" % names)
        if names == ["12 + 3 = 15"]:
            area = history[0].get_extents(Atspi.CoordType.SCREEN)
            for line in lines:
                box = line.get_extents(Atspi.CoordType.SCREEN)
                check(box.height > 0 and area.x <= box.x and area.y <= box.y and
                      box.x + box.width <= area.x + area.width and
                      box.y + box.height <= area.y + area.height,
                      "line %r at %r, outside the list at %r" %
                      (line.get_name(), (box.x, box.y, box.width, box.height),
                       (area.x, area.y, area.width, area.height)))
            check(lines[-1].get_state_set().contains(Atspi.StateType.SELECTED),
                  "the newest line is not selected")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
