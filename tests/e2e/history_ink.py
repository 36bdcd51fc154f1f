#!/usr/bin/env python3
"""Reads the highlighted history line from a 24/32-bit xwd screen dump of the
calculator's window, glyph by glyph (standard library only), and says whether
it could read as another number:

    history_ink.py FILE X Y W H

The window lies at X Y W H. The highlighted line is the widest run of the
selection colour right of the calculator's keypad. Prints
"LINE left top right bottom INK left right GLYPHS n ELLIPSIS yes|no" and exits 0, or
exits 1 with the fault:
  - ink at the highlight's edge: the text is cut there (under a scroll bar);
  - a "…" (a row of dots on the baseline) anywhere but at the start, that is
    inside a number;
  - a "…" without a blank after it: the cut split a number.
"""
import os
import sys
from collections import Counter

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xwd2png import load  # noqa: E402

# The main panel is never narrower than this; the keypad's blue "=" is in it.
MAIN_PANEL = 300


def highlighted(p):
    r, g, b = p
    return b > r + 60


def find_line(at, x, y, w, h):
    """Edges of the selection highlight in the history panel: its widest run
    of the selection colour (a row without text) gives left and right, its
    left edge (the text keeps clear of it) top and bottom."""
    widest = None
    for yy in range(y, y + h):
        xx = x + MAIN_PANEL
        while xx < x + w:
            if highlighted(at(xx, yy)):
                start = xx
                while xx < x + w and highlighted(at(xx, yy)):
                    xx += 1
                if widest is None or xx - start > widest[2] - widest[1]:
                    widest = (yy, start, xx)
            xx += 1
    if widest is None or widest[2] - widest[1] < 40:
        sys.exit("no highlighted history line")
    row, left, end = widest

    def edge(yy):
        return highlighted(at(left, yy)) and highlighted(at(left + 1, yy))

    top = row
    while top > y and edge(top - 1):
        top -= 1
    bottom = row
    while bottom + 1 < y + h and edge(bottom + 1):
        bottom += 1
    return left, top, end - 1, bottom


def glyphs(at, left, top, right, bottom):
    """Runs of columns holding text ink, each as [left, right, top, bottom]."""
    background = Counter(at(xx, yy) for xx in range(left, right + 1)
                         for yy in (top, bottom)).most_common(1)[0][0]

    def ink(p):
        return sum(abs(a - b) for a, b in zip(p, background)) > 120

    found = []
    for xx in range(left, right + 1):
        ys = [yy for yy in range(top, bottom + 1) if ink(at(xx, yy))]
        if not ys:
            continue
        if found and found[-1][1] == xx - 1:
            g = found[-1]
            g[1] = xx
            g[2] = min(g[2], ys[0])
            g[3] = max(g[3], ys[-1])
        else:
            found.append([xx, xx, ys[0], ys[-1]])
    return found


def main():
    path = sys.argv[1]
    x, y, w, h = map(int, sys.argv[2:6])
    _, _, at = load(path)
    left, top, right, bottom = find_line(at, x, y, w, h)
    found = glyphs(at, left, top, right, bottom)
    if not found:
        sys.exit("no text in the highlighted line")
    summary = "LINE %d %d %d %d INK %d %d GLYPHS %d" % (
        left, top, right, bottom, found[0][0], found[-1][1], len(found))

    faults = []
    if found[0][0] - left < 2:
        faults.append("the text touches the highlight's left edge")
    if right - found[-1][1] < 2:
        faults.append("the text runs to the highlight's right edge (cut)")

    # The digits' band: most glyphs of a history line are digits.
    tall = max(g[3] - g[2] + 1 for g in found)
    big = [g for g in found if g[3] - g[2] + 1 >= tall * 0.6]
    digit_top = Counter(g[2] for g in big).most_common(1)[0][0]
    baseline = Counter(g[3] for g in big).most_common(1)[0][0]
    height = baseline - digit_top + 1

    def dot(g):
        return g[2] > digit_top + height * 0.6 and g[3] >= baseline - 1

    # A "…": dots on the baseline spanning about a digit's height or more (a
    # full stop or a comma alone spans much less).
    ellipses = []
    i = 0
    while i < len(found):
        if dot(found[i]):
            j = i
            while j + 1 < len(found) and dot(found[j + 1]):
                j += 1
            if found[j][1] - found[i][0] + 1 >= height * 0.6:
                ellipses.append((i, j))
            i = j + 1
        else:
            i += 1
    for i, j in ellipses:
        if i != 0:
            faults.append("a \u2026 inside the line, at x=%d" % found[i][0])
            continue
        if j + 1 < len(found):
            after = found[j + 1]
            if after[0] - found[j][1] - 1 < height * 0.2:
                faults.append("no blank after the \u2026")
    summary += " ELLIPSIS %s" % ("yes" if ellipses else "no")
    print(summary)
    if faults:
        sys.exit("; ".join(faults) + " (" + summary + ")")


if __name__ == "__main__":
    main()
