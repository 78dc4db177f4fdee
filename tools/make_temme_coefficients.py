#!/usr/bin/env python3
"""The coefficients of Temme's uniform expansion of the incomplete gamma ratio,

    Q(a, x) ~ erfc(sqrt(y)) / 2 + exp(-y) / sqrt(2 pi a) * sum_k c_k(eta) a^-k

with lambda = x / a, mu = lambda - 1, eta = sign(mu) sqrt(2 (mu - ln(1 + mu))), and
(see DLMF 8.12.9-8.12.11)

    c_0(eta) = 1/mu - 1/eta,
    c_k(eta) = (1/eta) c_{k-1}'(eta) + (-1)^k g_k / mu,

where g_k are the Stirling coefficients of Gamma*(a) = 1 + 1/(12a) + 1/(288a^2) - ...
The Taylor coefficients of c_k around eta = 0 are exact rationals, computed here with Python's
fractions; printed to 15 significant digits they are the rows d_k (constant term first) used
by the incomplete gamma ratio.

Writes tools/temme_coefficients.txt, one row "c<k>: d_k0, d_k1, ..." per k.
"""
from fractions import Fraction
from pathlib import Path

from reference_writer import write_file

ROW_LENGTHS = [14, 13, 11, 9, 7, 5, 3, 1]   # constant term + row entries wanted per k
# Series are kept to TERMS terms, of which mu's first TERMS - 1 are exact, 1/mu - 1/eta's first
# TERMS - 3; c_k(n) needs c_(k-1)(n + 2), so the rows need c_0 up to eta^14: TERMS >= 18.
TERMS = 20

STIRLING = [Fraction(1), Fraction(1, 12), Fraction(1, 288), Fraction(-139, 51840),
            Fraction(-571, 2488320), Fraction(163879, 209018880),
            Fraction(5246819, 75246796800), Fraction(-534703531, 902961561600)]


def multiply(f, g):
    """The product of two power series (coefficient lists), to TERMS terms."""
    out = [Fraction(0)] * TERMS
    for i, fi in enumerate(f):
        if fi:
            for j in range(min(len(g), TERMS - i)):
                out[i + j] += fi * g[j]
    return out


def mu_of_eta():
    """mu = eta + eta^2/3 + ..., the root of mu - ln(1 + mu) = eta^2/2 with the sign of eta,
    to TERMS terms: the coefficient of eta^(k+1) in mu - ln(1 + mu) is b_k plus terms in
    b_1 .. b_(k-1), and must vanish for k >= 2."""
    mu = [Fraction(0), Fraction(1)] + [Fraction(0)] * (TERMS - 2)

    def minus_log_excess(m):   # mu - ln(1 + mu) = sum_{n >= 2} (-1)^n mu^n / n
        total, power = [Fraction(0)] * TERMS, m
        for n in range(2, TERMS + 1):
            power = multiply(power, m)
            total = [t + Fraction((-1) ** n, n) * p for t, p in zip(total, power)]
        return total

    for k in range(2, TERMS - 1):
        mu[k] = -minus_log_excess(mu)[k + 1]
    return mu


def reciprocal(v):
    """1 / v for a power series with v(0) = 1."""
    w = [Fraction(1)] + [Fraction(0)] * (TERMS - 1)
    for n in range(1, TERMS):
        w[n] = -sum(v[i] * w[n - i] for i in range(1, n + 1))
    return w


def rows():
    w = reciprocal(mu_of_eta()[1:] + [Fraction(0)])   # eta / mu
    c = w[1:]                                          # 1/mu - 1/eta = (eta/mu - 1) / eta
    table = [c]
    for k in range(1, len(ROW_LENGTHS)):
        g = (-1) ** k * STIRLING[k]
        # (c' + g eta/mu) / eta: the constant term cancels, the rest shifts down by one.
        assert c[1] + g * w[0] == 0
        c = [(n + 2) * c[n + 2] + g * w[n + 1] for n in range(len(c) - 2)]
        table.append(c)
    return table


def main():
    lines = [f"c{k}: " + ", ".join("%.15g" % float(row[n]) for n in range(length))
             for k, (row, length) in enumerate(zip(rows(), ROW_LENGTHS))]
    write_file(Path(__file__).resolve().parent / "temme_coefficients.txt", "\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
