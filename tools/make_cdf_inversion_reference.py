#!/usr/bin/env python3
"""Reference answers of the distribution-function drivers' solves, from mpmath.

Writes tests/data/cdf_inversion_reference.txt, lines "driver region argument... = answer":
the driver's arguments after `which` in its own order (P and Q as doubles, the sought value's
slot holding the point it was derived from), the region "<which>" or "<which>-deep" (a tail
below 1e-20), and the answer: the value of the sought quantity at which the tail the driver
solves on (the smaller of P and Q, or P for the noncentral distributions) equals that tail's
double exactly, found by mpmath's root finder on the logarithm of the tail at 50 digits and
checked at 70. The distribution functions come from tools/distribution_truth.py.
"""
import sys

import mpmath as mp

import distribution_truth as ref
from distribution_truth import DISTRIBUTIONS, illinois
from reference_writer import argument, number, pool, write_table

LOWER_TAIL_ONLY = {"cdfchn", "cdffnc"}

# (driver, which, sought argument, values of every argument after p and q)
CASES = [
    ("cdfbet", 2, "x", dict(x=0.3, a=2.5, b=3.5)),
    ("cdfbet", 2, "x", dict(x=0.97, a=2.5, b=3.5)),
    ("cdfbet", 2, "x", dict(x=1e-30, a=2.5, b=3.5)),
    ("cdfbet", 3, "a", dict(x=0.3, a=2.5, b=3.5)),
    ("cdfbet", 4, "b", dict(x=0.3, a=2.5, b=3.5)),
    ("cdfbet", 3, "a", dict(x=0.01, a=40.0, b=3.5)),
    ("cdfbin", 2, "s", dict(s=3.3, xn=20.0, pr=0.3)),
    ("cdfbin", 3, "xn", dict(s=3.0, xn=20.5, pr=0.3)),
    ("cdfbin", 4, "pr", dict(s=3.0, xn=20.0, pr=0.37)),
    ("cdfbin", 4, "pr", dict(s=2.0, xn=1000.0, pr=0.3)),
    ("cdfchi", 2, "x", dict(x=7.8, df=3.0)),
    ("cdfchi", 2, "x", dict(x=1e-40, df=3.0)),
    ("cdfchi", 2, "x", dict(x=1200.0, df=3.0)),
    ("cdfchi", 3, "df", dict(x=7.8, df=3.0)),
    ("cdfchi", 3, "df", dict(x=1e3, df=2e3)),
    ("cdfchn", 2, "x", dict(x=12.0, df=3.0, pnonc=4.0)),
    ("cdfchn", 3, "df", dict(x=12.0, df=3.0, pnonc=4.0)),
    ("cdfchn", 4, "pnonc", dict(x=12.0, df=3.0, pnonc=4.0)),
    ("cdff", 2, "f", dict(f=2.1, dfn=3.0, dfd=7.5)),
    ("cdff", 2, "f", dict(f=1e-50, dfn=4.0, dfd=6.0)),
    ("cdff", 3, "dfn", dict(f=0.5, dfn=3.0, dfd=7.5)),
    ("cdff", 4, "dfd", dict(f=2.1, dfn=3.0, dfd=7.5)),
    ("cdffnc", 2, "f", dict(f=2.1, dfn=3.0, dfd=7.5, pnonc=2.0)),
    ("cdffnc", 3, "dfn", dict(f=2.1, dfn=3.0, dfd=7.5, pnonc=2.0)),
    ("cdffnc", 4, "dfd", dict(f=2.1, dfn=3.0, dfd=7.5, pnonc=2.0)),
    ("cdffnc", 5, "pnonc", dict(f=2.1, dfn=3.0, dfd=7.5, pnonc=2.0)),
    ("cdfgam", 2, "x", dict(x=2.2, shape=2.5, rate=1.5)),
    ("cdfgam", 2, "x", dict(x=1e-80, shape=2.5, rate=1.5)),
    ("cdfgam", 3, "shape", dict(x=2.2, shape=2.5, rate=1.5)),
    ("cdfgam", 4, "rate", dict(x=2.2, shape=2.5, rate=1.5)),
    ("cdfnbn", 2, "s", dict(s=4.5, xn=3.0, pr=0.4)),
    ("cdfnbn", 3, "xn", dict(s=4.0, xn=3.5, pr=0.4)),
    ("cdfnbn", 4, "pr", dict(s=4.0, xn=3.0, pr=0.4)),
    ("cdfnbn", 2, "s", dict(s=600.0, xn=3.0, pr=0.4)),
    ("cdfnor", 2, "x", dict(x=1.3, mean=0.5, sd=2.0)),
    ("cdfnor", 2, "x", dict(x=-30.0, mean=0.0, sd=1.0)),
    ("cdfnor", 3, "mean", dict(x=1.3, mean=0.5, sd=2.0)),
    ("cdfnor", 4, "sd", dict(x=1.3, mean=0.5, sd=2.0)),
    ("cdfpoi", 2, "s", dict(s=4.4, xlam=6.0)),
    ("cdfpoi", 2, "s", dict(s=2.0, xlam=500.0)),
    ("cdfpoi", 3, "xlam", dict(s=4.0, xlam=6.5)),
    ("cdft", 2, "t", dict(t=1.5, df=5.3)),
    ("cdft", 2, "t", dict(t=-1e80, df=2.5)),
    ("cdft", 2, "t", dict(t=1e30, df=7.0)),
    ("cdft", 3, "df", dict(t=2.2, df=11.0)),
]


def solve(case, dps):
    driver, which, sought, values = case
    names, cdf = DISTRIBUTIONS[driver]
    mp.mp.dps = dps

    def full(v):
        out = dict(values)
        out[sought] = v
        if "y" in names:
            out["y"] = 1 - mp.mpf(out["x"])
        if "ompr" in names:
            out["ompr"] = 1 - mp.mpf(out["pr"])
        return out

    p, q = cdf(full(mp.mpf(values[sought])))
    pd, qd = float(p), float(q)
    lower = driver in LOWER_TAIL_ONLY or pd <= qd
    target = mp.mpf(pd if lower else qd)

    def f(v):
        pair = cdf(full(v))
        return mp.log(pair[0] if lower else pair[1]) - mp.log(target)

    v0 = mp.mpf(values[sought])
    a, b = sorted([v0 * (1 - mp.mpf(10) ** -6), v0 * (1 + mp.mpf(10) ** -6)])
    return pd, qd, illinois(f, a, b), min(pd, qd) < 1e-20


def compute(case):
    try:
        pd, qd, low, deep = solve(case, 50)
        _, _, high, _ = solve(case, 70)
    except ArithmeticError as e:
        print(f"dropped {case}: {e}", file=sys.stderr)
        return None
    if abs(low - high) > mp.mpf(10) ** -30 * abs(high):
        return None
    driver, which, sought, values = case
    names = DISTRIBUTIONS[driver][0]
    args = [pd, qd]
    for n in names:
        if n == "y":
            args.append(1 - values["x"])
        elif n == "ompr":
            args.append(1 - values["pr"])
        else:
            args.append(values[n])
    region = f"{which}-deep" if deep else f"{which}"
    return f"{driver} {region} {' '.join(argument(a) for a in args)} = {number(high, 20)}"


def main():
    with pool() as workers:
        rows = workers.map(compute, CASES)
    write_table("cdf_inversion_reference.txt",
                "Distribution-function solves: driver which arguments = answer "
                "(mpmath, tools/make_cdf_inversion_reference.py)", [r for r in rows if r is not None])
    print(f"{rows.count(None)} dropped for disagreement")


if __name__ == "__main__":
    main()
