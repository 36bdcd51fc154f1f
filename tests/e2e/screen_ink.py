#!/usr/bin/env python3
"""Reads a 24/32-bit xwd screen dump and answers questions about the
calculator's pixels (standard library only).

    screen_ink.py FILE display X Y W H
        The display box (the white box below the menu bar) of the window at
        X Y W H: prints "BOX left top right bottom INK left right" in screen
        pixels, INK being the columns that hold text.
    screen_ink.py FILE selected X Y W H
        The same for the highlighted history line inside the window.
    screen_ink.py FILE same OTHER X Y W H
        Exit code 0 when both dumps are equal inside the rectangle.
    screen_ink.py FILE lines X Y W H
        The text lines inside the rectangle, on its most common colour: one
        "LINE top bottom" per run of rows holding ink, top to bottom.
"""
import os
import sys
from collections import Counter

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xwd2png import load  # noqa: E402


WHITE = (255, 255, 255)


def run_down(at, x, y0, y1, pred):
    """First run of rows in [y0, y1) where pred(pixel) holds at column x."""
    top = None
    for y in range(y0, y1):
        if pred(at(x, y)):
            if top is None:
                top = y
        elif top is not None:
            return top, y - 1
    return (top, y1 - 1) if top is not None else (None, None)


def ink_columns(at, left, top, right, bottom, background):
    cols = []
    for x in range(left, right + 1):
        for y in range(top, bottom + 1):
            p = at(x, y)
            if sum(abs(a - b) for a, b in zip(p, background)) > 120:
                cols.append(x)
                break
    return (cols[0], cols[-1]) if cols else (None, None)


def display_box(at, x, y, w, h):
    top, bottom = run_down(at, x + 1, y, y + h, lambda p: p == WHITE)
    if top is None:
        sys.exit("no display box")
    # The box is as wide as the strip above it, which has the window's colour
    # (the history panel beside it is white like the box).
    strip = at(x + 1, top - 3)
    right = x + 1
    while right + 1 < x + w and at(right + 1, top - 3) == strip:
        right += 1
    return x, top, right, bottom, WHITE


def selected_line(at, x, y, w, h):
    def highlighted(p):
        r, g, b = p
        return b > r + 60  # the selection colour is a saturated blue

    col = x + w - 12
    top, bottom = run_down(at, col, y, y + h, highlighted)
    if top is None:
        sys.exit("no highlighted history line")
    colour = at(col, top + 1)
    right = col
    while right + 1 < x + w and at(right + 1, top + 1) == colour:
        right += 1
    left = col
    while left - 1 >= x and at(left - 1, top + 1) == colour:
        left -= 1
    return left, top, right, bottom, colour


def text_lines(at, x, y, w, h):
    background = Counter(at(xx, yy) for yy in range(y, y + h)
                         for xx in range(x, x + w)).most_common(1)[0][0]
    runs = []
    for yy in range(y, y + h):
        inked = any(sum(abs(a - b) for a, b in zip(at(xx, yy), background)) > 120
                    for xx in range(x, x + w))
        if inked and runs and runs[-1][1] == yy - 1:
            runs[-1][1] = yy
        elif inked:
            runs.append([yy, yy])
    return runs


def main():
    path, what = sys.argv[1], sys.argv[2]
    _, _, at = load(path)
    if what == "lines":
        for top, bottom in text_lines(at, *map(int, sys.argv[3:7])):
            print("LINE", top, bottom)
        return
    if what == "same":
        _, _, other = load(sys.argv[3])
        x, y, w, h = map(int, sys.argv[4:8])
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                if at(xx, yy) != other(xx, yy):
                    print("differs at", xx, yy)
                    sys.exit(1)
        return
    x, y, w, h = map(int, sys.argv[3:7])
    finder = display_box if what == "display" else selected_line
    left, top, right, bottom, background = finder(at, x, y, w, h)
    ink_left, ink_right = ink_columns(at, left, top, right, bottom, background)
    print("BOX", left, top, right, bottom, "INK", ink_left, ink_right)


if __name__ == "__main__":
    main()
