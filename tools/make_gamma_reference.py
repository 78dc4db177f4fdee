#!/usr/bin/env python3
"""Reference values of the gamma functions and the incomplete gamma ratios, from mpmath.

Writes tests/data/gamma_reference.txt, lines "function region argument... = value...", the
arguments as exact doubles and the values to 25 significant digits. Every value is computed
at 50 and again at 70 digits and must agree to 40, so a slow or failing mpmath method cannot
slip a wrong digit into the table. Regions follow the methods and branch points of the
routines; the random points use a fixed seed.

P(a, x) and Q(a, x) come from tools/gamma_truth.py.
"""
import math
import random

import mpmath as mp

from gamma_truth import ratios, small_x_ratios
from reference_writer import pool, write_table

rng = random.Random(4122026)


def uniform(lo, hi, n):
    return [rng.uniform(lo, hi) for _ in range(n)]


def loguniform(lo, hi, n):
    return [math.exp(rng.uniform(math.log(lo), math.log(hi))) for _ in range(n)]


def around(points):
    out = []
    for p in points:
        out += [math.nextafter(p, -math.inf), p, math.nextafter(p, math.inf)]
    return out


def stirling_rcomp(a, x):
    a, x = mp.mpf(a), mp.mpf(x)
    return mp.exp(-x + a * mp.log(x) - mp.loggamma(a))


def tiny_product_ratios(ind, a, x):
    """P and Q for x <= 1e-300, from gamma_truth.small_x_ratios."""
    return list(small_x_ratios(a, x))


TRUTH = {
    "gamma": lambda a: [mp.gamma(a) if not (a <= 0 and a == int(a)) else mp.mpf(0)],
    "gamln": lambda a: [mp.loggamma(a)],
    "alngam": lambda a: [mp.loggamma(a)],
    "gamln1": lambda a: [mp.loggamma(1 + mp.mpf(a))],
    "gam1": lambda a: [1 / mp.gamma(1 + mp.mpf(a)) - 1],
    "rcomp": lambda a, x: [stirling_rcomp(a, x)],
    "gratio": lambda ind, a, x: list(ratios(a, x)),
    "grat1": lambda a, x, r, eps: list(ratios(a, x)),
}


def evaluate(job):
    function, region, args = job
    values = []
    for dps in (50, 70):
        with mp.workdps(dps):
            truth = tiny_product_ratios if region == "tiny_product" else TRUTH[function]
            values.append(truth(*[mp.mpf(a) if isinstance(a, float) else a for a in args]))
    for lo, hi in zip(*values):
        # Values below 1e-300 are not compared by the tests; above, 40 digits must agree.
        if abs(hi) > mp.mpf(10) ** -300 and abs(lo - hi) > abs(hi) * mp.mpf(10) ** -40:
            raise RuntimeError(f"mpmath disagrees with itself at {function} {args}: {lo} vs {hi}")
    with mp.workdps(70):
        text = " ".join(mp.nstr(v, 25, min_fixed=1, max_fixed=0) for v in values[1])
    shown = " ".join(str(a) if isinstance(a, int) else repr(float(a)) for a in args)
    return f"{function} {region} {shown} = {text}"


jobs = []


def add(function, region, points):
    for p in points:
        jobs.append((function, region, p if isinstance(p, tuple) else (p,)))


# Gamma(a): the recurrence for |a| < 15 on both sides of 0, Stirling's formula beyond.
add("gamma", "recurrence", uniform(0, 15, 150) + loguniform(1e-300, 1, 30) + [0.5, 1.0, 5.0] + around([1.0, 2.0]))
add("gamma", "negative", [-x for x in uniform(0, 15, 100)] + [-1e-20, -0.5, -14.5])
add("gamma", "stirling", uniform(15, 171.6, 100) + around([15.0]) + [171.0])
add("gamma", "reflection", [-x for x in uniform(15, 160, 60)] + around([-15.5]))

# ln Gamma: gamln by its branches (0.8, 2.25, 10), alngam by its own (2, 3, 6, 12).
add("gamln", "small", loguniform(1e-300, 0.8, 60) + around([0.8]))
add("gamln", "gamln1", uniform(0.8, 2.25, 60) + around([2.25]) + [1.0, 2.0])
add("gamln", "recurrence", uniform(2.25, 10, 80) + around([10.0]))
add("gamln", "stirling", uniform(10, 100, 40) + loguniform(100, 1e6, 40) + loguniform(1e6, 1e300, 30))
# alngam takes the logarithm of its rational form, whose absolute error stays near 1e-15:
# on 0.75..2.5, about the zeros of ln Gamma at 1 and 2 where |ln Gamma| < 0.3, its error is
# measured absolutely ("near_zero").
alngam_points = loguniform(1e-300, 2, 40) + uniform(2, 6, 100) + around([2.0, 3.0, 6.0]) + uniform(0.95, 1.05, 10)
add("alngam", "rational", [x for x in alngam_points if not 0.75 <= x <= 2.5])
add("alngam", "near_zero", [x for x in alngam_points if 0.75 <= x <= 2.5])
add("alngam", "shifted", uniform(6, 12, 60) + around([12.0]))
add("alngam", "stirling", uniform(12, 100, 40) + loguniform(100, 1e300, 40))
add("gamln1", "lower", uniform(-0.2, 0.6, 80) + around([0.6]) + [0.0])
add("gamln1", "upper", uniform(0.6, 1.25, 60) + [1.0, 1.25])
add("gam1", "negative", uniform(-0.5, 0, 50) + [-0.5])
add("gam1", "lower", uniform(0, 0.5, 50) + around([0.5]))
add("gam1", "upper", uniform(0.5, 1.5, 80) + [1.5, 1.0 - 2.0**-30, 1.0 + 2.0**-30])

