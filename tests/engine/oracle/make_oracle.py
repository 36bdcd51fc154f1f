#!/usr/bin/env python3
"""Writes oracle_table.tsv: random key sequences of a till and the display
and history lines an exact decimal calculator shows for them, computed with
Python's decimal module (34 digits, ties to even), independently of the
engine. Run once; the table is committed and read by the engine tests.

A row: keys<TAB>final display<TAB>history lines joined by " | ".
Keys use the engine tests' names: a run of digits, ".", "neg", + - * /, =,
%, sqrt, sqr, inv, and v=<number> for a value loaded as by paste.
"""
import random
import sys
from decimal import ROUND_HALF_EVEN, ROUND_HALF_UP, Context, Decimal
from pathlib import Path

CTX = Context(prec=34, rounding=ROUND_HALF_EVEN, Emax=999999, Emin=-999999)
WIDE = Context(prec=100, Emax=999999, Emin=-999999)
MAX = Decimal("1.79769313486232E308")
MIN = Decimal("4.94065645841247E-324")
OPS = "+-*/"


def in_range(x):
    if not x.is_finite() or x.is_zero():
        return x
    if abs(x) > MAX:
        return Decimal("-Infinity") if x < 0 else Decimal("Infinity")
    if abs(x) < MIN:
        return Decimal("-0") if x < 0 else Decimal(0)
    return x


def fmt(x):
    """15 significant digits, half away from zero; fixed for exponents -5..14."""
    if not x.is_finite():
        return "Error"
    if x.is_zero():
        return "0"
    q = Decimal(1).scaleb(x.adjusted() - 14, WIDE)
    r = abs(x).quantize(q, rounding=ROUND_HALF_UP, context=WIDE)
    lead = r.adjusted()
    digits = "".join(map(str, r.as_tuple().digits)).rstrip("0") or "0"
    sign = "-" if x < 0 else ""
    if -5 <= lead <= 14:
        if lead >= 0:
            if len(digits) <= lead + 1:
                return sign + digits + "0" * (lead + 1 - len(digits))
            return sign + digits[: lead + 1] + "." + digits[lead + 1 :]
        return sign + "0." + "0" * (-lead - 1) + digits
    mantissa = digits[0] + ("." + digits[1:] if len(digits) > 1 else "")
    return sign + mantissa + "E" + str(lead)


def apply(a, b, op):
    f = {"+": CTX.add, "-": CTX.subtract, "*": CTX.multiply, "/": CTX.divide}[op]
    return in_range(f(a, b))


def entry_value(text):
    """The value of a typed text: an entry holds 15 digits, later ones are dropped."""
    kept, digits = "", 0
    for c in text:
        if c.isdigit():
            if digits == 15:
                continue
            digits += 1
        kept += c
    return Decimal(kept)


def typed_number(rng):
    """Keys and value of a number typed on the keypad; up to 16 digits are
    pressed, so that the 16th is sometimes dropped."""
    kind = rng.random()
    if kind < 0.4:  # an amount with cents
        text = f"{rng.randint(0, 9999)}.{rng.randint(0, 99):02d}"
    elif kind < 0.6:
        text = str(rng.randint(1, 10 ** rng.randint(1, 16) - 1))
    elif kind < 0.8:
        whole = rng.randint(1, 13)
        frac = rng.randint(1, 15 - whole)
        text = str(rng.randint(0, 10**whole - 1)) + "." + "".join(
            rng.choice("0123456789") for _ in range(frac))
    else:  # a 16th digit that would round the 15th
        text = "".join(rng.choice("123456789") for _ in range(15)) + rng.choice("456")
    whole, _, frac = text.partition(".")
    keys = whole + (" . " + frac if frac else "")
    value = entry_value(text)
    if rng.random() < 0.15:
        keys += " neg"
        value = -value
    return keys, value


def loaded_number(rng):
    """A value loaded as by paste: any magnitude in range, up to 34 digits."""
    n = rng.randint(1, 34)
    digits = str(rng.randint(1, 9)) + "".join(rng.choice("0123456789") for _ in range(n - 1))
    lead = rng.randint(-323, 307)
    value = Decimal(f"{'-' if rng.random() < 0.3 else ''}{digits}E{lead - n + 1}")
    if rng.random() < 0.05:
        value = rng.choice([MAX, -MAX, MIN, -MIN])
    return "v=" + str(value), value


