"""Asks the user for a number with the Norvale calculator in pick mode.

    from calc_pick import pick_value, CalculatorError
    amount = pick_value(Decimal("12.5"))   # a Decimal, or None when cancelled

From a shell: python3 calc_pick.py [START_VALUE] prints the number or
"cancelled". The calculator is the one named by the CALCULADORA environment
variable, or calculadora found on PATH.
"""

import os
import subprocess
import sys
import tempfile
from decimal import Decimal, InvalidOperation


class CalculatorError(Exception):
    """The calculator could not run, or could not write the value."""


def start_value_argument(value):
    """12.5 as "125E-1": with no decimal separator in it, the calculator
    reads it the same under every regional format."""
    number = Decimal(str(value)).normalize()
    if not number.is_finite():
        raise ValueError(f"not a number: {value}")
    sign, digits, exponent = number.as_tuple()
    text = ("-" if sign else "") + "".join(map(str, digits))
    if exponent >= 0:
        return text + "0" * exponent
    return f"{text}E{exponent}"


def pick_value(start=None, calculator=None):
    """Starts the calculator with START (a number, or None for 0), waits for
    it to close and returns the number the user confirmed as a Decimal, or
    None when the user closed the window without confirming."""
    calculator = calculator or os.environ.get("CALCULADORA", "calculadora")
    # A folder of its own for each call: no result file from an earlier call
    # can be read as this one's, and no other caller writes there.
    with tempfile.TemporaryDirectory(prefix="calc-pick-") as folder:
        result = os.path.join(folder, "result.txt")
        args = [calculator, "--pick", "--out=" + result]
        if start is not None:
            args.append("--value=" + start_value_argument(start))
        try:
            run = subprocess.run(args, stdin=subprocess.DEVNULL,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        except OSError as error:
            raise CalculatorError(f"cannot start {calculator}: {error}") from error
        message = run.stderr.decode(errors="replace").strip()
        if run.returncode == 1:
            raise CalculatorError(message or "no display available for the calculator")
        if run.returncode == 2:
            raise CalculatorError("the calculator could not write the value")
        if run.returncode < 0:
            raise CalculatorError(f"{calculator} was ended by signal {-run.returncode}: {message}")
        if run.returncode != 0:
            raise CalculatorError(f"{calculator} ended with status {run.returncode}: {message}")
        try:
            with open(result, "rb") as file:
                text = file.read()
        except FileNotFoundError:
            return None  # cancelled: nothing is written
    # One line: "12.5", "-0.05" or "1.23456789012346E15", then CR LF.
    try:
        if not text.endswith(b"\r\n"):
            raise InvalidOperation
        return Decimal(text[:-2].decode("ascii"))
    except (InvalidOperation, UnicodeDecodeError):
        raise CalculatorError(f"unexpected result file: {text!r}") from None


def main():
    start = None
    if len(sys.argv) > 1:
        try:
            start = Decimal(sys.argv[1])
        except InvalidOperation:
            print(f"calc_pick: not a number: {sys.argv[1]}", file=sys.stderr)
            return 1
    try:
        value = pick_value(start)
    except (CalculatorError, ValueError) as error:
        print(f"calc_pick: {error}", file=sys.stderr)
        return 1
    print("cancelled" if value is None else value)
    return 0


if __name__ == "__main__":
    sys.exit(main())
