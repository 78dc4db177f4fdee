#!/usr/bin/env python3
"""Reference values of the elementary special functions, computed with mpmath.

The working precision is 400 digits: x - ln(1 + x) at x = 1e-150 cancels some 150 digits, and
every value keeps more than 40 correct digits after the worst cancellation here.

Writes tests/data/elementary_reference.txt. Each line is

    function region argument... = value

with arguments as exact doubles (shortest round-trip form) and the value to 25 significant
digits. Points: every branch point of the routines and the doubles next to it, plus random
points over each branch (a fixed seed, so the table is reproducible).
"""
import math
import random

import mpmath as mp

from reference_writer import write_table

mp.mp.dps = 400
rng = random.Random(20261222)
lines = []


def fmt(v):
    v = mp.mpf(v)
    if mp.isinf(v):
        return "inf" if v > 0 else "-inf"
    return mp.nstr(v, 25, min_fixed=1, max_fixed=0)


def add(function, region, args, value):
    lines.append(f"{function} {region} {' '.join(repr(float(a)) if not isinstance(a, int) else str(a) for a in args)} = {fmt(value)}")


def around(points):
    """Each point and its two neighbouring doubles."""
    out = []
    for p in points:
        out += [math.nextafter(p, -math.inf), p, math.nextafter(p, math.inf)]
    return out


def uniform(lo, hi, n):
    return [rng.uniform(lo, hi) for _ in range(n)]


def loguniform(lo, hi, n, sign=1):
    return [sign * math.exp(rng.uniform(math.log(lo), math.log(hi))) for _ in range(n)]


def table(function, region, points, f):
    for x in points:
        add(function, region, [x], f(mp.mpf(x)))


# exp(x) - 1: rational form on |x| <= 0.15, exponential beyond.
expm1 = lambda x: mp.expm1(x)
for name in ("rexp", "dcddexpm1"):
    table(name, "rational", uniform(-0.15, 0.15, 150) + loguniform(1e-300, 0.15, 50)
          + loguniform(1e-300, 0.15, 50, -1) + around([0.15, -0.15]), expm1)
    table(name, "exp", uniform(-40, -0.15, 100) + uniform(0.15, 700, 100) + loguniform(0.15, 709, 40), expm1)

# ln(1 + a)
table("alnrel", "rational", uniform(-0.375, 0.375, 200) + loguniform(1e-300, 0.375, 50)
      + loguniform(1e-300, 0.375, 50, -1) + around([0.375, -0.375]), mp.log1p)
table("alnrel", "log", uniform(-1, -0.375, 100) + loguniform(0.375, 1e300, 100) + [-1 + 2.0**-40], mp.log1p)

# ln(1 + x) through lnp1m1 on -1/3..1/2.
table("logp1", "lnp1m1", uniform(-1 / 3, 0.5, 200) + loguniform(1e-300, 0.5, 50)
      + loguniform(1e-300, 1 / 3, 50, -1) + around([-0.3333333333333333, 0.5]) + [0.0], mp.log1p)
table("logp1", "log", uniform(-1, -1 / 3, 100) + loguniform(0.5, 1e300, 100) + [-1 + 2.0**-50], mp.log1p)

# ln((1 + s)/(1 - s)) where logp1 uses it, |s| <= 0.2.
lnp1m1 = lambda s: 2 * mp.atanh(s)
table("lnp1m1", "short", uniform(-0.003032, 0.003032, 60) + loguniform(1e-300, 0.003032, 40)
      + around([0.003032, -0.003032]), lnp1m1)
table("lnp1m1", "long", uniform(0.003032, 0.2, 100) + uniform(-0.2, -0.003032, 100) + [0.1], lnp1m1)

# x - ln(1 + x), branches split at -0.39, -0.18, 0.18, 0.57.
rlog1 = lambda x: x - mp.log1p(x)
table("rlog1", "log", uniform(-1, -0.39, 60) + loguniform(0.57, 1e300, 80) + around([-0.39, 0.57]), rlog1)
table("rlog1", "lower", uniform(-0.39, -0.18, 80) + around([-0.18]), rlog1)
table("rlog1", "upper", uniform(0.18, 0.57, 80) + around([0.18]), rlog1)
table("rlog1", "middle", uniform(-0.18, 0.18, 100) + loguniform(1e-150, 0.18, 40)
      + loguniform(1e-150, 0.18, 40, -1), rlog1)

