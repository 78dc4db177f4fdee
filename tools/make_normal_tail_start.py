#!/usr/bin/env python3
"""Coefficients of the correction that brings AS 70's start for the normal quantile to within
1e-7 of the quantile in the far lower tail, from mpmath.

For t = sqrt(-2 ln p) in [9.5, 38.7] (p from about 2.6e-20 down to the smallest subnormal),
the difference x(p) - AS70(t) between the quantile and AS 70's value is fitted by a Chebyshev
polynomial of degree 5 in s = (t - 24.1)/14.6, which lies in [-1, 1]. Prints the coefficients
of s^0 .. s^5 and the fit's largest error (about 9e-8).
"""
import mpmath as mp

mp.mp.dps = 40

NUM = [-0.322232431088, -1.0, -0.342242088547, -0.0204231210245, -4.53642210148e-05]
DEN = [0.099348462606, 0.588581570495, 0.531103462366, 0.10353775285, 0.0038560700634]
CENTRE, HALF_WIDTH, DEGREE = mp.mpf("24.1"), mp.mpf("14.6"), 5


def as70(t):
    y = mp.mpf(t)
    return -(y + mp.polyval(NUM[::-1], y) / mp.polyval(DEN[::-1], y))


def quantile_minus_start(s):
    t = CENTRE + HALF_WIDTH * s
    log_p = -t * t / 2
    x0 = as70(t)
    x = mp.findroot(lambda x: mp.log(mp.ncdf(x)) - log_p, x0)
    return x - x0


poly, err = mp.chebyfit(quantile_minus_start, [-1, 1], DEGREE + 1, error=True)
print("// s^0 .. s^%d, largest error %s" % (DEGREE, mp.nstr(err, 3)))
print("{" + ", ".join(repr(float(c)) for c in reversed(poly)) + "}")
