// Helpers shared by the special-function sources: the NaN and infinity constants, the
// machine constants, the NaN test of a routine's arguments, 1/Gamma(1 + s) through gam1, the
// downward recurrence that brings a shape in (1, 8) to (0, 1], the error-free
// transformations, exp(mu + x), and the double-double values (after T. J. Dekker, 1971) that
// carry the large exponents of the beta prefactors.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "kelvo/kelvo.h"
#include "log_table.h"

namespace kelvo::special {

constexpr double quiet_nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// ---- machine constants ----
// The values spmpar_, ipmpar_ and exparg_ read from dlamch, fixed here by the IEEE double
// format so that the kernels test against constants instead of calling out on every use.
constexpr double kMachinePrecision = 0x1p-52;                          // spmpar_(1)
constexpr double kSmallestNormal = 0x1p-1022;                          // spmpar_(2)
constexpr double kLargestDouble = std::numeric_limits<double>::max();  // spmpar_(3)
constexpr int kLargestInt = 0x7fffffff;                                // ipmpar_(3)
// exparg_(0) and exparg_(1): the exponent range of exp, 1024 and -1022 times ln 2 (to the
// digits exparg_ uses), less a margin of 1e-5 relative; formed as exparg_ forms them.
constexpr double kExpArgLargest = 0.99999 * (1024 * 0.69314718055995);
constexpr double kExpArgMostNegative = 0.99999 * ((-1021 - 1) * 0.69314718055995);
static_assert(std::numeric_limits<double>::is_iec559 && std::numeric_limits<double>::radix == 2);
static_assert(kMachinePrecision == std::numeric_limits<double>::epsilon());
static_assert(kSmallestNormal == std::numeric_limits<double>::min());
static_assert(kLargestInt == std::numeric_limits<int>::max());
static_assert(std::numeric_limits<double>::min_exponent == -1021 && std::numeric_limits<double>::max_exponent == 1024);

// The recurrence of the beta ratio scales its terms by exp(-mu) and its prefactor by exp(mu)
// for this mu, the smaller of the exponent limits of exp as whole numbers (708); both
// exponentials are fixed numbers, formed once.
constexpr int kScaleExponent = std::min(static_cast<int>(-kExpArgMostNegative), static_cast<int>(kExpArgLargest));
inline const double kExpOfScale = std::exp(static_cast<double>(kScaleExponent));
inline const double kExpOfMinusScale = std::exp(-static_cast<double>(kScaleExponent));

// The routines of the exported names alnrel_, rlog1_, erfc1_, gamma_, gamln1_, gamln_,
// gam1_, rcomp_, bcorr_, algdiv_, betaln_ and gratio_, by value: each export wraps one of these, and the
// library calls them directly, past the symbol table (an exported function may be
// interposed, so a call to it from inside the library goes through the PLT and cannot be
// inlined).
[[gnu::visibility("hidden")]] double alnrel(double a);
[[gnu::visibility("hidden")]] double rlog1(double x);
[[gnu::visibility("hidden")]] double erfc1(int ind, double x);
[[gnu::visibility("hidden")]] double gamma_function(double a);
[[gnu::visibility("hidden")]] double gamln1(double a);
[[gnu::visibility("hidden")]] double gamln(double a);
[[gnu::visibility("hidden")]] double gam1(double a);
[[gnu::visibility("hidden")]] double rcomp(double a, double x);
[[gnu::visibility("hidden")]] double bcorr(double a0, double b0);
[[gnu::visibility("hidden")]] double algdiv(double a, double b);
[[gnu::visibility("hidden")]] double betaln(double a0, double b0);
[[gnu::visibility("hidden")]] int gamma_ratio(double a, double x, double *ans, double *qans, int ind);

template <class... Values>
bool any_nan(Values... values) {
    return (std::isnan(values) || ...);
}

// 1/Gamma(1 + apb): 1 + gam1(apb) when apb <= 1, else (1 + gam1(apb - 1))/apb.
inline double one_plus_gam1_of_sum(double apb) {
    if (apb <= 1.0) return 1.0 + gam1(apb);
    return (1.0 + gam1(apb - 1.0)) / apb;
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

// a + b = s + *err exactly, s the rounded sum (D. E. Knuth's two-sum, 1969: no ordering needed).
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

// exp(mu + x) (esum_), combining the exponents first only when that cannot overflow or
// underflow more than the product would. The rounding error of mu + x (up to half an ulp of
// a sum of some hundreds, 6e-14) is restored as the factor 1 + err; an infinite sum has no
// error to restore.
inline double exp_sum(int mu, double x) {
    const double m = mu;
    auto exp_with_error = [](double w, double err) { return std::isinf(w) ? std::exp(w) : std::exp(w) * (1.0 + err); };
    double err;
    if (x > 0.0) {
        if (mu <= 0) {
            const double w = two_sum(m, x, &err);
            if (w >= 0.0) return exp_with_error(w, err);
        }
    } else if (mu >= 0) {
        const double w = two_sum(m, x, &err);
        if (w <= 0.0) return exp_with_error(w, err);
    }
    return (mu == kScaleExponent ? kExpOfScale : std::exp(m)) * std::exp(x);
}

// ---- double-double values ----
// An exponent E = a ln x + b ln y of a power term exp(E) formed in plain double carries at
// most 3.3e-16 (|a ln x| + |b ln y|) (the logarithms, the products, the sum, each half an ulp);
// up to this size that stays below 1.1e-14 of the result (measured: 5e-15), and the routines
// keep the plain form. Beyond it they carry E in double-double.
constexpr double kPlainExponentLimit = 32.0;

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
// kernels) forms the smaller one more exactly. x_lo and y_lo, when given, are the parts of x
// and y below their doubles (x + x_lo + y + y_lo = 1): (a + b) x_lo is folded in as well.
inline DoubleDouble mode_offset(double a, double b, double x, double y, double x_lo = 0.0, double y_lo = 0.0) {
    double sum_err;
    const double apb = two_sum(a, b, &sum_err);
    double prod_err;
    double diff_err;
    if (x <= y) {
        const double p = two_product(apb, x, &prod_err);
        const double d = two_sum(a, -p, &diff_err);
        return dd_normalize(d, diff_err - (prod_err + sum_err * x + apb * x_lo));
    }
    const double p = two_product(apb, y, &prod_err);
    const double d = two_sum(p, -b, &diff_err);
    return dd_normalize(d, diff_err + (prod_err + sum_err * y + apb * y_lo));
}

// ln q: for 0 < q < infinity, q = 2^k m with m in [0.75, 1.5); c is the nearest point to m
// of the grid 1 + i/128 above 1, 1 - i/256 below, whose logarithms are tabled, and
// ln m = ln c + 2 atanh(r) with r = (m - c)/(m + c), |r| < 1/384: 2 r in double-double, the
// rest 2 r^3 (1/3 + r^2/5 + r^4/7) (below 3e-6 of 2 r, and of ln m: near 1, c = 1) in
// double. ln 2 is split so that k ln2_hi is exact for |k| < 2^12 (ln2_hi has 40 bits;
// values by mpmath).
inline DoubleDouble dd_log(DoubleDouble q) {
    if (!(q.hi > 0.0) || std::isinf(q.hi)) return {std::log(q.hi), 0.0};
    int k = 0;
    if (q.hi < std::numeric_limits<double>::min()) {  // subnormal: scale into the normal range
        q = {q.hi * 0x1p54, q.lo * 0x1p54};
        k = -54;
    }
    const auto bits = std::bit_cast<std::uint64_t>(q.hi);
    k += static_cast<int>(bits >> 52) - 1023;
    double m_hi = std::bit_cast<double>((bits & 0x000fffffffffffffULL) | 0x3ff0000000000000ULL);
    double m_lo = q.lo == 0.0 ? 0.0 : q.lo * (m_hi / q.hi);  // m_hi/q.hi = 2^-k exactly
    double c;
    const double *ln_c;
    if (m_hi < 1.5) {
        const int i = static_cast<int>((m_hi - 1.0) * 128.0 + 0.5);
        c = 1.0 + i / 128.0;
        ln_c = kLogAbove1[i];
    } else {
        m_hi *= 0.5;
        m_lo *= 0.5;
        k += 1;
        const int i = static_cast<int>((1.0 - m_hi) * 256.0 + 0.5);
        c = 1.0 - i / 256.0;
        ln_c = kLogBelow1[i];
    }
    // r = (m - c)/(m + c): m_hi - c is exact (c/2 <= m_hi <= 2c); the numerator with m_lo is
    // kept as a pair, since within a few ulp of c m_lo is a large part of it, and the rounding
    // of m_hi + c and of the quotient are restored through their exact errors, so that the
    // correction stays an ulp or so of q0.
    double num_lo;
    const double num = two_sum(m_hi - c, m_lo, &num_lo);
    double den_err;
    const double den = two_sum(m_hi, c, &den_err);
    const double inverse = 1.0 / den;
    const double q0 = num * inverse;
    const double correction = (std::fma(-q0, den, num) + (num_lo - q0 * (den_err + m_lo))) * inverse;
    const double r_hi = q0 + correction;
    const double r_lo = correction - (r_hi - q0);
    const double r2 = r_hi * r_hi;
    const double rest = 2.0 * r_hi * r2 * (1.0 / 3.0 + r2 * (1.0 / 5.0 + r2 * (1.0 / 7.0)));
    constexpr double ln2_hi = 0.6931471805592082;
    constexpr double ln2_lo = 7.371002565167799e-13;
    double err1;
    double err2;
    const double t = two_sum(ln_c[0], 2.0 * r_hi, &err1);
    const double hi = two_sum(t, k * ln2_hi, &err2);
    const double lo = (err1 + err2) + (ln_c[1] + 2.0 * r_lo + rest + k * ln2_lo);
    return dd_normalize(hi, lo);
}

// ln(1 + e) for e > -1.
inline DoubleDouble dd_log1p(DoubleDouble e) {
    double err;
    const double q = two_sum(1.0, e.hi, &err);
    return dd_log(dd_normalize(q, err + e.lo));
}

// exp(hi + lo) = exp(hi) (1 + lo), |lo| below an ulp of hi.
inline double dd_exp(DoubleDouble z) { return std::exp(z.hi) * (1.0 + z.lo); }

// e - ln(1 + e) for e > -1. For |e| < 0.01 it is e s - 2 (s^3/3 + s^5/5 + s^7/7 + s^9/9)
// with s = e/(2 + e), since e - 2 s = e s (the next term is below 1e-21 of it): e s in
// double-double, the rest (below 2e-3 of it) in double, so that nothing cancels. Elsewhere
// e - ln(1 + e), which keeps more than 3e-3 of e against a logarithm right to some 1e-21.
inline DoubleDouble dd_rlog1(DoubleDouble e) {
    if (std::fabs(e.hi) < 0.01) {
        const DoubleDouble s = dd_div(e, dd_add({2.0, 0.0}, e));
        const double s2 = s.hi * s.hi;
        const double rest = 2.0 * s.hi * s2 * (1.0 / 3.0 + s2 * (1.0 / 5.0 + s2 * (1.0 / 7.0 + s2 * (1.0 / 9.0))));
        const DoubleDouble es = dd_mul(e, s);
        return dd_normalize(es.hi, es.lo - rest);
    }
    return dd_add(e, dd_negate(dd_log1p(e)));
}

// ---- double-length exponents of the gamma prefactors ----
// The prefactor e^-x x^a / Gamma(a) is exp of an exponent that may reach 700 in size, while
// its terms a ln x and x, or x - a and a ln(x/a), may be far larger still; rounding them in
// double would move the prefactor by their size times the precision. These carry the exponent
// in double-double, plain double while its terms stay within kPlainExponentLimit.

// ln 2 = ln2_hi + ln2_lo with ln2_hi = ln 2 rounded down to 32 bits, so that k ln2_hi is
// exact for |k| < 2^21; ln2_lo = ln 2 - ln2_hi to double precision (mpmath).
constexpr double ln2_hi = 0.6931471803691238;
constexpr double ln2_lo = 1.9082149292705877e-10;

// v = 2^k (m + m_lo) with m in [1/sqrt 2, sqrt 2), for a positive finite v.hi, by the
// exponent bits (no library call); a subnormal v is first scaled by 2^54.
inline void reduce_by_two(DoubleDouble v, double *m, double *m_lo, int *k) {
    int e = 0;
    if (v.hi < std::numeric_limits<double>::min()) {
        v.hi *= 0x1p54;
        v.lo *= 0x1p54;
        e = -54;
    }
    std::uint64_t bits;
    std::memcpy(&bits, &v.hi, sizeof bits);
    e += static_cast<int>((bits >> 52) & 0x7ff) - 1023;
    bits = (bits & 0x000fffffffffffffULL) | 0x3ff0000000000000ULL;
    double mv;
    std::memcpy(&mv, &bits, sizeof mv);
    if (mv > 1.4142135623730951) {
        mv *= 0.5;
        e += 1;
    }
    *m = mv;
    *m_lo = v.lo == 0.0 ? 0.0 : std::ldexp(v.lo, -e);
    *k = e;
}

// a ln x - x in double length for x = 2^k m > 0 (m and k from reduce_by_two): ln x =
// k ln 2 + ln m with |ln m| <= 0.35 from the library logarithm, whose rounding (at most
// 2.8e-17) a multiplies (below 6e-16 for the shapes a < 20 of the ratios); the product and
// sums carried exactly.
inline DoubleDouble power_exponent(double a, double x, double m, int k) {
    double e1;
    const double log_hi = two_sum(k * ln2_hi, std::log(m), &e1);
    const double log_lo = e1 + k * ln2_lo;
    double e2;
    const double p = two_product(a, log_hi, &e2);
    double e3;
    const double s = two_sum(p, -x, &e3);
    double e4;
    const double hi = two_sum(s, e2 + e3 + a * log_lo, &e4);
    return {hi, e4};
}

// a rlog(x/a) = (x - a) - a ln(x/a) in double length, the exponent of the large-a prefactor;
// x/a is carried in double length too, its rounding alone moving the value by |x - a| ulp
// (near the mode, the series of a rlog1((x - a)/a) instead).
// rlog_z = rlog(x/a) in double. Its rounding moves a rlog_z by about |x - a| + a rlog_z ulp
// and sqrt(a rlog_z), the argument of Temme's erfc, by sqrt(a/2) ulp; while these are small,
// a rlog_z is kept.
inline DoubleDouble scaled_rlog(double a, double x, double rlog_z) {
    const double y = a * rlog_z;
    if (std::fabs(x - a) + y + std::sqrt(a) <= kPlainExponentLimit) return {y, 0.0};
    double e1;
    const double d = two_sum(x, -a, &e1);
    if (std::fabs(d) < 0.01 * a) {
        // Near the mode the two terms cancel to about t/2 of each (t = (x - a)/a), beyond what
        // the double-double x/a carries once t is below 1e-8; there y = a (t - ln(1 + t)) by
        // its own series, from t in double-double (x - a is exact: Sterbenz).
        const double t_hi = d / a;
        const DoubleDouble t = dd_normalize(t_hi, std::fma(-t_hi, a, d) / a);
        return dd_scale(dd_rlog1(t), a);
    }
    const double l_hi = x / a;
    const double l_lo = std::fma(-l_hi, a, x) / a;
    const DoubleDouble log_l = dd_log({l_hi, l_lo});
    double e2;
    const double p = two_product(a, log_l.hi, &e2);
    double e3;
    const double s = two_sum(d, -p, &e3);
    double e4;
    const double hi = two_sum(s, e1 + e3 - e2 - a * log_l.lo, &e4);
    return {hi, e4};
}

// e^(a ln x - x) for a < 20, x >= 0; x = 0 or infinity keeps the limits of the double form.
// While |a ln x| + x is at most 16 (bounded here by the binary exponent of x), the exponent
// in double is within 16 ulp of 1 (3.6e-15) and the double-length form is not worth its cost.
inline double exp_power(double a, double x) {
    if (!(x > 0.0 && x < infinity)) return std::exp(a * std::log(x) - x);
    int k;
    double m;
    double m_lo;
    reduce_by_two({x, 0.0}, &m, &m_lo, &k);
    if (a * (std::abs(k) + 0.5) * 0.6931471805599453 + x <= 16.0) return std::exp(a * std::log(x) - x);
    return dd_exp(power_exponent(a, x, m, k));
}

}  // namespace kelvo::special
