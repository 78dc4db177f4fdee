"""What every reference-table generator in tools/ shares: computing a value at two precisions
that must agree, formatting high-precision numbers, and writing the table.

A generator is tools/make_<table>.py and writes <table>.txt or <table>.h: by default the
committed file (under tests/data, or for a constant table of the library beside its sources),
or wherever its first command-line argument says; `make data` relies on both. A text table is
'#' comment lines, then rows "function region arg... = value...", the arguments as exact
doubles (repr) and the values to 25 significant digits.
"""
import os
import sys
from multiprocessing import Pool
from pathlib import Path

import mpmath as mp

ROOT = Path(__file__).resolve().parent.parent
DATA = ROOT / "tests" / "data"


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
    """A high-precision value as the tables write it: mpmath's shortest form to `digits`.
    An mpmath number is printed from all of its digits, whatever the working precision."""
    v = value if isinstance(value, mp.mpf) else mp.mpf(value)
    if mp.isinf(v):
        return "inf" if v > 0 else "-inf"
    return mp.nstr(v, digits, min_fixed=1, max_fixed=0)


def argument(a):
    """An argument as the tables write it: an integer as it is, anything else as its double."""
    return str(a) if isinstance(a, int) else repr(float(a))


def row(function, region, args, values, digits=25):
    """One table row: the arguments as exact doubles, the values to `digits` digits."""
    text = " ".join(argument(a) for a in args)
    return f"{function} {region} {text} = " + " ".join(number(v, digits) for v in values)


def pool():
    """The worker processes of a generator: $KELVO_JOBS of them (`make data JOBS=n`), else one
    per processor."""
    jobs = os.environ.get("KELVO_JOBS")
    return Pool(int(jobs) if jobs else None)


def output_path(default):
    """Where a generator writes: its first command-line argument, else `default`."""
    return Path(sys.argv[1]) if len(sys.argv) > 1 else Path(default)


def write_file(default, text):
    """Writes `text` as it is (a C++ header table) to output_path(default)."""
    path = output_path(default)
    path.write_text(text)
    print(f"wrote {path}")


def write_table(name, header, lines):
    """Writes the text table `name` (to sys.argv[1] when given, else tests/data/<name>): each
    line of `header` as a comment, then the rows in `lines`."""
    path = output_path(DATA / name)
    comments = [h if h.startswith("#") else "# " + h for h in header.splitlines()]
    path.write_text("\n".join(comments + list(lines)) + "\n")
    print(f"wrote {len(lines)} rows to {path}")
