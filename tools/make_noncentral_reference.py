#!/usr/bin/env python3
"""Reference values of the noncentral chi-square and noncentral F distributions, and of their
drivers' solves, from mpmath.

Writes tests/data/noncentral_reference.txt. Kernel rows "cumchn region x df pnonc = P Q" and
"cumfnc region f dfn dfd pnonc = P Q"; solve rows "cdfchn <which>[-upper] p q x df pnonc =
answer" (and cdffnc likewise), the answer being the value of the sought argument at which the
tail named (P, or Q with "-upper") equals the row's double exactly.

Each tail is the Poisson mixture of the central tails over every index whose weight exceeds
1e-340 of the largest (the rest cannot reach 1e-320 of any sum compared), each tail summed
from its own side: the central lower tails are computed directly at the highest index and
carried down by adding the increments d_j, the upper tails directly at the lowest index and
carried up, so that no tail is a difference of nearly equal numbers. The direct central values
are the series and continued fractions of tools/distribution_truth.py. Every value is computed
at 45 and at 65 digits and must agree to 30.
"""
import math
import sys

import mpmath as mp

sys.path.insert(0, str(__import__("pathlib").Path(__file__).resolve().parent))
from distribution_truth import beta_tails, gamma_tails, illinois  # noqa: E402
from gamma_truth import small_x_ratios  # noqa: E402
from reference_writer import agreeing, pool, row, write_table  # noqa: E402


def index_range(lam):
    """Indices j whose Poisson weight exceeds 1e-340 of the largest."""
    lam = float(lam)
    if lam == 0:
        return 0, 0
    mode = math.floor(lam)
    limit = -340 * math.log(10)

    def log_ratio(j):
        return (j - mode) * math.log(lam) - math.lgamma(j + 1) + math.lgamma(mode + 1)

    lo, hi = mode, mode
    while lo > 0 and log_ratio(lo - 1) > limit:
        lo = max(0, lo - max(1, int(math.sqrt(lam))))
    while log_ratio(hi + 1) > limit:
        hi += max(1, int(math.sqrt(lam)))
    return lo, hi


def mixture(lam, lo, hi, tails, increment, down, up):
    """sum w_j P_j and sum w_j Q_j over lo..hi; tails(j) gives the central pair, increment(j)
    d_j = P_j - P_{j+1} = Q_{j+1} - Q_j, down(j) = d_{j-1}/d_j, up(j) = d_{j+1}/d_j."""
    def weight(j):
        return mp.exp(j * mp.log(lam) - lam - mp.loggamma(j + 1)) if lam else mp.mpf(j == 0)

    p_sum = mp.mpf(0)
    c = tails(hi)[0]
    d = increment(hi)
    w = weight(hi)
    for j in range(hi, lo - 1, -1):
        p_sum += w * c
        if j > lo:
            d *= down(j)
            c += d
            w *= j / lam
    q_sum = mp.mpf(0)
    c = tails(lo)[1]
    d = increment(lo)
    w = weight(lo)
    for j in range(lo, hi + 1):
        q_sum += w * c
        c += d
        d *= up(j)
        w *= lam / (j + 1)
    return p_sum, q_sum


def chn(x, df, nc, small_x=False):
    """With small_x, the central terms whose shape is below x/2 come from small_x_ratios
    (degrees of freedom next to 0, where gamma_tails would take the crawling fraction)."""
    x, df, nc = mp.mpf(x), mp.mpf(df), mp.mpf(nc)
    lam, h, s0 = nc / 2, x / 2, df / 2
    lo, hi = index_range(lam)

    def tails(j):
        return small_x_ratios(s0 + j, h) if small_x and s0 + j < h else gamma_tails(s0 + j, h)

    return mixture(
        lam, lo, hi,
        tails=tails,
        increment=lambda j: mp.exp((s0 + j) * mp.log(h) - h - mp.loggamma(s0 + j + 1)),
        down=lambda j: (s0 + j) / h,
        up=lambda j: h / (s0 + j + 1))


def fnc(f, dfn, dfd, nc):
    f, dfn, dfd, nc = mp.mpf(f), mp.mpf(dfn), mp.mpf(dfd), mp.mpf(nc)
    lam, s0, e = nc / 2, dfn / 2, dfd / 2
    x = dfn * f / (dfn * f + dfd)
    y = dfd / (dfn * f + dfd)
    lo, hi = index_range(lam)
    return mixture(
        lam, lo, hi,
        tails=lambda j: beta_tails(s0 + j, e, x, y),
        increment=lambda j: mp.exp((s0 + j) * mp.log(x) + e * mp.log(y) - mp.log(s0 + j)
                                   - mp.log(mp.beta(s0 + j, e))),
        # s0 + e + (j - 1), not s0 + j - 1 + e, which loses a tiny s0 to 1 - 1.
        down=lambda j: (s0 + j) / (x * (s0 + e + (j - 1))),
        up=lambda j: x * (s0 + j + e) / (s0 + j + 1))


