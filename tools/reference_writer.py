"""What every reference-table generator in tools/ shares: computing a value at two precisions
that must agree, formatting high-precision numbers, and writing the table.

A table is tests/data/<name>: '#' comment lines, then rows "function region arg... = value...",
the arguments as exact doubles (repr) and the values to 25 significant digits. A generator
writes its table where its first command-line argument says, or at tests/data/<name>.
"""
import sys
from pathlib import Path

import mpmath as mp

DATA = Path(__file__).resolve().parent.parent / "tests" / "data"


def agreeing(compute, args, precisions=(45, 65), digits=30):
    """compute(*args) (a sequence of mpmath numbers) at each working precision in turn; the
    values at the last precision, or None when any value differs between the precisions by
    more than `digits` significant digits, or compute raises ArithmeticError at one of them.
    Agreement at two precisions keeps a failing mpmath method from slipping a wrong digit in."""
    runs = []
    for dps in precisions:
        with mp.workdps(dps):
            try:
                runs.append([mp.mpf(v) for v in compute(*args)])
            except ArithmeticError:
                return None
    limit = mp.mpf(10) ** -digits
    for values in zip(*runs):
        top = values[-1]
        for v in values[:-1]:
            if v != top and (top == 0 or abs(v - top) > limit * abs(top)):
                return None
    return runs[-1]


def number(value, digits=25):
    """A high-precision value as the tables write it: mpmath's shortest form to `digits`."""
    return mp.nstr(mp.mpf(value), digits, min_fixed=1, max_fixed=0)


def row(function, region, args, values, digits=25):
    """One table row: the arguments as exact doubles, the values to `digits` digits."""
    text = " ".join(repr(float(a)) for a in args)
    return f"{function} {region} {text} = " + " ".join(number(v, digits) for v in values)


def write_table(name, header, lines):
    """Writes the table `name` (to sys.argv[1] when given, else tests/data/<name>): each line of
    `header` as a comment, then the rows in `lines`."""
    path = Path(sys.argv[1]) if len(sys.argv) > 1 else DATA / name
    comments = [h if h.startswith("#") else "# " + h for h in header.splitlines()]
    path.write_text("\n".join(comments + list(lines)) + "\n")
    print(f"wrote {len(lines)} rows to {path}")
