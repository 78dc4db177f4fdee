#!/usr/bin/env python3
"""Reference values of the incomplete gamma ratios and their inverse at large shapes, from mpmath.

Writes tests/data/large_gamma_reference.txt: rows "function region argument... = value..." for
gratio (ind, a, x = P Q), the gamma, chi-square and Poisson kernels (cumgam x a, cumchi x df,
cumpoi s xlam = P Q) and the inverse gaminv (a p q = x), at shapes 1e3 to 1e6, around the
bulk (1 to 40 standard deviations) and into both tails down to about 1e-300. Every value is
computed at 45 and at 65 digits and must agree to 30 (tools/reference_writer.py). The ratios
come from the series and continued fraction of tools/distribution_truth.py (mpmath's own
gammainc recurses without end at some of these shapes); the inverse is solved by Newton steps
on them.

Regions: "temme" where |1 - x/a| <= 0.4 (Temme's expansion), "prefactor" beyond (Stirling's
prefactor with a series or a continued fraction), "large" for the kernels, "large" for the
inverse. The random points use a fixed seed.
"""
import math
import random
import sys
from pathlib import Path

import mpmath as mp

sys.path.insert(0, str(Path(__file__).resolve().parent))
from distribution_truth import gamma_tails as ratios  # noqa: E402
from reference_writer import agreeing, pool, row, write_table  # noqa: E402

rng = random.Random(24122026)

SHAPES = [1e3, 2718.281828, 1e4, 31622.7766, 1e5, 314159.265, 1e6]
# Standard deviations from the mean; the larger ones reach the tails (40 is beyond 1e-300
# for the larger shapes, and those rows are dropped).
OFFSETS = [1, 2.5, 5, 10, 20, 30, 37, 40]


def branch(a, x):
    return "temme" if abs(1 - x / a) <= 0.4 else "prefactor"


def points():
    """(a, x) pairs: each shape at the offsets on both sides, random offsets, and for the
    smaller shapes the far tails beyond |1 - x/a| = 0.4 at fixed ratios x/a."""
    out = []
    shapes = SHAPES + [math.exp(rng.uniform(math.log(1e3), math.log(1e6))) for _ in range(8)]
    for a in shapes:
        sd = math.sqrt(a)
        for k in OFFSETS + [rng.uniform(0, 40) for _ in range(4)]:
            for side in (-1, 1):
                x = a + side * k * sd
                if x > 0:
                    out.append((a, x))
    for a in (1e3, 2718.281828, 5e3):
        for ratio in (0.25, 0.3, 0.45, 0.55, 1.45, 1.8, 2.2, 2.7):
            out.append((a, a * ratio))
    return out


def solve_inverse(a, tail, lower, x):
    """x with P(a, x) = tail (lower) or Q(a, x) = tail, by Newton steps from x."""
    a, tail, x = mp.mpf(a), mp.mpf(tail), mp.mpf(x)
    for _ in range(60):
        p, q = ratios(a, x)
        density = mp.exp(-x + (a - 1) * mp.log(x) - mp.loggamma(a))
        step = ((p if lower else q) - tail) / density * (1 if lower else -1)
        x_new = x - step if x - step > 0 else x / 2
        if abs(x_new - x) <= abs(x) * mp.mpf(10) ** -(mp.mp.dps - 5):
            return [x_new]
        x = x_new
    raise ArithmeticError("Newton did not converge")


def evaluate(job):
    function, region, args = job
    a_x = {
        "gratio": lambda ind, a, x: (a, x, False),
        "cumgam": lambda x, a: (a, x, False),
        "cumchi": lambda x, df: (mp.mpf(df) / 2, mp.mpf(x) / 2, False),
        "cumpoi": lambda s, lam: (mp.mpf(s) + 1, lam, True),
    }
    if function == "gaminv":
        a, p, q, x = args
        lower = p <= q
        values = agreeing(lambda: solve_inverse(a, p if lower else q, lower, x), ())
        shown = args[:3]
    else:
        def compute():
            a, x, swapped = a_x[function](*[mp.mpf(v) for v in args])
            lower, upper = ratios(a, x)
            return (upper, lower) if swapped else (lower, upper)
        values = agreeing(compute, ())
        shown = args
    if values is None:
        raise RuntimeError(f"mpmath disagrees with itself at {function} {args}")
    return row(function, region, shown, values)


def tail_pair(a, x):
    """(p, q) as doubles for the inverse: the smaller tail rounded, the other 1 minus it."""
    with mp.workdps(40):
        p, q = ratios(a, x)
    if p <= q:
        p = float(p)
        return p, 1.0 - p
    q = float(q)
    return 1.0 - q, q


def representable(a, x):
    with mp.workdps(30):
        return min(ratios(a, x)) > mp.mpf(10) ** -300


jobs = []
for a, x in points():
    if not representable(a, x):
        continue
    jobs.append(("gratio", branch(a, x), (0, a, x)))
    jobs.append(("cumgam", "large", (x, a)))
    jobs.append(("cumchi", "large", (2 * x, 2 * a)))
    # Poisson: P(S <= s) with s + 1 the shape, whole s.
    s = float(round(a)) - 1
    if representable(s + 1, x):
        jobs.append(("cumpoi", "large", (s, x)))
for a in SHAPES + [math.exp(rng.uniform(math.log(1e3), math.log(1e6))) for _ in range(6)]:
    for k in (0.3, 1, 3, 8, 15, 25, 35):
        for side in (-1, 1):
            x = a + side * k * math.sqrt(a)
            if x > 0 and representable(a, x):
                p, q = tail_pair(a, x)
                jobs.append(("gaminv", "large", (a, p, q, x)))

if __name__ == "__main__":
    with pool() as workers:
        lines = workers.map(evaluate, jobs, chunksize=4)
    write_table("large_gamma_reference.txt",
                "Generated by tools/make_large_gamma_reference.py (mpmath, 45 and 65 digits); do not edit.",
                lines)