def chn_closed(x, df, nc):
    """The noncentral chi-square with 1 or 3 degrees of freedom in closed form, for
    noncentralities beyond the reach of the mixture: with a = sqrt(x), b = sqrt(nc),
    P_1 = Phi(a - b) - Phi(-a - b), and P_3 = P_1 - (phi(a - b) - phi(a + b))/b; each tail
    from its own side."""
    a, b = mp.sqrt(mp.mpf(x)), mp.sqrt(mp.mpf(nc))
    p, q = mp.ncdf(a - b) - mp.ncdf(-a - b), mp.ncdf(b - a) + mp.ncdf(-a - b)
    if df == 3:
        d = (mp.npdf(a - b) - mp.npdf(a + b)) / b
        p, q = p - d, q + d
    return p, q


def chn_small_x(x, df, nc):
    return chn(x, df, nc, small_x=True)


KERNELS = {"cumchn": chn, "cumfnc": fnc, "cumchn huge": chn_closed, "cumchn tiny_df": chn_small_x,
           "cumchn tiny_x": chn_small_x}


def kernel_cases():
    out = []

    def add(name, region, *args):
        out.append((name, region, tuple(float(a) for a in args)))

    # Both tails from the bulk to below 1e-300, over degrees of freedom 0.1 to 1e6 and
    # noncentrality up to 1e4.
    for df in [0.1, 1.0, 3.0, 10.0, 100.0, 1e4, 1e6]:
        for nc in [1e-9, 0.5, 2.0, 10.0, 100.0, 1e3, 1e4]:
            mean, sd = df + nc, math.sqrt(2 * (df + 2 * nc))
            region = "large" if df >= 1e4 or nc >= 1e3 else "ordinary"
            xs = [mean + k * sd for k in (-2.5, 0, 3, 12)] + [mean * r for r in (1e-3, 0.1, 0.4, 4, 40)]
            for x in xs:
                if x > 0:
                    add("cumchn", region, x, df, nc)
    for dfn, dfd in [(0.1, 3.0), (1.0, 0.5), (3.0, 20.0), (10.0, 1e3), (50.0, 5.0), (1e4, 1e6), (1e6, 40.0)]:
        for nc in [1e-9, 0.5, 5.0, 50.0, 1e3, 1e4]:
            region = "large" if max(dfn, dfd) >= 1e4 or nc >= 1e3 else "ordinary"
            centre = (dfn + nc) / dfn
            for r in (1e-3, 0.1, 0.5, 1.0, 2.0, 10.0, 1e3):
                add("cumfnc", region, centre * r, dfn, dfd, nc)

    # Noncentralities from 1e7 to 1e28, where the mixture is summed over a grid, against the
    # closed forms of 1 and 3 degrees of freedom.
    for df in (1.0, 3.0):
        for nc in (1e7, 3.3e10, 1e13, 1e16, 4.4e18, 1e22, 1e25, 1e28):
            sd = math.sqrt(2 * (df + 2 * nc))
            for k in (-8, -3, 0, 2, 8):
                add("cumchn", "huge", df + nc + k * sd, df, nc)

    # Cases reported wrong before these kernels.
    add("cumchn", "examples", 40.0, 3.0, 5.0)
    for x in (100.0, 150.0, 200.0):
        add("cumchn", "examples", x, 1.0, 10.0)
    add("cumchn", "examples", 1.0, 3.0, 40.0)
    add("cumchn", "examples", 0.0191, 0.136, 17.9)
    add("cumchn", "examples", 0.0191, 0.136, 18.0)
    add("cumfnc", "examples", 0.1, 0.5, 110.0, 18.0)

    # Degrees of freedom 0 and next to it (df/2 rounds to 0 at the least subnormal), where
    # the increments are h^s e^-h / Gamma(s + 1) with s h^s below the least normal double.
    for df in (0.0, 5e-324, 1e-320, 1e-300, 1e-20):
        for x in (1e-308, 1e-300, 1e-30, 0.5):
            for nc in (1.0, 31.5):
                add("cumchn", "tiny_df", x, df, nc)

    # x so small that the central terms at the Poisson mode are below the least normal double,
    # while the mixture is the first term's weight times a P_0 near 1.
    for x, df, nc in [(1.9376156316684125e-53, 3.1703953121638646e-05, 13.760372190017922),
                      (2.260682356480663e-79, 4.903170671055842e-05, 14.04142750895426),
                      (6.433710592786351e-53, 1.0461735443804904e-06, 14.779841702935846),
                      (1.300626765053171e-52, 0.006780748325995047, 13.364619663837683),
                      # and where they do not, with the increments steep in the shape
                      (3.5071672408892976e-60, 0.03209977152556844, 11.182802930923517),
                      (3.985951253363842e-62, 1.1351156912145877, 9.508076586753702),
                      (1.9969987023928165e-100, 8.874464793695175e-06, 6.892018895174922),
                      (9.109014874705227e-98, 0.3024965353831895, 4.936981115552019),
                      (4.1222401240051486e-69, 6.591260451096707e-05, 8.407791652373016),
                      (1.5682626198989827e-47, 0.00010409664339132569, 13.568306390409607)]:
        add("cumchn", "tiny_x", x, df, nc)

    # The F terms where by = dfd/(dfn f + dfd) is below the least normal double (or dfn f
    # overflows) and where bx is: a small shape on that side keeps the ratios off 0 and 1.
    for f, dfn, dfd in [(1e300, 1.0, 1e-300), (1e300, 1e10, 1e-6), (1e300, 1.0, 1e-10), (1.7e308, 1e-5, 1e-300),
                        (1e306, 1e10, 1e-6), (1.7e308, 1e30, 1e-3)]:
        for nc in (2.0, 1e3, 2e7):
            add("cumfnc", "underflowed_by", f, dfn, dfd, nc)
    for f, dfn, dfd in [(1e-300, 1e-300, 1e-300), (1e-305, 1e-10, 1.0), (1e-310, 1.0, 1.0)]:
        for nc in (1e-9, 2.0):
            add("cumfnc", "underflowed_bx", f, dfn, dfd, nc)
    # Numerator degrees of freedom next to 0, where the walk's first increment takes dfn/2
    # itself and not (dfn/2 + 1) - 1.
    for dfn, dfd in [(1e-5, 1e-3), (1e-3, 2.0)]:
        for f in (1e-2, 1.0, 1e10):
            for nc in (2.0, 50.0):
                add("cumfnc", "tiny_dfn", f, dfn, dfd, nc)
    return out


