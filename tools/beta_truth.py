"""I_x(a, b) and 1 - I_x(a, b) at high precision, shared by the reference-table scripts.

mpmath's betainc gives up for large a and b, so both tails come from the continued fraction
of DLMF 8.17.22 (modified Lentz method), applied on the side where it converges fast,
x < (a + 1)/(a + b + 2), the other tail being the complement; for moderate parameters the
value is checked against mpmath's own betainc.
"""
import mpmath as mp


def _fraction(a, b, x):
    """I_x(a, b) by the continued fraction, for x < (a + 1)/(a + b + 2)."""
    tiny = mp.mpf(10) ** -(mp.mp.dps + 50)
    target = mp.mpf(10) ** -(mp.mp.dps + 3)
    c, d = mp.mpf(1), 1 - (a + b) * x / (a + 1)
    d = 1 / (tiny if d == 0 else d)
    h = d
    for m in range(1, 10**7):
        for even in (True, False):
            if even:
                num = m * (b - m) * x / ((a + 2 * m - 1) * (a + 2 * m))
            else:
                num = -(a + m) * (a + b + m) * x / ((a + 2 * m) * (a + 2 * m + 1))
            d = 1 + num * d
            d = 1 / (tiny if d == 0 else d)
            c = 1 + num / c
            c = tiny if c == 0 else c
            h *= c * d
            if not even and abs(c * d - 1) < target:
                log_front = a * mp.log(x) + b * mp.log1p(-x) - mp.log(a) - mp.log(mp.beta(a, b))
                return mp.exp(log_front) * h
    raise RuntimeError(f"continued fraction did not converge at {a}, {b}, {x}")


def incomplete_beta(a, b, x):
    """(I_x(a, b), 1 - I_x(a, b)) for 0 < x < 1, a, b > 0, at the current precision."""
    a, b, x = mp.mpf(a), mp.mpf(b), mp.mpf(x)
    with mp.workdps(mp.mp.dps + 20):
        if x < (a + 1) / (a + b + 2):
            w = _fraction(a, b, x)
            pair = (w, 1 - w)
        else:
            w1 = _fraction(b, a, 1 - x)
            pair = (1 - w1, w1)
        if max(a, b) < 200 and min(a, b) > 1e-6:
            try:
                check = mp.betainc(a, b, 0, x, regularized=True)
                if abs(check - pair[0]) > abs(pair[0]) * mp.mpf(10) ** -(mp.mp.dps - 10) and pair[0] > 1e-300:
                    raise RuntimeError(f"continued fraction and betainc disagree at {a}, {b}, {x}")
            except mp.libmp.libhyper.NoConvergence:
                pass
    return +pair[0], +pair[1]
