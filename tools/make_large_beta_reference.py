#!/usr/bin/env python3
"""Reference values of the incomplete beta ratio and of the beta, binomial, negative binomial,
F and t kernels at large shapes (10^3 to 10^6 and a few beyond).

Writes tests/data/large_beta_reference.txt, rows

    bratio REGION a b x y = I_x(a, b) 1 - I_x(a, b)
    cumbet REGION x a b = P Q            cumbin REGION s xn pr = P Q
    cumnbn REGION s xn pr = P Q          cumf REGION f dfn dfd = P Q       cumt REGION t df = P Q

REGION is "bulk" within 5 standard deviations of the mean, "tail" beyond (out to 40), and
"edge" for points placed where the smaller tail is 1e-30 to 1e-300. The bratio rows "F-x" and
"t-x" are at the x, y that cumf_ and cumt_ form in double arithmetic from their rows, so that
the error of the ratio itself can be told apart from the rounding of x; as the two are not
exact complements there, the larger is rounded to 1 minus the smaller and the smaller replaced
by its exact complement, a shift of at most 2^-54 (the kernels' own rounding is larger).
Every value comes from tools/beta_truth.py at 45 and at 65 digits, agreeing to 30.
"""
import math
import sys
from pathlib import Path

import mpmath as mp

sys.path.insert(0, str(Path(__file__).resolve().parent))
from beta_truth import incomplete_beta  # noqa: E402
from reference_writer import agreeing, pool, row, write_table  # noqa: E402

SHAPES = [(1e3, 1e3), (1234.5, 3000.25), (3e3, 1e3), (1e4, 1e4), (2e4, 7.5e3), (1e5, 1e5),
          (1e5, 2.5e5), (3e5, 1e5), (1e6, 1e6), (1e6, 3e5), (1e3, 1e6), (1e6, 2e3), (5e6, 5e6)]
OFFSETS = [-40, -20, -10, -5, -3, -1, -0.3, 0.3, 1, 3, 5, 10, 20, 40]
EDGE_TARGETS = [1e-30, 1e-100, 1e-200, 1e-290]


def pair_x(x):
    """x and y = 1 - x, both exact doubles with x + y = 1."""
    if x <= 0.5:
        y = 1.0 - x
        return 1.0 - y, y
    return x, 1.0 - x


def pair_small(x, y):
    """(x, y) as exact complements in doubles, moving the smaller by at most 2^-54."""
    if x <= y:
        return pair_x(x)
    x = 1.0 - y
    return x, 1.0 - x


def region(k):
    return "bulk" if abs(k) <= 5 else "tail"


def log_tail_estimate(a, b, x):
    """-ln of the leading behaviour of the smaller tail, a ln(x0/x) + b ln(y0/y)."""
    x0 = a / (a + b)
    return a * math.log(x0 / x) + b * math.log((1 - x0) / (1 - x))


def edge_x(a, b, target, side):
    """x below (side -1) or above (side +1) the mode where the tail is about `target`."""
    x0 = a / (a + b)
    lo, hi = (1e-300, x0) if side < 0 else (x0, 1 - 1e-16)
    goal = -math.log(target)
    for _ in range(200):
        mid = 0.5 * (lo + hi)
        inside = log_tail_estimate(a, b, mid) < goal
        if (side < 0) == inside:
            hi = mid
        else:
            lo = mid
    return 0.5 * (lo + hi)


def beta_points(a, b):
    """(region, x) over the bulk, the tails and the edges of I_x(a, b)."""
    n = a + b
    mode, sd = a / n, math.sqrt(a * b / (n * n * (n + 1)))
    out = [(region(k), mode + k * sd) for k in OFFSETS]
    out += [("edge", edge_x(a, b, t, s)) for t in EDGE_TARGETS for s in (-1, 1)]
    return [(r, x) for r, x in out if 0 < x < 1]


