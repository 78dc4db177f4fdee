#!/usr/bin/env python3
"""Reference values of the eleven cumulative distribution kernels, from mpmath.

Writes tests/data/cdf_kernel_reference.txt, lines "function region argument... = P Q", the
arguments as exact doubles (as the kernels receive them) and the tails to 25 significant
digits, from tools/distribution_truth.py. Each value is computed at 45 and again at 65 digits
and must agree to 30, so a failing mpmath method cannot slip a wrong digit into the table.
The random points use a fixed seed.
"""
import math
import random

import mpmath as mp

from distribution_truth import bet, binom, chi, chn, fdist, fnc, gam, negbin, normal, poi, tdist
from reference_writer import pool, row, write_table

rng = random.Random(6202612)


def uniform(lo, hi, n):
    return [rng.uniform(lo, hi) for _ in range(n)]


def loguniform(lo, hi, n):
    return [math.exp(rng.uniform(math.log(lo), math.log(hi))) for _ in range(n)]


FUNCTIONS = {
    "cumnor": normal, "cumgam": gam, "cumchi": chi, "cumpoi": poi, "cumbet": bet,
    "cumbin": binom, "cumnbn": negbin, "cumf": fdist, "cumt": tdist, "cumchn": chn,
    "cumfnc": fnc,
}


def cases():
    out = []

    def add(name, region, *args):
        out.append((name, region, tuple(float(a) for a in args)))

    # Normal: the three ranges of the approximation, their joins, both tails, the far tails.
    for z in uniform(-0.66291, 0.66291, 12) + [0.0, 1e-20, -1e-20]:
        add("cumnor", "central", z)
    for z in [0.66291, -0.66291, math.nextafter(0.66291, 1), -math.nextafter(0.66291, 1),
              5.656854248, -5.656854248, math.nextafter(5.656854248, 10),
              -math.nextafter(5.656854248, 10)]:
        add("cumnor", "joins", z)
    for z in uniform(0.67, 5.65, 12):
        add("cumnor", "middle", z)
        add("cumnor", "middle", -z)
    for z in uniform(5.66, 37.5, 14) + [37.5]:
        add("cumnor", "tail", z)
        add("cumnor", "tail", -z)

    # Gamma, chi-square and Poisson: small, moderate and large shapes, both tails.
    for a in [0.01, 0.5, 1.0, 2.5, 7.3, 40.0, 1e3, 1e5, 1e6]:
        for r in [1e-3, 0.1, 0.5, 0.9, 1.0, 1.1, 2.0, 5.0]:
            x = a * r if a >= 10 else r * max(a, 1.0) * 3
            if a >= 1e3:
                x = a + (r - 1.0) * 12 * math.sqrt(a)
            if x > 0:
                add("cumgam", "large" if a >= 1e3 else "ordinary", x, a)
    for df in [0.3, 1.0, 3.7, 10.0, 150.0, 2e4]:
        for x in [df * r for r in (0.05, 0.5, 1.0, 1.7, 3.0)]:
            add("cumchi", "large" if df > 1e3 else "ordinary", x, df)
    for lam in [0.2, 3.0, 17.5, 400.0, 1e5]:
        for s in [0, 1, 2.5] + [max(0, round(lam + k * math.sqrt(lam))) for k in (-6, -2, 0, 2, 6)]:
            add("cumpoi", "large" if lam >= 1e3 else "ordinary", s, lam)

    # Beta family.
    for a, b in [(0.5, 0.5), (2.5, 3.5), (1.0, 30.0), (0.05, 4.0), (12.0, 0.2), (200.0, 350.0),
                 (1e5, 2e5)]:
        m = a / (a + b)
        sd = math.sqrt(a * b / ((a + b) ** 2 * (a + b + 1)))
        for x in [1e-8, 1e-3, 0.3, 0.7, 0.999] + [m + k * sd for k in (-8, -2, 0, 2, 8)]:
            if 0 < x < 1:
                add("cumbet", "large" if a + b > 1e3 else "ordinary", x, a, b)
    for n, pr in [(10, 0.3), (50, 0.02), (200, 0.5), (1e5, 0.3)]:
        sd = math.sqrt(n * pr * (1 - pr))
        for s in [0, 1, 3, 2.5, n - 1] + [round(n * pr + k * sd) for k in (-10, -3, 0, 3, 10)]:
            if 0 <= s < n and (n < 1e3 or abs(s - n * pr) < 11 * sd):
                add("cumbin", "large" if n > 1e3 else "ordinary", s, n, pr)
    for n, pr in [(1, 0.5), (3.5, 0.2), (20, 0.7), (1e4, 0.5)]:
        mean = n * (1 - pr) / pr
        sd = math.sqrt(n * (1 - pr)) / pr
        for s in [0, 1, 2.5] + [round(mean + k * sd) for k in (-10, -3, 0, 3, 10)]:
            if s >= 0 and (n < 1e3 or abs(s - mean) < 11 * sd):
                add("cumnbn", "large" if n > 1e3 else "ordinary", s, n, pr)
    for dfn, dfd in [(1, 1), (3, 7.5), (10, 40), (0.5, 2), (120, 300), (1e5, 1e5)]:
        for f in [1e-6, 0.05, 0.5, 1.0, 2.0, 10.0, 1e4]:
            add("cumf", "large" if dfn * dfd > 1e8 else "ordinary", f, dfn, dfd)
    for df in [0.5, 1, 2.2, 5.3, 30, 1e6]:
        for t in [0.0, 0.1, 1.0, 2.0, 5.0, 50.0, 1e5]:
            add("cumt", "large" if df > 1e3 else "ordinary", t, df)
            if t:
                add("cumt", "large" if df > 1e3 else "ordinary", -t, df)

    # Noncentral: around the mean and in both tails.
    for df, nc in [(3, 0.5), (3, 1.9), (10, 10), (1.5, 40), (50, 200)]:
        mean, sd = df + nc, math.sqrt(2 * (df + 2 * nc))
        for k in (-1.2, -0.5, 0, 1, 3, 6):
            x = mean + k * sd
            if x > 0:
                add("cumchn", "ordinary", x, df, nc)
    for dfn, dfd, nc in [(3, 10, 0.5), (5, 20, 4), (10, 10, 30), (2, 50, 100)]:
        mean = dfd * (dfn + nc) / (dfn * (dfd - 2))
        for r in (0.2, 0.6, 1.0, 1.8, 4.0):
            add("cumfnc", "ordinary", mean * r, dfn, dfd, nc)
    return out


def compute(case):
    name, region, args = case
    values = []
    for dps in (45, 65):
        mp.mp.dps = dps
        try:
            values.append(FUNCTIONS[name](*args))
        except ArithmeticError:
            return None
    for low, high in zip(*values):
        if high != 0 and abs(low - high) > mp.mpf(10) ** -30 * abs(high):
            return None
    return name, region, args, values[1]


def main():
    with pool() as workers:
        results = workers.map(compute, cases())
    rows = [row(name, region, args, values) for name, region, args, values in filter(None, results)]
    write_table("cdf_kernel_reference.txt",
                "Cumulative distribution kernels: function region arguments = P Q "
                "(mpmath, tools/make_cdf_kernel_reference.py)", rows)
    print(f"{results.count(None)} dropped for disagreement")


if __name__ == "__main__":
    main()
