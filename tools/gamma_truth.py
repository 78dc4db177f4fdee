"""P(a, x) and Q(a, x) at high precision, shared by the reference-table scripts.

Each ratio is taken from the side where mpmath computes it directly (the lower integral below
x = a, the upper one above) and the other as the complement; where mpmath's series give up
(large a, x well above a), Legendre's continued fraction for Gamma(a, x) stands in.
"""
import mpmath as mp


def ratios(a, x):
    a, x = mp.mpf(a), mp.mpf(x)
    lower = lambda: mp.gammainc(a, 0, x, regularized=True)
    upper = lambda: mp.gammainc(a, x, mp.inf, regularized=True)
    first, second = (lower, upper) if x < a else (upper, lower)
    try:
        v = first()
    except (mp.libmp.libhyper.NoConvergence, ValueError):
        # mpmath's series for that side gives up (large a, x above a): Legendre's continued
        # fraction above a, else the other side with 40 guard digits and its complement.
        if x > a:
            v = upper_fraction(a, x)
        else:
            with mp.workdps(mp.mp.dps + 40):
                v = 1 - second()
    return (v, 1 - v) if first is lower else (1 - v, v)


def upper_fraction(a, x):
    """Q(a, x) for x > a by the continued fraction of Gamma(a, x), modified Lentz method."""
    with mp.workdps(mp.mp.dps + 20):
        tiny = mp.mpf(10) ** -(mp.mp.dps + 50)
        b = x + 1 - a
        c = 1 / tiny
        d = 1 / b
        h = d
        for n in range(1, 10**6):
            an = -n * (n - a)
            b += 2
            d = an * d + b
            d = tiny if d == 0 else d
            c = b + an / c
            c = tiny if c == 0 else c
            d = 1 / d
            delta = d * c
            h *= delta
            if abs(delta - 1) < mp.mpf(10) ** -(mp.mp.dps + 5):
                break
        else:
            raise RuntimeError(f"fraction did not converge at {a}, {x}")
        return mp.exp(-x + a * mp.log(x) - mp.loggamma(a)) * h


def small_x_ratios(a, x):
    """P(a, x) and Q(a, x) for x < 1 without mpmath's cancellations where a is tiny
    (Gamma(a) - gamma(a, x) in Q, 1 - P) and without the continued fraction, which crawls at
    small x: P = E (1 + T), Q = -expm1(L) - E T, with L = a ln x - ln Gamma(1 + a), E = e^L
    and T = sum_(n >= 1) (-x)^n a / (n! (a + n))."""
    a, x = mp.mpf(a), mp.mpf(x)
    with mp.workdps(mp.mp.dps + 330):  # 1 + a keeps a down to 1e-324
        L = a * mp.log(x) - mp.loggamma(1 + a)
        E = mp.exp(L)
        T, term, n = mp.mpf(0), mp.mpf(1), 0
        while True:
            n += 1
            term *= -x / n
            step = term * a / (a + n)
            T += step
            if abs(step) <= mp.eps * abs(T) or step == 0:
                break
        return +(E * (1 + T)), +(-mp.expm1(L) - E * T)
