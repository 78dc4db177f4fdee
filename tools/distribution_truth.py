"""The distribution functions at high precision, (P, Q) pairs, shared by the reference-table
generators of the distribution kernels and of the drivers' solves.

One tail of each incomplete ratio comes from its own series of positive terms or continued
fraction and the other as its complement, computed with as many extra digits as a tiny
complement needs (for the gamma ratio the direct one is the smaller tail, so nothing cancels).
The noncentral distributions are summed as Poisson mixtures of central terms over every index
whose weight matters at 65 digits. normal(z), gam(x, a), chi(x, df), poi(s, lam), bet(x, a, b),
binom(s, n, pr), negbin(s, n, pr), fdist(f, dfn, dfd), tdist(t, df), chn(x, df, nc) and
fnc(f, dfn, dfd, nc) take the arguments of the kernels in their order, as doubles or mpmath
numbers, and return (P, Q) at the current working precision.
"""
import math

import mpmath as mp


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


# Each distribution driver: its arguments after (p, q), and the (P, Q) pair from their values
# (a dict of mpmath numbers).
DISTRIBUTIONS = {
    "cdfbet": (("x", "y", "a", "b"), lambda v: bet(v["x"], v["a"], v["b"])),
    "cdfbin": (("s", "xn", "pr", "ompr"), lambda v: binom(v["s"], v["xn"], v["pr"])),
    "cdfchi": (("x", "df"), lambda v: chi(v["x"], v["df"])),
    "cdfchn": (("x", "df", "pnonc"), lambda v: chn(v["x"], v["df"], v["pnonc"])),
    "cdff": (("f", "dfn", "dfd"), lambda v: fdist(v["f"], v["dfn"], v["dfd"])),
    "cdffnc": (("f", "dfn", "dfd", "pnonc"), lambda v: fnc(v["f"], v["dfn"], v["dfd"], v["pnonc"])),
    "cdfgam": (("x", "shape", "rate"), lambda v: gam(mp.mpf(v["x"]) * v["rate"], v["shape"])),
    "cdfnbn": (("s", "xn", "pr", "ompr"), lambda v: negbin(v["s"], v["xn"], v["pr"])),
    "cdfnor": (("x", "mean", "sd"), lambda v: normal((mp.mpf(v["x"]) - v["mean"]) / v["sd"])),
    "cdfpoi": (("s", "xlam"), lambda v: poi(v["s"], v["xlam"])),
    "cdft": (("t", "df"), lambda v: tdist(v["t"], v["df"])),
}


def illinois(f, a, b):
    """The root of f in [a, b], where f changes sign, by the Illinois variant of regula falsi,
    to a relative width of 10^-(dps - 5)."""
    fa, fb = f(a), f(b)
    if fa * fb > 0:
        raise ArithmeticError("no sign change")
    side = 0
    for _ in range(500):
        c = b - fb * (b - a) / (fb - fa)
        fc = f(c)
        if fc == 0 or abs(b - a) < mp.mpf(10) ** (5 - mp.mp.dps) * abs(c):
            return c
        if fc * fb < 0:
            a, fa = b, fb
            side = 0
        else:
            fa = fa / 2 if side == 1 else fa
            side = 1
        b, fb = c, fc
    raise ArithmeticError("no convergence")
