// Helpers shared by the special-function sources: the NaN and infinity constants, the NaN
// test of a routine's arguments, 1/Gamma(1 + s) through gam1, and the downward recurrence
// that brings a shape in (1, 8) to (0, 1].
#pragma once

#include <cmath>
#include <limits>

#include "kelvo/kelvo.h"

namespace kelvo::special {

constexpr double quiet_nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

template <class... Values>
bool any_nan(Values... values) {
    return (std::isnan(values) || ...);
}

// 1/Gamma(1 + apb): 1 + gam1(apb) when apb <= 1, else (1 + gam1(apb - 1))/apb.
inline double one_plus_gam1_of_sum(double apb) {
    if (apb <= 1.0) return 1.0 + gam1_(&apb);
    double t = apb - 1.0;
    return (1.0 + gam1_(&t)) / apb;
}

// For 1 < b0 < 8, the recurrence Gamma(b) = (b - 1) Gamma(b - 1) applied n = trunc(b0 - 1)
// times: lowers b0 by n (into (1, 2]) and returns the logarithm of the product of
// b/(small + b) over the lowered values b, or 0 when n = 0.
inline double log_shape_reduction(double small, double &b0) {
    const int n = static_cast<int>(b0 - 1.0);
    if (n < 1) return 0.0;
    double g = 1.0;
    for (int i = 0; i < n; ++i) {
        b0 -= 1.0;
        g *= b0 / (small + b0);
    }
    return std::log(g);
}

// ---- error-free transformations ----
// The exact rounding error of a sum and of a product, so that a difference that cancels can
// be formed from its operands without loss.

// a + b = s + *err exactly, s the rounded sum (Knuth's two-sum, no ordering needed).
inline double two_sum(double a, double b, double *err) {
    const double s = a + b;
    const double bb = s - a;
    *err = (a - (s - bb)) + (b - bb);
    return s;
}

// a * b = p + *err exactly, p the rounded product (the fused multiply-add rounds only once).
inline double two_product(double a, double b, double *err) {
    const double p = a * b;
    *err = std::fma(a, b, -p);
    return p;
}

// ---- double-double values ----
// An unevaluated sum hi + lo with |lo| at most half an ulp of hi, carrying about 106 bits.
// The exponent of the beta prefactor at large shapes, a rlog1(-lambda/a) + b rlog1(lambda/b),
// reaches several hundred while it must be right to well under an ulp of 1 for the power
// term exp(-exponent) to keep full relative accuracy; these carry it.
struct DoubleDouble {
    double hi;
    double lo;
};

// hi + lo renormalized; an infinite or NaN hi stands alone (its error terms are NaN).
inline DoubleDouble dd_normalize(double hi, double lo) {
    if (!std::isfinite(hi)) return {hi, 0.0};
    double err;
    const double s = two_sum(hi, lo, &err);
    return {s, err};
}

inline DoubleDouble dd_add(DoubleDouble a, DoubleDouble b) {
    double err;
    const double s = two_sum(a.hi, b.hi, &err);
    return dd_normalize(s, err + (a.lo + b.lo));
}

inline DoubleDouble dd_negate(DoubleDouble a) { return {-a.hi, -a.lo}; }

inline DoubleDouble dd_mul(DoubleDouble a, DoubleDouble b) {
    double err;
    const double p = two_product(a.hi, b.hi, &err);
    return dd_normalize(p, err + (a.hi * b.lo + a.lo * b.hi));
}

inline DoubleDouble dd_scale(DoubleDouble a, double c) {
    double err;
    const double p = two_product(a.hi, c, &err);
    return dd_normalize(p, err + a.lo * c);
}

inline DoubleDouble dd_div(DoubleDouble a, DoubleDouble b) {
    const double q = a.hi / b.hi;
    double err;
    const double p = two_product(q, b.hi, &err);
    // a - q b, exactly in its leading part, divided by b for the correction.
    const double r = ((a.hi - p) - err) + (a.lo - q * b.lo);
    return dd_normalize(q, r / b.hi);
}

// lambda = a - (a + b) x = (a + b) y - b: the offset of x from the mode a/(a + b) scaled by
// a + b, which cancels to a few units where x is near the mode and is then multiplied by large
// parameters. Formed exactly from the exact a + b and (a + b) x, or (a + b) y, whichever of x
// and y is the smaller: a caller that forms one of them as 1 minus the other (the F and t
// kernels) forms the smaller one more exactly.
inline DoubleDouble mode_offset(double a, double b, double x, double y) {
    double sum_err;
    const double apb = two_sum(a, b, &sum_err);
    double prod_err;
    double diff_err;
    if (x <= y) {
        const double p = two_product(apb, x, &prod_err);
        const double d = two_sum(a, -p, &diff_err);
        return dd_normalize(d, diff_err - (prod_err + sum_err * x));
    }
    const double p = two_product(apb, y, &prod_err);
    const double d = two_sum(p, -b, &diff_err);
    return dd_normalize(d, diff_err + (prod_err + sum_err * y));
}

// 2 atanh(s) - 2 s = 2 s^3 (1/3 + s^2/5 + s^4/7 + ...) for |s| <= 0.172: the s^3 term in
// double-double, the rest (at most s^4/5 < 2e-4 of 2 s, s^3/5 < 1e-3 of s^2) in double,
// 12 terms of it (s^24 < 2e-18).
inline DoubleDouble dd_atanh_tail(DoubleDouble s) {
    const DoubleDouble s2 = dd_mul(s, s);
    const DoubleDouble s3 = dd_mul(s2, s);
    double rest = 0.0;
    for (int k = 27; k >= 5; k -= 2) rest = rest * s2.hi + 1.0 / k;
    constexpr DoubleDouble two_thirds = {0.6666666666666666, 3.700743415417188e-17};
    const DoubleDouble lead = dd_mul(s3, two_thirds);
    return dd_add(lead, {2.0 * s3.hi * s2.hi * rest, 0.0});
}

// ln q: for 0 < q < infinity, q = 2^k m with m in [1/sqrt 2, sqrt 2), ln m = 2 atanh(s) with
// s = (m - 1)/(m + 1), |s| <= 0.172.
inline DoubleDouble dd_log(DoubleDouble q) {
    if (!(q.hi > 0.0) || std::isinf(q.hi)) return {std::log(q.hi), 0.0};
    int k;
    double frac = std::frexp(q.hi, &k);
    if (frac < 0.7071067811865476) {
        frac *= 2.0;
        k -= 1;
    }
    const DoubleDouble m = {frac, std::ldexp(q.lo, -k)};
    const DoubleDouble num = dd_normalize(m.hi - 1.0, m.lo);  // m.hi - 1 is exact (Sterbenz)
    const DoubleDouble den = dd_add(m, {1.0, 0.0});
    const DoubleDouble s = dd_div(num, den);
    DoubleDouble result = dd_add({2.0 * s.hi, 2.0 * s.lo}, dd_atanh_tail(s));
    if (k != 0) {
        constexpr DoubleDouble ln2 = {0.6931471805599453, 2.3190468138462996e-17};
        result = dd_add(result, dd_scale(ln2, k));
    }
    return result;
}

// ln(1 + e) for e > -1.
inline DoubleDouble dd_log1p(DoubleDouble e) {
    double err;
    const double q = two_sum(1.0, e.hi, &err);
    return dd_log(dd_normalize(q, err + e.lo));
}

// exp(hi + lo) = exp(hi) (1 + lo), |lo| below an ulp of hi.
inline double dd_exp(DoubleDouble z) { return std::exp(z.hi) * (1.0 + z.lo); }

// e - ln(1 + e) for e > -1. Where 1 + e lies in [1/sqrt 2, sqrt 2) it is e s - (2 atanh(s) - 2 s)
// with s = e/(2 + e), since e - 2 s = e s: no cancellation at small e. Elsewhere e - ln(1 + e)
// keeps at least 0.16 of e.
inline DoubleDouble dd_rlog1(DoubleDouble e) {
    if (e.hi >= -0.2928932188134524 && e.hi < 0.4142135623730950) {
        const DoubleDouble s = dd_div(e, dd_add({2.0, 0.0}, e));
        return dd_add(dd_mul(e, s), dd_negate(dd_atanh_tail(s)));
    }
    return dd_add(e, dd_negate(dd_log1p(e)));
}

}  // namespace kelvo::special