def cases():
    out = []
    for a, b in SHAPES:
        for r, x in beta_points(a, b):
            x, y = pair_x(x)
            out.append(("bratio", r, (a, b, x, y)))
            out.append(("cumbet", r, (x, a, b)))
    # Binomial: a = s + 1, b = xn - s at I_pr; negative binomial: a = xn, b = s + 1.
    for xn, pr in [(2e3, 0.5), (1e5, 0.3), (2e6, 0.75), (1e6, 0.002)]:
        pr, _ = pair_x(pr)
        mean, sd = xn * pr, math.sqrt(xn * pr * (1 - pr))
        for k in OFFSETS:
            s = math.floor(mean + k * sd)
            if 0 <= s < xn:
                out.append(("cumbin", region(k), (float(s), xn, pr)))
    for xn, pr in [(1e3, 0.5), (1e5, 0.8), (3e5, 0.2), (1e6, 0.999)]:
        pr, _ = pair_x(pr)
        mean, sd = xn * (1 - pr) / pr, math.sqrt(xn * (1 - pr)) / pr
        for k in OFFSETS:
            s = math.floor(mean + k * sd)
            if s >= 0:
                out.append(("cumnbn", region(k), (float(s), xn, pr)))
    # F with both degrees of freedom large (shapes dfd/2, dfn/2); t with large df.
    for dfn, dfd in [(2e3, 2e3), (2e4, 6e3), (2e5, 2e6), (2e6, 2e6)]:
        a, b = dfd / 2, dfn / 2
        for r, x in beta_points(a, b):
            f = dfd * (1 - x) / (dfn * x)  # x = dfd/(dfd + dfn f) is the upper tail's argument
            out.append(("cumf", r, (f, dfn, dfd)))
            u = dfn * f
            v = dfd + u
            bx = dfd / v
            by = u / v if bx > 0.5 else 1.0 - bx
            out.append(("bratio", "F-x", (a, b) + pair_small(bx, by)))
    for df in (2e3, 1e5, 2e6):
        for k in (0.3, 1, 3, 5, 10, 20, 37):
            for t in (-k, k):
                out.append(("cumt", region(k), (t, df)))
                tt = t * t
                v = df + tt
                out.append(("bratio", "t-x", (df / 2, 0.5) + pair_small(df / v, tt / v)))
    return out


def bratio(a, b, x, y):
    return incomplete_beta(a, b, x)


def cumbet(x, a, b):
    return incomplete_beta(a, b, x)


def cumbin(s, xn, pr):
    upper, lower = incomplete_beta(s + 1, xn - s, pr)
    return lower, upper


def cumnbn(s, xn, pr):
    return incomplete_beta(xn, s + 1, pr)


def cumf(f, dfn, dfd):
    f, dfn, dfd = mp.mpf(f), mp.mpf(dfn), mp.mpf(dfd)
    upper, lower = incomplete_beta(dfd / 2, dfn / 2, dfd / (dfd + dfn * f))
    return lower, upper


def cumt(t, df):
    t, df = mp.mpf(t), mp.mpf(df)
    small, large = incomplete_beta(df / 2, mp.mpf(1) / 2, df / (df + t * t))
    outer, inner = small / 2, large + small / 2
    return (outer, inner) if t <= 0 else (inner, outer)


FUNCTIONS = dict(bratio=bratio, cumbet=cumbet, cumbin=cumbin, cumnbn=cumnbn, cumf=cumf, cumt=cumt)


def compute(case):
    name, reg, args = case
    values = agreeing(FUNCTIONS[name], args)
    return None if values is None else row(name, reg, args, values)


def main():
    with pool() as workers:
        rows = workers.map(compute, cases(), chunksize=2)
    lines = [r for r in rows if r is not None]
    header = ("Incomplete beta ratio and the beta-family kernels at large shapes: function region args = P Q\n"
              "(tools/make_large_beta_reference.py: tools/beta_truth.py at 45 and 65 digits, agreeing to 30;\n"
              f"{len(rows) - len(lines)} points dropped for disagreement)")
    write_table("large_beta_reference.txt", header, lines)


if __name__ == "__main__":
    main()