# x - 1 - ln(x), branches split at 0.61, 0.82, 1.18, 1.57.
rlog = lambda x: x - 1 - mp.log(x)
table("rlog", "log", loguniform(1e-300, 0.61, 80) + loguniform(1.57, 1e300, 80) + around([0.61, 1.57]), rlog)
table("rlog", "lower", uniform(0.61, 0.82, 80) + around([0.82]), rlog)
table("rlog", "upper", uniform(1.18, 1.57, 80) + around([1.18]), rlog)
table("rlog", "middle", uniform(0.82, 1.18, 100) + [1 + d for d in loguniform(1e-15, 0.18, 30)]
      + [1 - d for d in loguniform(1e-15, 0.18, 30)], rlog)

# The error function: |x| <= 0.5, 0.5..4, 4..5.8, beyond.
for sign in (1, -1):
    table("erf", "small", [sign * x for x in uniform(0, 0.5, 80) + loguniform(1e-300, 0.5, 30)], mp.erf)
    table("erf", "middle", [sign * x for x in uniform(0.5, 4, 100) + around([0.5, 4.0])], mp.erf)
    table("erf", "large", [sign * x for x in uniform(4, 5.8, 40) + around([5.8]) + [6.0, 30.0]], mp.erf)

# erfc (ind = 0) and the scaled exp(x^2) erfc(x) (ind = 1).


def erfc_scaled(x):
    """exp(x^2) erfc(x); for large x its asymptotic series, whose terms fall below 1e-60."""
    if x < 1e6:
        return mp.exp(x * x) * mp.erfc(x)
    term, total = mp.mpf(1), mp.mpf(1)
    for k in range(1, 12):
        term *= -(2 * k - 1) / (2 * x * x)
        total += term
    return total / (x * mp.sqrt(mp.pi))


limit = math.sqrt(708.3893345680835)
erfc_points = {
    "small": uniform(-0.5, 0.5, 80) + loguniform(1e-300, 0.5, 20) + around([0.5, -0.5]),
    "middle": uniform(0.5, 4, 80) + uniform(-4, -0.5, 60) + around([4.0, -4.0]),
    "asymptotic": uniform(4, 26.6, 80) + uniform(-5.6, -4, 30) + around([-5.6]) + [26.6],
}
for region, points in erfc_points.items():
    for x in points:
        add("erfc1", region, [0, x], mp.erfc(x))
        add("erfc1", region, [1, x], erfc_scaled(mp.mpf(x)))
for x in loguniform(26.7, 1e300, 40) + [27.0, 100.0, 150.0]:
    add("erfc1", "asymptotic", [1, x], erfc_scaled(mp.mpf(x)))
for x in uniform(-26.6, -5.6, 30):
    add("erfc1", "negative", [1, x], erfc_scaled(mp.mpf(x)))

# Digamma: reflection below 0.5, rational forms on 0.5..3 and beyond.
# Near the positive zero x0 of psi the result is (x - x0) times a rational function, with x0
# rounded to a double (9e-17 from the true zero): the relative error grows as x approaches x0,
# so those points form a region of their own.
x0 = 1.4616321449683622
table("psi1", "small", [x for x in uniform(0.5, 3, 170) if abs(x - x0) > 0.02] + around([0.5, 3.0]) + [1.0, 2.0],
      mp.digamma)
table("psi1", "zero", [x0 + d for d in loguniform(1e-8, 2e-2, 20) + loguniform(1e-8, 2e-2, 20, -1)], mp.digamma)
table("psi1", "large", uniform(3, 100, 100) + loguniform(100, 2e9, 60), mp.digamma)
table("psi1", "tiny", loguniform(1e-300, 1e-9, 30) + loguniform(1e-300, 1e-9, 30, -1), mp.digamma)
table("psi1", "reflection", loguniform(1e-9, 0.5, 80) + [-x for x in uniform(0, 100, 150)]
      + [-1.5, -2.5, -0.5, -10.25], mp.digamma)

# esum: each way of combining the exponents.
for mu in range(-700, 701, 35):
    for x in uniform(-5, 5, 3):
        if abs(mu + x) < 705:
            add("esum", "combined" if (x > 0 and mu <= 0 and mu + x >= 0) or (x <= 0 and mu >= 0 and mu + x <= 0)
                else "product", [mu, x], mp.exp(mu + mp.mpf(x)))
for mu, x in ((-2, 2.5), (-3, 2.5), (3, 2.5), (0, -1.0), (0, 0.0), (2, -2.0)):
    add("esum", "pinned", [mu, x], mp.exp(mu + mp.mpf(x)))

write_table("elementary_reference.txt",
            "Generated by tools/make_elementary_reference.py (mpmath, 400 digits); "
            "do not edit.", lines)
