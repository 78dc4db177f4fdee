#!/usr/bin/env python3
"""Reference values of ln B(a, b), its Stirling correction, ln(Gamma(b)/Gamma(a + b)),
ln Gamma(a + b) and the beta prefactors x^a y^b / B(a, b), from mpmath.

Writes tests/data/beta_function_reference.txt, lines "function region argument... = value",
arguments as exact doubles, values to 25 significant digits, each computed at 80 and at 100
digits and required to agree to 40 (the Stirling corrections cancel some 15 digits).
Regions follow the branch points of the routines.
"""
import math
import random

import mpmath as mp

from reference_writer import pool, write_table

rng = random.Random(5122026)


def uniform(lo, hi, n):
    return [rng.uniform(lo, hi) for _ in range(n)]


def loguniform(lo, hi, n):
    return [math.exp(rng.uniform(math.log(lo), math.log(hi))) for _ in range(n)]


def delta(t):
    """ln Gamma(t) - ((t - 1/2) ln t - t + ln(2 pi)/2)."""
    return mp.loggamma(t) - ((t - mp.mpf(1) / 2) * mp.log(t) - t + mp.log(2 * mp.pi) / 2)


def prefactor(a, b, x, y):
    return mp.exp(a * mp.log(x) + b * mp.log(y) - mp.log(mp.beta(a, b)))


TRUTH = {
    "betaln": lambda a, b: mp.log(mp.beta(a, b)),
    "bcorr": lambda a, b: delta(a) + delta(b) - delta(a + b),
    "algdiv": lambda a, b: mp.loggamma(b) - mp.loggamma(a + b),
    "gsumln": lambda a, b: mp.loggamma(a + b),
    "brcomp": prefactor,
    "brcmp1": lambda mu, a, b, x, y: mp.exp(mu) * prefactor(a, b, x, y),
}


def evaluate(job):
    function, region, args = job
    values = []
    for dps in (80, 100):
        with mp.workdps(dps):
            values.append(TRUTH[function](*[mp.mpf(a) for a in args]))
    lo, hi = values
    if abs(hi) > mp.mpf(10) ** -300 and abs(lo - hi) > abs(hi) * mp.mpf(10) ** -40:
        raise RuntimeError(f"mpmath disagrees with itself at {function} {args}")
    with mp.workdps(100):
        text = mp.nstr(hi, 25, min_fixed=1, max_fixed=0)
    shown = " ".join(str(a) if isinstance(a, int) else repr(float(a)) for a in args)
    return f"{function} {region} {shown} = {text}"


jobs = []


def add(function, region, points):
    jobs.extend((function, region, p) for p in points)


def pair(a_values, b_values):
    return list(zip(a_values, b_values))


# betaln by its branches: a = min < 1, 1..2, 2..8, >= 8; b = max <= 2, 2..8, 8..1000, > 1000.
a_ranges = {"a<1": (1e-8, 1), "a1-2": (1, 2), "a2-8": (2, 8), "a>=8": (8, 1e6)}
b_ranges = {"b<=2": (1e-8, 2), "b2-8": (2, 8), "b8-1000": (8, 1000), "b>1000": (1000, 1e6)}
for an, (alo, ahi) in a_ranges.items():
    for bn, (blo, bhi) in b_ranges.items():
        points = []
        for _ in range(40):
            a = math.exp(rng.uniform(math.log(alo), math.log(ahi)))
            b = math.exp(rng.uniform(math.log(max(blo, a)), math.log(max(bhi, a * 1.01))))
            points.append((a, b) if rng.random() < 0.5 else (b, a))
        add("betaln", f"{an},{bn}", points)
add("betaln", "pinned", [(1.0, 1.0), (0.5, 0.5), (3.0, 2000.0), (1.0, 2.0), (2.0, 8.0), (8.0, 1000.0),
                         (8.0, 8.0), (1.0, 1000.0), (2.0, 2.0)])

