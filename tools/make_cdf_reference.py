#!/usr/bin/env python3
"""Reference values of the eleven cumulative distribution kernels, from mpmath.

Writes tests/data/cdf_kernel_reference.txt, lines "function region argument... = P Q", the
arguments as exact doubles (as the kernels receive them) and the tails to 25 significant
digits. One tail of each incomplete ratio comes from its own series of positive terms or
continued fraction and the other as its complement, computed with as many extra digits as a
tiny complement needs (for the gamma ratio the direct one is the smaller tail, so nothing
cancels); each value is computed at 45 and again at 65 digits and must agree to 30, so a failing mpmath method cannot slip a
wrong digit into the table. The random points use a fixed seed.

The noncentral distributions are summed as Poisson mixtures of central terms over every
index whose weight matters at 65 digits.
"""
import math
import random
import sys
from multiprocessing import Pool
from pathlib import Path

import mpmath as mp

rng = random.Random(6202612)


def uniform(lo, hi, n):
    return [rng.uniform(lo, hi) for _ in range(n)]


def loguniform(lo, hi, n):
    return [math.exp(rng.uniform(math.log(lo), math.log(hi))) for _ in range(n)]


def beta_series(a, b, x):
    """I_x(a, b) by x^a y^b / (a B(a, b)) 2F1(a + b, 1; a + 1; x), a series of positive terms;
    used for x <= 1/2, where its terms end by shrinking at least geometrically."""
    y = 1 - x
    prefactor = mp.exp(a * mp.log(x) + b * mp.log(y) - mp.log(a) - mp.log(mp.beta(a, b)))
    term = total = mp.mpf(1)
    n = 0
    while term > mp.eps * total:
        term *= (a + b + n) / (a + 1 + n) * x
        total += term
        n += 1
    return prefactor * total


def beta_tails(a, b, x, y):
    """I_x(a, b) and I_y(b, a), x + y = 1: the series on whichever of x and y is at most 1/2,
    the other tail as its complement, with as many extra digits as the complement needs to
    keep the working precision when it is tiny."""
    a, b, x, y = mp.mpf(a), mp.mpf(b), mp.mpf(x), mp.mpf(y)
    if x == 0 or y == 0:
        return (mp.mpf(0), mp.mpf(1)) if x == 0 else (mp.mpf(1), mp.mpf(0))
    args = (a, b, x) if x <= 0.5 else (b, a, y)
    extra = 0
    while True:
        with mp.extradps(extra):
            direct = beta_series(*args)
            other = 1 - direct
            if other > mp.mpf(10) ** -10 or (other > 0 and -mp.log10(other) < extra - 10):
                direct, other = +direct, +other
                break
        if extra > 700:
            raise ArithmeticError("complement below the reach of the series")
        extra = max(40, 2 * extra)
    return (direct, other) if x <= 0.5 else (other, direct)


def gamma_tails(a, x):
    """P(a, x) and Q(a, x): below x = a the lower tail by its series of positive terms, above
    it the upper tail by Legendre's continued fraction (modified Lentz); the other tail as the
    complement of the smaller one."""
    a, x = mp.mpf(a), mp.mpf(x)
    if x == 0:
        return mp.mpf(0), mp.mpf(1)
    if x <= a:
        term = total = mp.mpf(1)
        n = 1
        while term > mp.eps * total:
            term *= x / (a + n)
            total += term
            n += 1
        lower = mp.exp(a * mp.log(x) - x - mp.loggamma(a + 1)) * total
        return lower, 1 - lower
    tiny = mp.mpf(10) ** (-mp.mp.dps * 3)
    b = x + 1 - a
    c, d = 1 / tiny, 1 / b
    h = d
    n = 1
    while True:
        an = -n * (n - a)
        b += 2
        d = an * d + b
        d = tiny if d == 0 else d
        c = b + an / c
        c = tiny if c == 0 else c
        d = 1 / d
        delta = d * c
        h *= delta
        if abs(delta - 1) < mp.eps:
            break
        n += 1
    upper = mp.exp(a * mp.log(x) - x - mp.loggamma(a)) * h
    return 1 - upper, upper


