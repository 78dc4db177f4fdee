#!/usr/bin/env python3
"""Coefficients of the central starting value of the normal quantile, from mpmath.

For r = p - 1/2 in [-0.485, 0] (p from 0.015 to 1/2), x(p)/r is fitted as a function of w = r^2
by a rational N(w)/D(w) of degree 4 over 4 with D(0) = 1: linear least squares on N - f (D - 1)
= f at 200 Chebyshev points, reweighted by 1/(D f) from the previous pass until it settles
(relative error). Prints the coefficients of w^0 .. w^4, rounded to doubles, and the largest
absolute error in x of the rounded fit over a fine grid (about 7e-7, at the end of the range).
"""
import mpmath as mp

mp.mp.dps = 40
REACH, NUM_DEGREE, DEN_DEGREE, POINTS, PASSES = mp.mpf("0.485"), 4, 4, 200, 12


def quantile(p):
    return mp.sqrt(2) * mp.erfinv(2 * p - 1)


def fit():
    ws = [REACH**2 * (1 - mp.cos(mp.pi * (i + mp.mpf(0.5)) / POINTS)) / 2 for i in range(POINTS)]
    fs = [quantile(mp.mpf(0.5) - mp.sqrt(w)) / -mp.sqrt(w) for w in ws]
    weights = [mp.mpf(1)] * POINTS
    for _ in range(PASSES):
        a = mp.matrix(POINTS, NUM_DEGREE + 1 + DEN_DEGREE)
        b = mp.matrix(POINTS, 1)
        for i, (w, f) in enumerate(zip(ws, fs)):
            scale = 1 / (weights[i] * f)
            for j in range(NUM_DEGREE + 1):
                a[i, j] = w**j * scale
            for j in range(DEN_DEGREE):
                a[i, NUM_DEGREE + 1 + j] = -f * w ** (j + 1) * scale
            b[i] = f * scale
        solution = mp.qr_solve(a, b)[0]
        num = [solution[j] for j in range(NUM_DEGREE + 1)]
        den = [mp.mpf(1)] + [solution[NUM_DEGREE + 1 + j] for j in range(DEN_DEGREE)]
        weights = [mp.polyval(den[::-1], w) for w in ws]
    return [float(c) for c in num], [float(c) for c in den]


def largest_error(num, den, steps=4000):
    worst = mp.mpf(0)
    for i in range(1, steps + 1):
        r = -REACH * i / steps
        w = mp.mpf(r) ** 2
        start = r * mp.polyval([mp.mpf(c) for c in num[::-1]], w) / mp.polyval([mp.mpf(c) for c in den[::-1]], w)
        worst = max(worst, abs(start - quantile(r + mp.mpf(0.5))))
    return worst


if __name__ == "__main__":
    num, den = fit()
    print("// w^0 .. w^4, largest error in x %s" % mp.nstr(largest_error(num, den), 3))
    print("num = {" + ", ".join(repr(c) for c in num) + "}")
    print("den = {" + ", ".join(repr(c) for c in den) + "}")
