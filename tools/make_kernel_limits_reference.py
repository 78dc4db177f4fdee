#!/usr/bin/env python3
"""Reference values of the central cumulative kernels at the ends of the double range, from
mpmath: t beyond the square root of the largest double and with degrees of freedom from the
smallest subnormal to infinity, F with infinite or subnormal degrees of freedom and with beta
variables outside the double range, gamma shapes near the largest double, chi-square at the
smallest subnormal, and beta shapes near the largest double.

Writes tests/data/kernel_limits_reference.txt, rows "function region argument... = P Q" as
the kernel tests and tools/accuracy_report read them (cumbet's y is 1 - x). Every value is
computed at 700 and again at 740 digits and must agree to 30: the arguments reach 1e308 and
1e-324, and a beta variable as close to 1 as 1 - 1e-620 must keep its own digits. Each tail is
computed from its own side (never as 1 minus the other), so that a tail of 1e-298 next to a
tail within 1e-298 of 1 is exact.

Gamma shapes above 1e25, where mpmath's series does not converge, use Temme's uniform
expansion with its first coefficient, Q = erfc(eta sqrt(a/2))/2 + exp(-a eta^2/2) C0(eta) /
sqrt(2 pi a), C0 = 1/(lambda - 1) - 1/eta (N. M. Temme, SIAM J. Math. Anal. 10, 1979): the terms
left out are smaller by a factor 1/a, below 1e-25 of the correction and 1e-37 of the value.
"""
import mpmath as mp

from reference_writer import agreeing, row, write_table

INF = float("inf")
HUGE_SHAPE = 1e25


def normal(z):
    return mp.erfc(-z / mp.sqrt(2)) / 2, mp.erfc(z / mp.sqrt(2)) / 2


def gamma_tails(x, a):
    """P(a, x) and Q(a, x)."""
    if x == mp.inf:
        return mp.mpf(1), mp.mpf(0)
    if a < HUGE_SHAPE:
        return mp.gammainc(a, 0, x, regularized=True), mp.gammainc(a, x, mp.inf, regularized=True)
    lam = x / a
    if lam == 1:
        c0 = mp.mpf(-1) / 3
        eta = mp.mpf(0)
    else:
        eta = mp.sign(lam - 1) * mp.sqrt(2 * (lam - 1 - mp.log(lam)))
        c0 = 1 / (lam - 1) - 1 / eta
    correction = mp.exp(-a * eta**2 / 2) * c0 / mp.sqrt(2 * mp.pi * a)
    upper = mp.erfc(eta * mp.sqrt(a / 2)) / 2 + correction
    lower = mp.erfc(-eta * mp.sqrt(a / 2)) / 2 - correction
    return lower, upper


def beta_tails(a, b, x, y):
    """I_x(a, b) and I_y(b, a) with x + y = 1, each by its own incomplete beta integral."""
    return mp.betainc(a, b, 0, x, regularized=True), mp.betainc(b, a, 0, y, regularized=True)


def cumt(t, df):
    if df == mp.inf:
        return normal(t)
    tt = t * t
    r, rc = beta_tails(df / 2, mp.mpf(1) / 2, df / (df + tt), tt / (df + tt))
    return (r / 2, rc + r / 2) if t <= 0 else (rc + r / 2, r / 2)


def cumf(f, dfn, dfd):
    if dfn == mp.inf and dfd == mp.inf:
        return (mp.mpf(1), mp.mpf(0)) if f > 1 else (mp.mpf(0), mp.mpf(1)) if f < 1 else (mp.mpf(0.5),) * 2
    if dfd == mp.inf:  # chi-square(dfn)/dfn
        return gamma_tails(dfn * f / 2, dfn / 2)
    if dfn == mp.inf:  # dfd/chi-square(dfd)
        lower, upper = gamma_tails(dfd / (2 * f), dfd / 2)
        return upper, lower
    u = dfn * f
    upper, lower = beta_tails(dfd / 2, dfn / 2, dfd / (dfd + u), u / (dfd + u))
    return lower, upper


def cumgam(x, a):
    return gamma_tails(x, a)


def cumchi(x, df):
    return gamma_tails(x / 2, df / 2)


def cumbet(x, a, b):
    return beta_tails(a, b, x, 1 - x)


FUNCTIONS = {"cumt": cumt, "cumf": cumf, "cumgam": cumgam, "cumchi": cumchi, "cumbet": cumbet}


