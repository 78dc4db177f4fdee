// Helpers shared by the special-function sources: the NaN and infinity constants, the NaN
// test of a routine's arguments, 1/Gamma(1 + s) through gam1, and the downward recurrence
// that brings a shape in (1, 8) to (0, 1].
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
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

}  // namespace kelvo::special

// ---- error-free transformations ----
// two_sum (Knuth, 1969) and two_product (through a fused multiply-add) return the rounded
// result and leave in *err the exact rounding error: a + b = result + *err, a b = result + *err.
namespace kelvo::special {

inline double two_sum(double a, double b, double *err) {
    const double s = a + b;
    const double bv = s - a;
    *err = (a - (s - bv)) + (b - bv);
    return s;
}

inline double two_product(double a, double b, double *err) {
    const double p = a * b;
    *err = std::fma(a, b, -p);
    return p;
}

}  // namespace kelvo::special

// ---- double-length exponents of the gamma prefactors ----
// The prefactor e^-x x^a / Gamma(a) is exp of an exponent that may reach 700 in size, while
// its terms a ln x and x, or x - a and a ln(x/a), may be far larger still; rounding them in
// double would move the prefactor by their size times the precision. These carry the exponent
// as an unevaluated sum hi + lo (T. J. Dekker, "A floating-point technique for extending the
// available precision", 1971), to about 1e-19 of the larger term.
namespace kelvo::special {

// Below this size of the terms of an exponent, its rounding in double moves the prefactor by
// at most about 32 ulp of 1 (7e-15), and the double-length form is not worth its cost.
constexpr double kDoubleExponentLimit = 32.0;

struct Double2 {
    double hi;
    double lo;
};

// ln 2 = ln2_hi + ln2_lo with ln2_hi = ln 2 rounded down to 32 bits, so that k ln2_hi is
// exact for |k| < 2^21; ln2_lo = ln 2 - ln2_hi to double precision (mpmath).
constexpr double ln2_hi = 0.6931471803691238;
constexpr double ln2_lo = 1.9082149292705877e-10;

// v = 2^k (m + m_lo) with m in [1/sqrt 2, sqrt 2), for a positive finite v.hi, by the
// exponent bits (no library call); a subnormal v is first scaled by 2^54.
inline void reduce_by_two(Double2 v, double *m, double *m_lo, int *k) {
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

// r = (m + m_lo - 1)/(m + m_lo + 1) in double length (r_hi returned, r_lo in *r_lo); m - 1 is
// exact (Sterbenz).
inline double atanh_argument(double m, double m_lo, double *r_lo) {
    const double num_hi = m - 1.0;
    double den_err;
    const double den_hi = two_sum(m, 1.0, &den_err);
    const double den_lo = den_err + m_lo;
    const double inverse = 1.0 / den_hi;
    const double r_hi = num_hi * inverse;
    // The residual num - r_hi den is exact by the fused multiply-add; one correction step.
    *r_lo = (std::fma(-r_hi, den_hi, num_hi) + m_lo - r_hi * den_lo) * inverse;
    return r_hi;
}

// ln(v.hi + v.lo) for a positive normal v.hi with |v.lo| <= ulp(v.hi): v = 2^k m with
// m in [1/sqrt 2, sqrt 2), ln m = 2 atanh(r), r = (m - 1)/(m + 1) with |r| <= 0.172; the
// terms 2r and 2r^3/3 in double length, the rest of the series 2 r^5 (1/5 + r^2/7 + ...)
// in double, where it is below 2e-4 of the whole.
inline Double2 log_double2(Double2 v) {
    int k;
    double m;
    double m_lo;
    reduce_by_two(v, &m, &m_lo, &k);
    double r_lo;
    const double r_hi = atanh_argument(m, m_lo, &r_lo);
    // r^3/3 in double length, with 1/3 = third_hi + third_lo.
    constexpr double third_hi = 1.0 / 3.0;
    constexpr double third_lo = 1.850371707708594e-17;
    double sq_err;
    const double sq_hi = two_product(r_hi, r_hi, &sq_err);
    const double sq_lo = sq_err + 2.0 * r_hi * r_lo;
    double cube_err;
    const double cube_hi = two_product(sq_hi, r_hi, &cube_err);
    const double cube_lo = cube_err + sq_lo * r_hi + sq_hi * r_lo;
    double div_err;
    const double cube3_hi = two_product(cube_hi, third_hi, &div_err);
    const double cube3_lo = div_err + cube_hi * third_lo + cube_lo * third_hi;
    // The rest of the series, 2 r^5 (1/5 + t/7 + ... + t^9/23), t = r^2 <= 0.0295, in two
    // interleaved Horner chains in t^2: the first term left out, 2 r^25/25, is below 6e-21.
    constexpr double c[10] = {1.0 / 5,  1.0 / 7,  1.0 / 9,  1.0 / 11, 1.0 / 13,
                              1.0 / 15, 1.0 / 17, 1.0 / 19, 1.0 / 21, 1.0 / 23};
    const double t = sq_hi;
    const double t2 = t * t;
    const double even = (((c[8] * t2 + c[6]) * t2 + c[4]) * t2 + c[2]) * t2 + c[0];
    const double odd = (((c[9] * t2 + c[7]) * t2 + c[5]) * t2 + c[3]) * t2 + c[1];
    const double rest = (even + odd * t) * cube_hi * sq_hi;
    // ln m = 2 (r + r^3/3 + rest); then k ln 2.
    double e1;
    double s = two_sum(r_hi, cube3_hi, &e1);
    double lo = e1 + r_lo + cube3_lo + rest;
    double e2;
    s = two_sum(s, lo, &e2);
    lo = e2;
    s *= 2.0;
    lo *= 2.0;
    if (k != 0) {
        double e3;
        const double total = two_sum(k * ln2_hi, s, &e3);
        lo += e3 + k * ln2_lo;
        s = total;
    }
    double e5;
    const double hi = two_sum(s, lo, &e5);
    return {hi, e5};
}

// a ln x - x in double length for x = 2^k m > 0 (m and k from reduce_by_two): ln x =
// k ln 2 + ln m with |ln m| <= 0.35 from the library logarithm, whose rounding (at most
// 2.8e-17) a multiplies (below 6e-16 for the shapes a < 20 of the ratios); the product and
// sums carried exactly.
inline Double2 power_exponent(double a, double x, double m, int k) {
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
// x/a is carried in double length too, its rounding alone moving the value by |x - a| ulp.
// rlog_z = rlog(x/a) in double. Its rounding moves a rlog_z by about |x - a| + a rlog_z ulp
// and sqrt(a rlog_z), the argument of Temme's erfc, by sqrt(a/2) ulp; while these are small,
// a rlog_z is kept.
inline Double2 scaled_rlog(double a, double x, double rlog_z) {
    const double y = a * rlog_z;
    if (std::fabs(x - a) + y + std::sqrt(a) <= kDoubleExponentLimit) return {y, 0.0};
    const double l_hi = x / a;
    const double l_lo = std::fma(-l_hi, a, x) / a;
    const Double2 log_l = log_double2({l_hi, l_lo});
    double e1;
    const double d = two_sum(x, -a, &e1);
    double e2;
    const double p = two_product(a, log_l.hi, &e2);
    double e3;
    const double s = two_sum(d, -p, &e3);
    double e4;
    const double hi = two_sum(s, e1 + e3 - e2 - a * log_l.lo, &e4);
    return {hi, e4};
}

// exp(v.hi + v.lo) for |v.lo| <= ulp(v.hi).
inline double exp_double2(Double2 v) { return std::exp(v.hi) * (1.0 + v.lo); }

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
    return exp_double2(power_exponent(a, x, m, k));
}

}  // namespace kelvo::special
