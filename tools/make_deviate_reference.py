#!/usr/bin/env python3
"""Writes tests/data/deviate_reference.h: exact reference values for the distribution tests of
the deviate routines, computed with mpmath.

For each continuous case: the 19 quantiles that cut the distribution into 20 bins of
probability 1/20, and the exact mean and variance (0 where the variance is not finite).
For each discrete case: bins of consecutive integers, each of probability at least 0.04 (the
last bin takes the upper tail), their exact probabilities, and the exact mean and variance.
Also the upper 1e-6 quantiles of the chi-square distribution, the bounds of the tests.

Usage: tools/make_deviate_reference.py [OUTPUT]   (default: tests/data/deviate_reference.h)
"""
from mpmath import (betainc, binomial, erfc, exp, gammainc, inf, log, mp, mpf, nstr, quad,
                    sqrt)

from reference_writer import DATA, pool, write_file

mp.dps = 30

BINS = 20
SMALLEST_BIN = mpf("0.04")
TEST_LEVEL = mpf("1e-6")


# ---- distribution functions ----------------------------------------------------------------

def normal_cdf(mean, sd):
    return lambda x: erfc(-(x - mean) / (sd * sqrt(2))) / 2


def gamma_cdf(shape, scale=1):
    return lambda x: gammainc(shape, 0, x / scale, regularized=True) if x > 0 else mpf(0)


def beta_cdf(a, b):
    return lambda x: mpf(0) if x <= 0 else mpf(1) if x >= 1 else betainc(a, b, 0, x, regularized=True)


def f_cdf(m, n):
    return lambda x: mpf(0) if x <= 0 else betainc(mpf(m) / 2, mpf(n) / 2, 0, m * x / (m * x + n),
                                                    regularized=True)


def f_survival(m, n, lam=0):
    """1 - cdf of the (noncentral) F distribution, from the upper tails directly:
    I_y^1(a, b) = I_0^(1-y)(b, a) with 1 - y = n / (m x + n)."""
    weights = poisson_weights(mpf(lam) / 2)
    return lambda x: mpf(1) if x <= 0 else sum(
        w * betainc(mpf(n) / 2, mpf(m) / 2 + j, 0, n / (m * x + n), regularized=True)
        for j, w in enumerate(weights))


def poisson_weights(half_lambda):
    """Poisson(half_lambda) weights until the remaining mass is negligible."""
    weights, total, j = [], mpf(0), 0
    while total < 1 - mpf("1e-25"):
        w = exp(-half_lambda) * half_lambda ** j / mp.factorial(j)
        weights.append(w)
        total += w
        j += 1
    # Normalised, so that the distribution functions reach 1 and their tails vanish.
    return [w / total for w in weights]


def noncentral_chisquare_cdf(df, lam):
    weights = poisson_weights(mpf(lam) / 2)
    return lambda x: mpf(0) if x <= 0 else sum(
        w * gammainc(mpf(df) / 2 + j, 0, x / 2, regularized=True) for j, w in enumerate(weights))


def noncentral_f_cdf(m, n, lam):
    weights = poisson_weights(mpf(lam) / 2)
    return lambda x: mpf(0) if x <= 0 else sum(
        w * betainc(mpf(m) / 2 + j, mpf(n) / 2, 0, m * x / (m * x + n), regularized=True)
        for j, w in enumerate(weights))


def quantile(cdf, p, lower):
    """x with cdf(x) = p, by bisection; lower is the bottom of the support or None. Above a
    support starting at 0 the bisection is geometric, for relative precision at tiny quantiles."""
    if lower == 0:
        lo, hi = mpf(1), mpf(1)
        while cdf(lo) >= p:
            lo /= 2
        while cdf(hi) < p:
            hi *= 2
        for _ in range(200):
            mid = sqrt(lo * hi)
            if cdf(mid) < p:
                lo = mid
            else:
                hi = mid
            if hi - lo <= hi * mpf("1e-20"):
                break
        return (lo + hi) / 2
    lo = mpf(lower) if lower is not None else mpf(-1)
    if lower is None:
        while cdf(lo) > p:
            lo *= 2
    hi = mpf(1)
    while cdf(hi) < p:
        hi *= 2
    for _ in range(80):
        mid = (lo + hi) / 2
        if cdf(mid) < p:
            lo = mid
        else:
            hi = mid
    return (lo + hi) / 2


def moments_from_survival(survival, lower, finite_variance):
    """Mean and variance of a distribution on [lower, inf) from its survival function."""
    mean = lower + quad(survival, [lower, lower + 1, lower + 10, lower + 100, lower + 1e4, lower + 1e6, inf])
    if not finite_variance:
        return mean, mpf(0)
    second = lower ** 2 + quad(lambda x: 2 * x * survival(x), [lower, lower + 1, lower + 10, lower + 100, lower + 1e4, lower + 1e6, inf])
    return mean, second - mean ** 2


# ---- cases ---------------------------------------------------------------------------------
# (id, cdf, lower end of the support or None, (mean, variance) or None to integrate, finite variance)