def cases():
    out = []

    def add(name, region, *args):
        out.append((name, region, tuple(float(a) for a in args)))

    # t: t^2 overflows (bx = df/(df + t^2) below the double range).
    for t, df in [(7.35e285, 0.968), (1.5e154, 0.5), (1e200, 1.0), (1e300, 1.9), (1.7976931348623157e308, 0.968),
                  (1e160, 0.001), (3e155, 2.0)]:
        add("cumt", "overflow", t, df)
        add("cumt", "overflow", -t, df)
    # t: degrees of freedom so small that bx underflows, or whose half is 0.
    for t, df in [(1e20, 1e-300), (1e150, 1e-20), (3.0, 5e-324), (1e10, 1e-310), (2.5, 1e-300)]:
        add("cumt", "tiny_df", t, df)
        add("cumt", "tiny_df", -t, df)
    # t: degrees of freedom near and at infinity (the normal law).
    for t, df in [(1.0, 1e300), (-3.0, 1e30), (30.0, 1e17), (1.5, INF), (-38.0, INF), (-2.0, 1.7976931348623157e308)]:
        add("cumt", "huge_df", t, df)

    # F: infinite degrees of freedom.
    for f, dfn, dfd in [(2.0, 3.0, INF), (0.5, 1e-3, INF), (1.01, 1e5, INF), (2.0, INF, 3.0), (0.01, INF, 0.5),
                        (0.9, INF, INF), (1.0, INF, INF), (1.1, INF, INF)]:
        add("cumf", "infinite_df", f, dfn, dfd)
    # F: subnormal degrees of freedom, and beta variables below the double range.
    for f, dfn, dfd in [(3721.56, 0.0027, 5e-324), (1e-300, 1e-300, 1e20), (1e-300, 1e-300, 1.0),
                        (1e-300, 1e-300, 5e-324), (1e-300, 5e-324, 1e-310), (1e-300, 1e-310, 5e-324), (1e10, 1.0, 1e-300), (1e20, 0.5, 1e-300), (1e-300, 0.0027, 1e20),
                        (1e-300, 1.0, 1e20), (1e300, 1e-300, 3.0), (1e-200, 3.0, 1e150), (1e250, 1e-20, 1e-40)]:
        add("cumf", "subnormal", f, dfn, dfd)
    # F: dfn f or dfd + dfn f beyond the largest double.
    # (With both degrees of freedom that large the law is a point mass at 1, which the kernel
    # tests check exactly; mpmath's series do not converge there.)
    for f, dfn, dfd in [(2.0, 1e308, 1.0), (4.0, 1e308, 2.0), (1e300, 1e10, 0.3)]:
        add("cumf", "overflow", f, dfn, dfd)

    # Gamma shapes beyond the reach of the ratio's own expansion, near x = a.
    for a in [1e29, 4e30]:
        for k in (-2.0, -0.5, 0.0, 0.5, 2.0):
            add("cumgam", "huge_shape", a + k * a**0.5, a)
    for a in [1e100, 1e300]:  # x a double away from a lies far in a tail
        add("cumgam", "huge_shape", a, a)
    # Chi-square at the smallest subnormal, whose half rounds to 0.
    for df in [1e-3, 0.5, 1.5]:
        add("cumchi", "subnormal", 5e-324, df)
    # Beta shapes near the largest double with the other small: the gamma law of the smaller.
    for x, a, b in [(1e-310, 1.5, 8e307), (1e-308, 3.0, 1.7e308), (5e-309, 0.5, 1e308)]:
        add("cumbet", "huge_shape", x, a, b)
    return out


def compute(case):
    name, region, args = case
    values = agreeing(lambda *a: FUNCTIONS[name](*a), [mp.mpf(a) for a in args], precisions=(700, 740))
    return None if values is None else row(name, region, args, values)


def main():
    rows = [compute(case) for case in cases()]
    kept = [r for r in rows if r is not None]
    header = ("Central cumulative kernels at the ends of the double range: function region arguments = P Q\n"
              "(mpmath at 700 and 740 digits, tools/make_kernel_limits_reference.py; cumbet's y is 1 - x)")
    write_table("kernel_limits_reference.txt", header, kept)
    if len(kept) != len(rows):
        print(f"{len(rows) - len(kept)} rows dropped for disagreement")


if __name__ == "__main__":
    main()
