#!/usr/bin/env python3
"""Reference answers of the distribution-function solves whose answer is tiny, or is a
probability next to 0 or 1 with its complement, from mpmath.

Writes tests/data/small_answer_reference.txt, lines "driver region argument... = answer...":
the driver's arguments after `which` in its own order (P and Q as doubles, the sought slots
holding the point the case was derived from), the region "<which>-small" for a tiny variate
or parameter and "<which>-pair" for beta X and Y or PR and OMPR, and the answer: the sought
value (for a pair both of it, in the driver's order, the small one solved for and the other
its complement) at which the tail the driver solves on, the smaller of P and Q, equals that
tail's double exactly. The root is found on the logarithms of the tail and of the sought
value (the small one of a pair), at 50 digits and again at 70, which must agree to 30.
The distribution functions are those of tools/distribution_truth.py; the beta, binomial and
negative binomial tails take the complement of X or PR as given, so that a tail next to 1
keeps every digit.
"""
import mpmath as mp

import distribution_truth as ref
from distribution_truth import DISTRIBUTIONS, illinois
from reference_writer import number, pool, write_table

COMPLEMENT = {"x": "y", "y": "x", "pr": "ompr", "ompr": "pr"}
# The solves of a probability with its complement.
PAIRED = {("cdfbet", 2), ("cdfbin", 4), ("cdfnbn", 4)}


def tails(driver, v):
    """(P, Q) of `driver` at the argument values v (a dict of mpmath numbers)."""
    if driver == "cdfbet":
        return ref.beta_tails(v["a"], v["b"], v["x"], v["y"])
    if driver == "cdfbin":
        upper, lower = ref.beta_tails(v["s"] + 1, v["xn"] - v["s"], v["pr"], v["ompr"])
        return lower, upper
    if driver == "cdfnbn":
        return ref.beta_tails(v["xn"], v["s"] + 1, v["pr"], v["ompr"])
    return DISTRIBUTIONS[driver][1](v)


# (driver, which, sought argument, values of every argument after p and q; for a pair, only
# the small one of it). Each is chosen so that the answer, or the small one of the pair, is
# tiny or the tail solved on is far out; both tails occur among the pairs.
CASES = [
    ("cdfchi", 2, "x", dict(x=1e-54, df=3.7)),
    ("cdfchi", 2, "x", dict(x=1e-290, df=2.0)),
    ("cdfchi", 2, "x", dict(x=1e-200, df=0.5)),
    ("cdfchi", 2, "x", dict(x=1e-10, df=50.0)),
    ("cdfchi", 3, "df", dict(x=3.0, df=1e-200)),
    ("cdfchi", 3, "df", dict(x=0.01, df=1e-50)),
    ("cdfchi", 3, "df", dict(x=30.0, df=1e-290)),
    ("cdfgam", 2, "x", dict(x=1e-200, shape=0.8, rate=2.0)),
    ("cdfgam", 2, "x", dict(x=1e-60, shape=2.5, rate=1e-5)),
    ("cdfgam", 3, "shape", dict(x=2.0, shape=1e-200, rate=1.0)),
    ("cdfgam", 3, "shape", dict(x=0.1, shape=1e-30, rate=3.0)),
    ("cdfgam", 4, "rate", dict(x=1e-3, shape=3.0, rate=1e-90)),
    ("cdfbet", 3, "a", dict(x=0.5, y=0.5, a=1e-200, b=2.0)),
    ("cdfbet", 3, "a", dict(x=0.01, y=0.99, a=1e-40, b=0.5)),
    ("cdfbet", 4, "b", dict(x=0.5, y=0.5, a=2.0, b=1e-250)),
    ("cdfbet", 4, "b", dict(x=0.9, y=0.1, a=30.0, b=1e-30)),
    ("cdff", 2, "f", dict(f=1e-100, dfn=2.0, dfd=5.0)),
    ("cdff", 2, "f", dict(f=1e-250, dfn=1.0, dfd=0.5)),
    ("cdff", 3, "dfn", dict(f=2.0, dfn=1e-200, dfd=5.0)),
    ("cdff", 4, "dfd", dict(f=2.0, dfn=3.0, dfd=1e-200)),
    ("cdfpoi", 3, "xlam", dict(s=2.0, xlam=1e-60)),
    ("cdfpoi", 3, "xlam", dict(s=0.5, xlam=1e-150)),
    ("cdfnbn", 3, "xn", dict(s=3.0, xn=1e-200, pr=0.5)),
    ("cdfnbn", 3, "xn", dict(s=0.0, xn=1e-40, pr=0.9)),
    # Beta X and Y: X tiny from P and from Q, Y tiny from Q and from P.
    ("cdfbet", 2, "x", dict(x=1e-280, a=1.0, b=3.0)),
    ("cdfbet", 2, "x", dict(x=1e-100, a=0.7, b=2.0)),
    ("cdfbet", 2, "x", dict(x=1e-200, a=0.001, b=2.0)),
    ("cdfbet", 2, "y", dict(y=1e-250, a=3.0, b=1.0)),
    ("cdfbet", 2, "y", dict(y=1e-20, a=2.5, b=4.0)),
    ("cdfbet", 2, "y", dict(y=3.4e-26, a=1.37627, b=0.0108855)),
    ("cdfbet", 2, "y", dict(y=1e-150, a=5.0, b=0.002)),
    # Binomial PR and OMPR: PR tiny from Q and from P, OMPR tiny from P and from Q.
    ("cdfbin", 4, "pr", dict(s=3.0, xn=20.0, pr=1e-60)),
    ("cdfbin", 4, "pr", dict(s=50.0, xn=1e9, pr=1e-7)),
    ("cdfbin", 4, "ompr", dict(s=17.0, xn=20.0, ompr=1e-70)),
    ("cdfbin", 4, "ompr", dict(s=86443.9560546875, xn=86486.0, ompr=1.351145861860914e-10)),
    ("cdfbin", 4, "ompr", dict(s=1e12 - 50, xn=1e12, ompr=1e-10)),
    # Negative binomial PR and OMPR: PR tiny from P and from Q, OMPR tiny from Q and from P.
    ("cdfnbn", 4, "pr", dict(s=3.0, xn=1.0, pr=1e-200)),
    ("cdfnbn", 4, "pr", dict(s=5.95224, xn=0.0113944, pr=1.5899e-23)),
    ("cdfnbn", 4, "ompr", dict(s=2.0, xn=3.0, ompr=1e-80)),
    ("cdfnbn", 4, "ompr", dict(s=0.5, xn=5e20, ompr=1e-20)),
]

