#!/usr/bin/env python3
"""Reference values of the incomplete beta ratio I_x(a, b) and its complement.

Writes tests/data/incomplete_beta_reference.txt, lines

    bratio METHOD a b x y = I_x(a, b) 1 - I_x(a, b)

with x + y = 1 exactly in doubles, the values to 25 significant digits, computed by
tools/beta_truth.py at 50 and at 70 digits and required to agree to 40. Points are drawn at
random (fixed seed) over a, b from 1e-20 to 1e6 and x over both tails, and each is labelled
with the method the published selection rules pick for it (FP, AP, BP, BQ, GR, GR0 = GR
without the bup term, UP, CF, BA), until every method has its quota.
"""
import math
import random

import mpmath as mp

from beta_truth import incomplete_beta
from reference_writer import pool, write_table

rng = random.Random(6122026)
EPS = 1e-15  # the tolerance of the selection: max(2^-52, 1e-15)


def method(a, b, x, y):
    """The method the selection rules choose, with the parameters after any swap."""
    if max(a, b) < 1e-3 * EPS:
        return "tiny"
    a0, b0, x0, y0 = a, b, x, y
    if min(a, b) <= 1:
        if x > 0.5:
            a0, b0, x0, y0 = b, a, y, x
        if b0 < min(EPS, EPS * a0):
            return "FP"
        if a0 < min(EPS, EPS * b0) and b0 * x0 <= 1:
            return "AP"
        if max(a0, b0) <= 1:
            if a0 >= min(0.2, b0) or x0 ** a0 <= 0.9:
                return "BP"
            return "BQ" if x0 >= 0.3 else "GR"
        if b0 <= 1:
            return "BP"
        if x0 >= 0.3:
            return "BQ"
        if x0 < 0.1 and (x0 * b0) ** a0 <= 0.7:
            return "BP"
        return "GR" if b0 <= 15 else "GR0"
    lam = (a + b) * y - b if a > b else a - (a + b) * x
    if lam < 0:
        a0, b0, x0, y0 = b, a, y, x
        lam = abs(lam)
    if b0 < 40 and b0 * x0 <= 0.7:
        return "BP"
    if b0 < 40:
        return "UP"
    if a0 > b0:
        return "CF" if (b0 <= 100 or lam > 0.03 * b0) else "BA"
    return "CF" if (a0 <= 100 or lam > 0.03 * a0) else "BA"


def pair_x(x):
    y = 1.0 - x
    return 1.0 - y, y


def draw_shape():
    r = rng.random()
    if r < 0.08:
        return math.exp(rng.uniform(math.log(1e-20), math.log(1e-15)))
    if r < 0.2:
        return rng.choice([0.5, 1.0, 2.0, 15.0, 40.0, 100.0])
    return math.exp(rng.uniform(math.log(1e-6), math.log(1e6)))


def draw_x(a, b):
    r = rng.random()
    mode = a / (a + b)
    if r < 0.35:
        sd = math.sqrt(a * b / ((a + b) ** 2 * (a + b + 1)))
        x = mode + rng.gauss(0, 1) * sd * rng.choice([0.01, 0.3, 1, 3, 10])
    elif r < 0.6:
        x = rng.uniform(0, 1)
    elif r < 0.8:
        x = math.exp(rng.uniform(math.log(1e-300), 0))
    else:
        x = 1 - math.exp(rng.uniform(math.log(1e-16), 0))
    return x


QUOTA = {"FP": 40, "AP": 40, "BP": 120, "BQ": 80, "GR": 80, "GR0": 60, "UP": 100, "CF": 120, "BA": 80}
points = {m: [] for m in QUOTA}
tries = 0
while any(len(points[m]) < q for m, q in QUOTA.items()) and tries < 2_000_000:
    tries += 1
    a, b = draw_shape(), draw_shape()
    # Pull shapes into the region a method needs when random draws rarely reach it.
    need = [m for m, q in QUOTA.items() if len(points[m]) < q]
    if "BA" in need and rng.random() < 0.3:
        a = math.exp(rng.uniform(math.log(101), math.log(1e6)))
        b = a * math.exp(rng.uniform(-1.5, 1.5))
    x = draw_x(a, b)
    if not 0 < x < 1:
        continue
    x, y = pair_x(x)
    if not 0 < x < 1:
        continue
    m = method(a, b, x, y)
    if m in points and len(points[m]) < QUOTA[m]:
        points[m].append((a, b, x, y))

# Cases the routines are known by, and the basym case with a != b.
pinned = [(0.5, 10.0, 0.2), (0.5, 200.0, 0.01), (30.0, 20.0, 0.5), (30.0, 5.0, 0.8), (500.0, 500.0, 0.5),
          (50.0, 60.0, 0.4), (1.0, 1e-20, 0.3), (1e-20, 2.0, 0.3), (400.0, 600.0, 0.4), (400.0, 600.0, 0.399),
          (600.0, 400.0, 0.6), (1e5, 2e5, 1 / 3), (3e5, 1e6, 0.2307), (2.0, 3.0, 0.4), (1.0, 1.0, 0.3)]
for a, b, x in pinned:
    x, y = pair_x(x)
    points.setdefault(method(a, b, x, y), []).append((a, b, x, y))

# x so far below the mode a/(a + b) that a - (a + b) x rounds to a: the prefactor's exponent
# needs the low part of that difference (it was infinite, and the ratio 0 for 7e-251).
for a, b, x in [(11.96, 40.0, 1.4115431756420318e-22), (11.96, 1000.0, 1.4115431756420318e-22),
                (12.5, 100.0, 1e-20)]:
    points.setdefault(method(a, b, x, 1.0), []).append((a, b, x, 1.0))  # 1 - x rounds to 1


def evaluate(job):
    m, (a, b, x, y) = job
    results = []
    for dps in (50, 70):
        with mp.workdps(dps):
            results.append(incomplete_beta(a, b, x))
    for lo, hi in zip(*results):
        if abs(hi) > mp.mpf(10) ** -300 and abs(lo - hi) > abs(hi) * mp.mpf(10) ** -40:
            raise RuntimeError(f"truth disagrees with itself at {a}, {b}, {x}")
    with mp.workdps(70):
        text = " ".join(mp.nstr(v, 25, min_fixed=1, max_fixed=0) for v in results[1])
    return f"bratio {m} {a!r} {b!r} {x!r} {y!r} = {text}"


if __name__ == "__main__":
    jobs = [(m, p) for m, ps in points.items() for p in ps]
    with pool() as workers:
        lines = workers.map(evaluate, jobs, chunksize=4)
    write_table("incomplete_beta_reference.txt",
                "Generated by tools/make_incomplete_beta_reference.py (50 and 70 digits); "
                "do not edit.", lines)
    print(", ".join(f"{m} {len(p)}" for m, p in points.items()))