def normal(z):
    z = mp.mpf(z)
    return (mp.erfc(-z / mp.sqrt(2)) / 2, mp.erfc(z / mp.sqrt(2)) / 2)


def gam(x, a):
    return gamma_tails(a, x)


def chi(x, df):
    return gamma_tails(mp.mpf(df) / 2, mp.mpf(x) / 2)


def poi(s, lam):
    lower, upper = gamma_tails(mp.mpf(s) + 1, lam)
    return (upper, lower)


def bet(x, a, b):
    return beta_tails(a, b, x, 1 - mp.mpf(x))


def binom(s, n, pr):
    # P(at most s) = I_(1-pr)(n - s, s + 1); Q = I_pr(s + 1, n - s).
    upper, lower = beta_tails(s + 1, n - s, pr, 1 - mp.mpf(pr))
    return (lower, upper)


def negbin(s, n, pr):
    return beta_tails(n, mp.mpf(s) + 1, pr, 1 - mp.mpf(pr))


def fdist(f, dfn, dfd):
    f, dfn, dfd = mp.mpf(f), mp.mpf(dfn), mp.mpf(dfd)
    return beta_tails(dfn / 2, dfd / 2, dfn * f / (dfn * f + dfd), dfd / (dfn * f + dfd))


def tdist(t, df):
    t, df = mp.mpf(t), mp.mpf(df)
    half = mp.mpf(1) / 2
    small, large = beta_tails(df / 2, half, df / (df + t * t), t * t / (df + t * t))
    outer, inner = small / 2, half + large / 2
    return (outer, inner) if t <= 0 else (inner, outer)


def poisson_range(lam):
    lam = float(lam)
    width = 20 * math.sqrt(lam) + 60
    return max(0, int(lam - width)), int(lam + width)


def chn(x, df, nc):
    lam = mp.mpf(nc) / 2
    lo, hi = poisson_range(lam)
    p = q = mp.mpf(0)
    for j in range(lo, hi + 1):
        w = mp.exp(j * mp.log(lam) - lam - mp.loggamma(j + 1))
        gp, gq = gamma_tails(mp.mpf(df) / 2 + j, mp.mpf(x) / 2)
        p += w * gp
        q += w * gq
    return (p, q)


def fnc(f, dfn, dfd, nc):
    lam = mp.mpf(nc) / 2
    f, dfn, dfd = mp.mpf(f), mp.mpf(dfn), mp.mpf(dfd)
    x = dfn * f / (dfn * f + dfd)
    y = dfd / (dfn * f + dfd)
    lo, hi = poisson_range(lam)
    p = q = mp.mpf(0)
    for j in range(lo, hi + 1):
        w = mp.exp(j * mp.log(lam) - lam - mp.loggamma(j + 1))
        lower, upper = beta_tails(dfn / 2 + j, dfd / 2, x, y)
        p += w * lower
        q += w * upper
    return (p, q)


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
    path = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "tests/data/cdf_kernel_reference.txt"
    with Pool() as pool:
        rows = pool.map(compute, cases())
    lines = ["# Cumulative distribution kernels: function region arguments = P Q (mpmath, tools/make_cdf_reference.py)"]
    dropped = 0
    for row in rows:
        if row is None:
            dropped += 1
            continue
        name, region, args, (p, q) = row
        text = " ".join(repr(a) for a in args)
        lines.append(f"{name} {region} {text} = {mp.nstr(p, 25, min_fixed=1, max_fixed=0)} {mp.nstr(q, 25, min_fixed=1, max_fixed=0)}")
    path.write_text("\n".join(lines) + "\n")
    print(f"wrote {len(lines) - 1} rows to {path} ({dropped} dropped for disagreement)")


if __name__ == "__main__":
    main()
