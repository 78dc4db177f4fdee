#!/usr/bin/env python3
"""Reference values of the normal quantile, its AS 70 starting value, and the Student's t
quantile that dt1_ approximates, from mpmath.

Writes tests/data/normal_quantile_reference.txt, lines

    dinvnr REGION p q = x        x with Phi(x) = p, solved for the smaller of p, q
    stvaln REGION p = x          the same quantile, for the starting approximation
    dt1 REGION p q df = t        the t quantile with df degrees of freedom

p is a double and q = 1 - p in doubles (the smaller of the two drawn first). Quantiles are
solved by Newton's method on the logarithm of the smaller tail at 60 digits and checked at
80 digits to agree to 30.
"""
import math
import random

import mpmath as mp

from beta_truth import incomplete_beta
from reference_writer import pool, write_table

rng = random.Random(8122026)


def newton_on_log(log_tail, log_density_ratio, x):
    """Solve log_tail(x) = 0 for the lower tail, x < 0, from x."""
    for _ in range(200):
        step = log_tail(x) / log_density_ratio(x)
        x_new = x - step
        if abs(x_new - x) <= (abs(x) + 1e-30) * mp.mpf(10) ** -(mp.mp.dps - 5):
            return x_new
        x = x_new
    raise RuntimeError("Newton did not converge")


def normal_quantile(tail):
    """x < 0 with Phi(x) = tail (tail <= 1/2)."""
    tail = mp.mpf(tail)
    if tail == mp.mpf(1) / 2:
        return mp.mpf(0)
    x = -mp.sqrt(-2 * mp.log(tail)) if tail < 0.1 else mp.mpf(-1) * (1 - 2 * tail)
    return newton_on_log(lambda v: mp.log(mp.ncdf(v)) - mp.log(tail),
                         lambda v: mp.npdf(v) / mp.ncdf(v), x)


def t_lower(t, df):
    """P(T <= t) for t < 0 through the incomplete beta ratio."""
    x = df / (df + t * t)
    return incomplete_beta(df / 2, mp.mpf(1) / 2, x)[0] / 2


def t_quantile(tail, df):
    """t < 0 with P(T <= t) = tail."""
    tail, df = mp.mpf(tail), mp.mpf(df)
    density = lambda v: mp.exp(mp.loggamma((df + 1) / 2) - mp.loggamma(df / 2)) / mp.sqrt(df * mp.pi) \
        * (1 + v * v / df) ** (-(df + 1) / 2)
    return newton_on_log(lambda v: mp.log(t_lower(v, df)) - mp.log(tail),
                         lambda v: density(v) / t_lower(v, df), normal_quantile(tail) * (1 + 1 / df))


def pair(tail, upper):
    tail = float(tail)
    other = 1.0 - tail
    return (other, tail) if upper else (tail, other)


def evaluate(job):
    kind, region, args = job
    values = []
    for dps in (60, 80):
        with mp.workdps(dps):
            if kind == "dt1":
                p, q, df = args
                v = t_quantile(min(p, q), df)
            else:
                p, q = args if kind == "dinvnr" else (args[0], 1.0 - args[0])
                v = normal_quantile(min(p, q))
            values.append(-v if p > q else v)
    if abs(values[0] - values[1]) > abs(values[1]) * mp.mpf(10) ** -30:
        raise RuntimeError(f"solutions disagree at {kind} {args}")
    with mp.workdps(80):
        text = mp.nstr(values[1], 25, min_fixed=1, max_fixed=0)
    return f"{kind} {region} {' '.join(repr(a) for a in args)} = {text}"


jobs = []
for region, lo, hi, n in (("central", 0.2536, 0.5, 60), ("middle", 7.7e-9, 0.2536, 80), ("tail", 1e-300, 7.7e-9, 60)):
    for _ in range(n):
        tail = math.exp(rng.uniform(math.log(lo), math.log(hi)))
        jobs.append(("dinvnr", region, pair(tail, rng.random() < 0.5)))
jobs.append(("dinvnr", "central", (0.975, 0.025)))
for _ in range(80):
    tail = math.exp(rng.uniform(math.log(1e-20), math.log(0.5)))
    jobs.append(("stvaln", "as70", (pair(tail, rng.random() < 0.5 and tail > 1e-15)[0],)))
for region, dfs in (("df>=30", (30, 100, 1000, 1e6)), ("df10-30", (10, 15, 20)), ("df<10", (1, 2, 3, 5))):
    for df in dfs:
        for _ in range(8):
            tail = math.exp(rng.uniform(math.log(1e-6), math.log(0.5)))
            p, q = pair(tail, rng.random() < 0.5)
            jobs.append(("dt1", region, (p, q, float(df))))
# Subnormal tails, where the starting value is furthest off: fixed points, after the random
# ones so that those stay as they were.
for tail in (5e-324, 1e-321, 1e-315, 1e-310, 2.2e-308):
    for upper in (False, True):
        jobs.append(("dinvnr", "subnormal", pair(tail, upper)))
# On either side of where the quantile changes its start (p = 0.015, and x = -9.6 where the far
# tail's correction begins) and the kernel its range (x = -0.66291 and -5.656854248).
with mp.workdps(40):
    seams = [0.015] + [float(mp.ncdf(x)) for x in (-0.66291, -5.656854248, -9.6)]
for tail in seams:
    for t in (math.nextafter(tail, 0.0), tail, math.nextafter(tail, 1.0)):
        jobs.append(("dinvnr", "seams", pair(t, False)))
# About the smallest normalized double, where the kernel's tail is cut to 0.
for tail in (2.2250738585072014e-308, 2.2250738585072024e-308, 2.2251e-308, 1e-307, 1e-300):
    for upper in (False, True):
        jobs.append(("dinvnr", "smallest", pair(tail, upper)))

if __name__ == "__main__":
    with pool() as workers:
        lines = workers.map(evaluate, jobs, chunksize=4)
    write_table("normal_quantile_reference.txt",
                "Generated by tools/make_normal_quantile_reference.py (mpmath, 60 and 80 digits); "
                "do not edit.", lines)