# bcorr for a, b >= 8; algdiv for b >= 8 and a from tiny to large; gsumln on [1, 2]^2.
add("bcorr", "stirling", pair(loguniform(8, 1e6, 100), loguniform(8, 1e6, 100)) + [(8.0, 8.0)])
add("algdiv", "a<=b", [(a, b) for a, b in pair(loguniform(1e-8, 1e6, 150), loguniform(8, 1e6, 150)) if a <= b]
    + [(0.5, 8.0)])
add("algdiv", "a>b", [(b * f, b) for b, f in pair(loguniform(8, 1e5, 60), loguniform(1.0001, 100, 60))])
add("gsumln", "sum", pair(uniform(1, 2, 100), uniform(1, 2, 100)) + [(1.0, 1.0), (2.0, 2.0), (1.0, 1.25), (1.125, 1.125)])


def complements(x):
    y = 1.0 - x
    return 1.0 - y, y


def prefactor_points(a_lo, a_hi, b_lo, b_hi, n):
    points = []
    for _ in range(n):
        a = math.exp(rng.uniform(math.log(a_lo), math.log(a_hi)))
        b = math.exp(rng.uniform(math.log(b_lo), math.log(b_hi)))
        mode = a / (a + b)
        choice = rng.random()
        if choice < 0.4:
            x = min(max(mode * (1 + rng.uniform(-0.5, 0.5)), 1e-12), 1 - 1e-12)
        elif choice < 0.7:
            x = rng.uniform(0.001, 0.999)
        else:
            x = rng.choice((0.375, 0.625, rng.uniform(0.0, 0.375), rng.uniform(0.625, 1.0)))
        x, y = complements(x)
        if 0 < x < 1:
            points.append((a, b, x, y) if rng.random() < 0.5 else (b, a, y, x))
    return points


add("brcomp", "small,b0<=1", prefactor_points(1e-6, 1, 1e-6, 1, 60))
add("brcomp", "small,b0<8", prefactor_points(1e-6, 1, 1, 8, 60))
add("brcomp", "small,b0>=8", prefactor_points(1e-6, 1, 8, 1e5, 60))
add("brcomp", "middle", prefactor_points(1, 8, 1, 1e5, 80))
add("brcomp", "large", prefactor_points(8, 1e6, 8, 1e6, 120))
add("brcomp", "pinned", [(2.0, 3.0, 0.4, 0.6), (2.0, 3.0, 0.375, 0.625), (3.0, 2.0, 0.625, 0.375)])
for region, (alo, ahi, blo, bhi) in {"small": (1e-6, 1, 1e-6, 8), "middle": (1, 8, 1, 1e3), "large": (8, 1e5, 8, 1e5)}.items():
    for a, b, x, y in prefactor_points(alo, ahi, blo, bhi, 40):
        with mp.workdps(30):
            log_value = float(mp.log(prefactor(mp.mpf(a), mp.mpf(b), mp.mpf(x), mp.mpf(y))))
        # A scale that keeps exp(mu) x^a y^b / B within range.
        mu = int(rng.uniform(max(-700, -700 - log_value), min(700, 700 - log_value)))
        add("brcmp1", region, [(mu, a, b, x, y)])
# x so far below the mode that a - (a + b) x rounds to a (see the incomplete beta table).
add("brcomp", "far_from_mode", [(11.96, 40.0, 1.4115431756420318e-22, 1.0), (11.96, 1000.0, 1.4115431756420318e-22, 1.0),
                                (40.0, 11.96, 1.0, 1.4115431756420318e-22), (12.5, 100.0, 1e-20, 1.0)])

if __name__ == "__main__":
    with pool() as workers:
        lines = workers.map(evaluate, jobs, chunksize=8)
    write_table("beta_function_reference.txt",
                "Generated by tools/make_beta_function_reference.py (mpmath, 80 and 100 digits); "
                "do not edit.", lines)