def operand(rng):
    return loaded_number(rng) if rng.random() < 0.25 else typed_number(rng)


def row(rng):
    keys, cur = operand(rng)
    history = []

    def entry():
        return cur if cur.is_finite() else Decimal(0)

    last = None  # (op, operand) that "=" repeats on the number shown
    typing = not keys.startswith("v=")
    for _ in range(rng.randint(1, 6)):
        kind = rng.random()
        if kind < 0.4:  # op b =
            op = rng.choice(OPS)
            k, b = operand(rng)
            if op == "/" and b.is_zero():
                op = "+"
            a = entry()
            r = apply(a, b, op)
            keys += f" {op} {k} ="
            history.append(f"{fmt(a)} {op} {fmt(b)} = {fmt(r)}")
            cur, last = r, (op, b)
        elif kind < 0.5 and last:  # repeated equals on the number shown
            op, b = last
            a = entry()
            if not typing and rng.random() < 0.5:
                # A number typed, loaded or negated after the result takes its place.
                k, a = operand(rng) if rng.random() < 0.7 else ("neg", cur.copy_negate() if cur else cur)
                keys += " " + k
                a = a if a.is_finite() else Decimal(0)
            r = apply(a, b, op)
            keys += " ="
            history.append(f"{fmt(a)} {op} {fmt(b)} = {fmt(r)}")
            cur = r
        elif kind < 0.55 and not last:  # "=" alone ends the entry, completes nothing
            if not typing:
                k, cur = operand(rng)
                keys += " " + k
            keys += " ="
            cur = entry()
        elif kind < 0.65:  # a op b op2 c =: the chained result shows, no line
            op, op2 = rng.choice(OPS), rng.choice(OPS)
            k, b = operand(rng)
            k2, c = operand(rng)
            if op == "/" and b.is_zero():
                op = "+"
            if op2 == "/" and c.is_zero():
                op2 = "-"
            acc = apply(entry(), b, op)
            r = apply(acc, c, op2)
            keys += f" {op} {k} {op2} {k2} ="
            history.append(f"{fmt(acc)} {op2} {fmt(c)} = {fmt(r)}")
            cur, last = r, (op2, c)
        elif kind < 0.75:  # a +/- b % =: discount or surcharge
            op = rng.choice("+-")
            k, b = typed_number(rng)
            a = entry()
            pct = in_range(CTX.divide(in_range(CTX.multiply(a, b)), Decimal(100)))
            # "=" reads the shown percentage; an overflowed one ("Error") as 0.
            x = pct if pct.is_finite() else Decimal(0)
            r = apply(a, x, op)
            keys += f" {op} {k} % ="
            history.append(f"{fmt(b)} % = {fmt(pct)}")
            history.append(f"{fmt(a)} {op} {fmt(x)} = {fmt(r)}")
            cur, last = r, (op, x)
        else:  # a one-operand function
            x = entry()
            fn = rng.choice(["sqrt", "sqr", "inv", "%"])
            if fn == "sqrt" and x < 0:
                fn = "sqr"
            if fn == "inv" and x.is_zero():
                fn = "sqr"
            if fn == "sqrt":
                r, line = in_range(CTX.sqrt(x)), f"raíz({fmt(x)}) = "
            elif fn == "sqr":
                r, line = in_range(CTX.multiply(x, x)), f"sqr({fmt(x)}) = "
            elif fn == "inv":
                r, line = in_range(CTX.divide(Decimal(1), x)), f"1/({fmt(x)}) = "
            else:
                r, line = in_range(CTX.divide(x, Decimal(100))), f"{fmt(x)} % = "
            keys += " " + fn
            history.append(line + fmt(r))
            cur = r
        typing = False
    return f"{keys}\t{fmt(cur)}\t{' | '.join(history)}"


def main():
    rng = random.Random(20241215)
    rows = [row(rng) for _ in range(1200)]
    out = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).with_name("oracle_table.tsv"))
    out.write_text("\n".join(rows) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main()