def continuous_cases():
    cases = [
        ("snorm", normal_cdf(0, 1), None, (0, 1), True),
        ("gennor(3, 2)", normal_cdf(3, 2), None, (3, 4), True),
        ("sexpo", gamma_cdf(1), 0, (1, 1), True),
        ("genexp(2.5)", gamma_cdf(1, mpf("2.5")), 0, (mpf("2.5"), mpf("6.25")), True),
        ("genunf(-1, 3)", lambda x: min(max((x + 1) / 4, mpf(0)), mpf(1)), -1, (1, mpf(16) / 12), True),
        ("gengam(2, 3)", gamma_cdf(3, mpf("0.5")), 0, (mpf("1.5"), mpf("0.75")), True),
    ]
    for a in ["0.05", "0.3", "0.999", "1", "2.5", "3.686", "5", "13.022", "20", "200"]:
        cases.append((f"sgamma({a})", gamma_cdf(mpf(a)), 0, (mpf(a), mpf(a)), True))
    for a, b in [("0.5", "0.5"), ("1", "1"), ("0.2", "3"), ("3", "0.2"), ("0.7", "1"),
                 ("1.0000001", "2"), ("2", "5"), ("5", "2"), ("30", "20")]:
        A, B = mpf(a), mpf(b)
        cases.append((f"genbet({a}, {b})", beta_cdf(A, B), 0,
                      (A / (A + B), A * B / ((A + B) ** 2 * (A + B + 1))), True))
    for df in ["0.5", "1", "2", "3", "10", "50"]:
        cases.append((f"genchi({df})", gamma_cdf(mpf(df) / 2, 2), 0, (mpf(df), 2 * mpf(df)), True))
    for m, n in [("1", "1"), ("3", "7"), ("3", "12"), ("10", "20"), ("0.5", "12")]:
        cases.append((f"genf({m}, {n})", f_cdf(mpf(m), mpf(n)), 0, None, mpf(n) > 8))
    for df, lam in [("1", "0"), ("1", "3"), ("1.5", "0.5"), ("3", "2"), ("10", "10")]:
        cases.append((f"gennch({df}, {lam})", noncentral_chisquare_cdf(mpf(df), mpf(lam)), 0,
                      (mpf(df) + mpf(lam), 2 * (mpf(df) + 2 * mpf(lam))), True))
    for m, n, lam in [("1", "10", "2"), ("3", "12", "1.5"), ("10", "20", "4")]:
        cases.append((f"gennf({m}, {n}, {lam})", noncentral_f_cdf(mpf(m), mpf(n), mpf(lam)), 0, None,
                      mpf(n) > 8))
    return cases


def check_f_moments(name, mean, variance):
    """The integrated moments of the F cases against the closed forms of the (noncentral) F
    distribution: n (m + lambda) / (m (n - 2)) and
    2 (n / m)^2 ((m + lambda)^2 + (m + 2 lambda)(n - 2)) / ((n - 2)^2 (n - 4))."""
    args = [mpf(a) for a in name[name.index("(") + 1:-1].split(",")]
    m, n, lam = (args + [mpf(0)])[:3]
    if n <= 2:
        return
    exact_mean = n * (m + lam) / (m * (n - 2))
    exact_variance = 0 if n <= 4 else 2 * (n / m) ** 2 * ((m + lam) ** 2 + (m + 2 * lam) * (n - 2)) / ((n - 2) ** 2 * (n - 4))
    if abs(mean - exact_mean) > mpf("1e-6") * exact_mean:
        raise RuntimeError(f"{name} mean {mean} differs from {exact_mean}")
    if variance != 0 and abs(variance - exact_variance) > mpf("1e-6") * exact_variance:
        raise RuntimeError(f"{name} variance {variance} differs from {exact_variance}")


def discrete_cases():
    """(id, pmf on 0, 1, ...) for each discrete case."""
    def binom(n, p):
        p = mpf(p)
        return lambda k: binomial(n, k) * p ** k * (1 - p) ** (n - k) if 0 <= k <= n else mpf(0)

    def poisson(mu):
        mu = mpf(mu)
        return lambda k: exp(-mu + k * log(mu) - mp.loggamma(k + 1)) if mu > 0 else mpf(k == 0)

    def negative_binomial(n, p):
        p = mpf(p)
        return lambda k: binomial(n + k - 1, k) * p ** n * (1 - p) ** k

    def geometric(p):
        p = mpf(p)
        return lambda k: (1 - p) ** (k - 1) * p if k >= 1 else mpf(0)

    cases = []
    for n, p in [(10, "0.3"), (20, "0.05"), (100, "0.299"), (59, "0.5"), (60, "0.5"), (100, "0.3"),
                 (50, "0.7"), (200, "0.5"), (1000, "0.3"), (1000, "0.7"), (5000, "0.02"),
                 (1000000, "0.4")]:
        cases.append((f"ignbin({n}, {p})", binom(n, p)))
    for mu in ["0.5", "3", "9.999", "10", "25", "50", "1000"]:
        cases.append((f"ignpoi({mu})", poisson(mu)))
    for n, p in [(1, "0.5"), (5, "0.3"), (20, "0.9"), (3, "0.01")]:
        cases.append((f"ignnbn({n}, {p})", negative_binomial(n, p)))
    for p in ["0.9", "0.2", "0.01"]:
        cases.append((f"igngeom({p})", geometric(p)))
    return cases