ORDER = {driver: names for driver, (names, _) in DISTRIBUTIONS.items()}


def solve(case, dps):
    """The driver's P and Q as doubles and the exact answer (a dict of the sought values)."""
    driver, which, sought, values = case
    mp.mp.dps = dps

    def full(v):
        out = {k: mp.mpf(val) for k, val in values.items()}
        out[sought] = v
        for name, other in COMPLEMENT.items():
            if name in out and other not in values and other != sought:
                out[other] = 1 - out[name]
        return out

    p, q = tails(driver, full(mp.mpf(values[sought])))
    pd, qd = float(p), float(q)
    lower = pd <= qd
    target = mp.log(mp.mpf(pd if lower else qd))

    def f(u):
        pair = tails(driver, full(mp.exp(u)))
        return mp.log(pair[0] if lower else pair[1]) - target

    u0 = mp.log(mp.mpf(values[sought]))
    width = mp.mpf(10) ** -6 * max(1, abs(u0))
    u = illinois(f, u0 - width, u0 + width)
    answer = {sought: mp.exp(u)}
    if (driver, which) in PAIRED:
        answer[COMPLEMENT[sought]] = 1 - answer[sought]
    return pd, qd, answer


def compute(case):
    try:
        pd, qd, low = solve(case, 50)
        _, _, high = solve(case, 70)
    except ArithmeticError as e:
        print(f"dropped {case}: {e}")
        return None
    for k, v in high.items():
        if abs(low[k] - v) > mp.mpf(10) ** -30 * abs(v):
            print(f"dropped {case}: the precisions disagree")
            return None
    if min(pd, qd) < 1e-300:
        print(f"dropped {case}: the tail {min(pd, qd)} is below 1e-300")
        return None
    driver, which, sought, values = case
    args = [pd, qd]
    for name in ORDER[driver]:
        if name in values:
            args.append(float(values[name]))
        else:  # the complement of the given one of a pair
            args.append(float(1 - mp.mpf(values[COMPLEMENT[name]])))
    region = f"{which}-pair" if (driver, which) in PAIRED else f"{which}-small"
    sought_names = [n for n in ORDER[driver] if n in high]
    text = " ".join(repr(float(a)) for a in args)
    return f"{driver} {region} {text} = " + " ".join(number(high[n]) for n in sought_names)


def main():
    with pool() as workers:
        rows = workers.map(compute, CASES)
    header = ("Distribution-function solves with tiny answers, and probability pairs next to 0 or 1:\n"
              "driver which-region arguments = answer (mpmath, tools/make_small_answer_reference.py)")
    write_table("small_answer_reference.txt", header, [r for r in rows if r is not None])


if __name__ == "__main__":
    main()
