#!/usr/bin/env python3
"""The save dialog of the running calculator as a screen reader finds it: the
folder FOLDER in its file list has the type "Carpeta", and no cell reads
"Folder" (a text Qt's Spanish catalogue lacks).

    savedialog_probe.py PID FOLDER
The dialog must be open, showing a folder that holds the folder FOLDER.
"""
import sys
import time

from atspi_probe import Atspi, find_app, pump, walk


def main():
    pid, folder = int(sys.argv[1]), sys.argv[2]
    Atspi.init()
    app = find_app(pid)
    if app is None:
        print("FAIL: the calculator never appeared on the accessibility bus", file=sys.stderr)
        return 1
    # The file list fills in after the dialog shows.
    names = []
    end = time.time() + 30
    while time.time() < end:
        names = [node.get_name() for node in walk(app)]
        if folder in names and "Guardar historial" in names:
            break
        pump(0.2)
    else:
        print("FAIL: no save dialog listing %r (found %s)" % (folder, sorted(set(names))),
              file=sys.stderr)
        return 1
    if "Folder" in names or "Carpeta" not in names:
        print("FAIL: the type column reads %s" %
              sorted({n for n in names if n in ("Folder", "Carpeta")}), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