def discrete_bins(pmf):
    """Upper ends (inclusive) and probabilities of bins of consecutive integers from 0."""
    mean = second = mpf(0)
    uppers, probabilities = [], []
    k, acc, total = 0, mpf(0), mpf(0)
    # Walk until the remaining mass is below the smallest bin, skipping the empty start.
    while total < 1 - SMALLEST_BIN:
        f = pmf(k)
        mean += k * f
        second += k * k * f
        acc += f
        total += f
        if acc >= SMALLEST_BIN:
            uppers.append(k)
            probabilities.append(acc)
            acc = mpf(0)
        k += 1
    # The rest of the mean and second moment, until the decreasing tail is negligible.
    previous = mpf(1)
    while True:
        f = pmf(k)
        mean += k * f
        second += k * k * f
        if f < mpf("1e-40") and f < previous:
            break
        previous = f
        k += 1
    # The open upper tail joins the last bin when it is too small to stand alone.
    tail = 1 - sum(probabilities)
    if tail < SMALLEST_BIN:
        probabilities[-1] += tail
        uppers[-1] = 2147483647
    else:
        uppers.append(2147483647)
        probabilities.append(tail)
    return uppers, probabilities, mean, second - mean ** 2


def chisquare_bound(dof):
    return quantile(gamma_cdf(mpf(dof) / 2, 2), 1 - TEST_LEVEL, 0)


# ---- output --------------------------------------------------------------------------------

def num(x):
    return nstr(mpf(x), 17) if x != 0 else "0.0"


# The cases hold lambdas, which do not cross to worker processes: the workers take indices.

def continuous_row(index):
    name, cdf, lower, moments, finite = continuous_cases()[index]
    edges = [quantile(cdf, mpf(j) / BINS, lower) for j in range(1, BINS)]
    if moments is None:
        args = [mpf(a) for a in name[name.index("(") + 1:-1].split(",")]
        mean, variance = moments_from_survival(f_survival(*args), lower, finite)
        check_f_moments(name, mean, variance)
    else:
        mean, variance = map(mpf, moments)
    return (f'    {{"{name}", {{{{{", ".join(num(e) for e in edges)}}}}}, {num(mean)}, '
            f'{num(variance)}}},')


def discrete_row(index):
    name, pmf = discrete_cases()[index]
    uppers, probabilities, mean, variance = discrete_bins(pmf)
    assert len(uppers) <= 32, name
    return (f'    {{"{name}", {len(uppers)}, {{{{{", ".join(str(u) for u in uppers)}}}}},\n'
            f'     {{{{{", ".join(num(p) for p in probabilities)}}}}}, {num(mean)}, {num(variance)}}},')


def bound(dof):
    return num(chisquare_bound(dof))


def main():
    with pool() as workers:
        continuous = workers.map(continuous_row, range(len(continuous_cases())))
        discrete = workers.map(discrete_row, range(len(discrete_cases())))
        bounds = workers.map(bound, range(1, 64))
    lines = ["// Generated by tools/make_deviate_reference.py (mpmath, 30 digits); do not edit.",
             "// Exact bins, means and variances of the distributions the deviate tests draw from.",
             "#pragma once", "", "#include <array>", "", "namespace kelvo_test {", "",
             f"constexpr int kContinuousBins = {BINS};", "",
             "// Quantiles at 1/20, 2/20, ..., 19/20; variance 0 where it is not finite.",
             "struct ContinuousReference {", "    const char *id;",
             f"    std::array<double, {BINS - 1}> edges;", "    double mean;", "    double variance;",
             "};", "", "inline constexpr ContinuousReference kContinuousReference[] = {"]
    lines += continuous
    lines += ["};", "",
              "// Bins of consecutive integers: bin j holds upper[j - 1] + 1 .. upper[j] (from 0).",
              "struct DiscreteReference {", "    const char *id;", "    int bins;",
              "    std::array<int, 32> upper;", "    std::array<double, 32> probability;",
              "    double mean;", "    double variance;", "};", "",
              "inline constexpr DiscreteReference kDiscreteReference[] = {"]
    lines += discrete
    lines += ["};", "", "// Upper 1e-6 quantile of the chi-square distribution with k degrees of freedom,",
              "// k = 1..63 (entry 0 unused).",
              "inline constexpr std::array<double, 64> kChiSquareBound = {{0.0,"]
    for i in range(0, len(bounds), 4):
        lines.append("    " + ", ".join(bounds[i:i + 4]) + ",")
    lines += ["}};", "", "}  // namespace kelvo_test", ""]
    write_file(DATA / "deviate_reference.h", "\n".join(lines))


if __name__ == "__main__":
    main()