def compute_kernel(case):
    name, region, args = case
    values = agreeing(KERNELS.get(f"{name} {region}", KERNELS[name]), args)
    return None if values is None else row(name, region, args, values)


# Solves: (driver, which, index of the sought argument among those after P and Q, arguments).
SOLVES = [
    ("cdfchn", 2, 0, (12.0, 3.0, 4.0)), ("cdfchn", 2, 0, (100.0, 1.0, 10.0)),
    ("cdfchn", 2, 0, (0.05, 2.0, 30.0)),
    ("cdfchn", 3, 1, (40.0, 3.0, 5.0)), ("cdfchn", 3, 1, (90.0, 2.5, 20.0)),
    ("cdfchn", 4, 2, (0.0191404, 0.135942, 18.0)), ("cdfchn", 4, 2, (60.0, 3.0, 4.0)),
    ("cdfchn", 4, 2, (3.0, 5.0, 40.0)),
    ("cdffnc", 2, 0, (2.1, 3.0, 7.5, 2.0)), ("cdffnc", 2, 0, (30.0, 4.0, 12.0, 3.0)),
    ("cdffnc", 3, 1, (6.0, 3.0, 20.0, 5.0)), ("cdffnc", 4, 2, (8.0, 5.0, 15.0, 10.0)),
    ("cdffnc", 5, 3, (0.1, 0.5, 110.0, 18.0)), ("cdffnc", 5, 3, (9.0, 4.0, 30.0, 6.0)),
]


def compute_solve(case):
    driver, which, sought, args = case
    kernel = chn if driver == "cdfchn" else fnc
    with mp.workdps(45):
        p, q = kernel(*args)
    pd, qd = float(p), float(q)
    upper = qd < pd

    def solve(*_):
        target = mp.log(mp.mpf(qd if upper else pd))

        def f(v):
            trial = list(args)
            trial[sought] = v
            return mp.log(kernel(*trial)[1 if upper else 0]) - target

        v0 = mp.mpf(args[sought])
        return [illinois(f, v0 * (1 - mp.mpf(10) ** -6), v0 * (1 + mp.mpf(10) ** -6))]

    values = agreeing(solve, ())
    if values is None:
        return None
    region = f"{which}-upper" if upper else f"{which}"
    return row(driver, region, (pd, qd) + args, values, digits=20)


def main():
    with pool() as workers:
        kernels = workers.map(compute_kernel, kernel_cases())
        solves = workers.map(compute_solve, SOLVES)
    dropped = kernels.count(None) + solves.count(None)
    rows = [r for r in kernels + solves if r is not None]
    write_table("noncentral_reference.txt", (
        "Noncentral chi-square and F: kernel rows 'function region arguments = P Q', solve rows\n"
        "'driver which[-upper] p q arguments = answer' (mpmath, tools/make_noncentral_reference.py)"),
        rows)
    if dropped:
        print(f"{dropped} rows dropped for disagreement", file=sys.stderr)


if __name__ == "__main__":
    main()