# e^-x x^a / Gamma(a): a < 1, 1 <= a < 20, and a >= 20 (through rlog about x = a).
add("rcomp", "small", [(a, x) for a, x in zip(uniform(0.01, 1, 60), loguniform(1e-5, 50, 60))])
add("rcomp", "middle", [(a, x) for a, x in zip(uniform(1, 20, 60), loguniform(1e-3, 80, 60))])
add("rcomp", "large", [(a, a * f) for a, f in zip(loguniform(20, 1e6, 80), uniform(0.7, 1.3, 80))]
    + [(a, a * (1 + d)) for a, d in zip(loguniform(20, 1e6, 20), loguniform(1e-12, 1e-3, 20))])


def keep(a, x):
    """Rows whose larger tail is representable; the test compares each tail above 1e-300."""
    return x > 0


gratio = []
# a = 1/2 on both sides of x = 0.25.
gratio += [("half", 0.5, x) for x in loguniform(1e-10, 0.25, 20) + uniform(0.25, 100, 30) + around([0.25])]
# a < 1 and x < 1.1: the series, in both of its forms.
gratio += [("small_series", a, x) for a, x in zip(loguniform(1e-8, 1, 120), uniform(1e-6, 1.1, 120))]
gratio += [("small_series", a, x) for a, x in zip(uniform(0.01, 1, 40), loguniform(1e-10, 0.25, 40))]
# a < 1 and x >= 1.1: the continued fraction.
gratio += [("small_fraction", a, x) for a, x in zip(uniform(1e-3, 1, 80), loguniform(1.1, 700, 80))]
# Finite sums for integer and half-integer a <= x < 31.
for a in range(1, 20):
    gratio += [("finite_integer", float(a), x) for x in uniform(a, 31, 4)]
    gratio += [("finite_half", a + 0.5, x) for x in uniform(a + 0.5, 31, 3)]
# 1 <= a < 20: Taylor series, continued fraction, asymptotic series.
gratio += [("taylor", a, a * f) for a, f in zip(uniform(1, 20, 100), uniform(0.01, 1, 100))]
gratio += [("taylor", a, x) for a, x in zip(uniform(1, 2.3, 30), uniform(1e-3, 2.3, 30))]
gratio += [("fraction", a, x) for a, x in ((a, rng.uniform(max(a, 2.31), 31)) for a in uniform(1, 20, 100))]
gratio += [("asymptotic", a, x) for a, x in zip(uniform(1, 20, 60), uniform(31, 700, 60))]
# a >= 20: Temme's expansion near l = x/a = 1 and for |1 - l| <= 0.4; Stirling's prefactor
# with the series or the fraction beyond.
for a in loguniform(20, 1e6, 50):
    gratio += [("temme_near", a, a * (1 + s)) for s in (rng.uniform(-1, 1) * 0.00025 / math.sqrt(a),)]
    gratio += [("temme", a, a * (1 + s)) for s in (rng.uniform(0.00025 / math.sqrt(a), 0.4) * rng.choice((-1, 1)),)]
    gratio += [("temme", a, a * (1 + s)) for s in (rng.uniform(-1e-3, 1e-3),)]
    gratio += [("prefactor", a, a * f) for f in (rng.uniform(0.05, 0.6), rng.uniform(1.4, 3))]
gratio += [("temme_near", 1000.0, 1000.0), ("temme", 100.0, 80.0), ("temme_near", 1e6, 1e6)]
gratio += [("prefactor", a, x) for a, x in zip(uniform(20, 30, 20), uniform(1e-3, 31, 20))]
for region, a, x in gratio:
    if keep(a, x):
        jobs.append(("gratio", region, (0, a, x)))
# The looser accuracy levels over the same kinds of points.
for region, a, x in gratio[::5]:
    jobs.append(("gratio", "level1", (1, a, x)))
    jobs.append(("gratio", "level2", (2, a, x)))

# grat1 with its caller's prefactor r and tolerance 15 eps.
for a, x in list(zip(uniform(1e-6, 1, 60), uniform(1e-6, 1.1, 60))) + list(zip(uniform(1e-6, 1, 60), loguniform(1.1, 200, 60))):
    with mp.workdps(50):
        r = float(mp.exp(-mp.mpf(x)) * mp.mpf(x) ** a / mp.gamma(a))
    jobs.append(("grat1", "series" if x < 1.1 else "fraction", (a, x, r, 15 * 2.0**-52)))

# a < 1 and x so small that a x underflows while x^a / Gamma(a + 1) does not (from 1e-97 at
# a = 0.3, x = 5e-324 to 1 at the tiniest shapes). Fixed points, after every random draw above.
for a in (5e-324, 1e-320, 1e-310, 1e-300, 1e-200, 1e-20, 1e-5, 0.3, 0.9):
    for x in (5e-324, 1e-318, 1e-308, 1e-300):
        if a * x < 1e-300:
            jobs.append(("gratio", "tiny_product", (0, a, x)))

if __name__ == "__main__":
    with pool() as workers:
        lines = workers.map(evaluate, jobs, chunksize=8)
    write_table("gamma_reference.txt",
                "Generated by tools/make_gamma_reference.py (mpmath, 50 and 70 digits); "
                "do not edit.", lines)
