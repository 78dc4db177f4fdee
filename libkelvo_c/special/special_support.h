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

struct Double2 {
    double hi;
    double lo;
};

// ln(v.hi + v.lo) for a positive normal v.hi with |v.lo| <= ulp(v.hi): v = 2^k m with
// m in [1/sqrt 2, sqrt 2), ln m = 2 atanh(r), r = (m - 1)/(m + 1) with |r| <= 0.172; the
// terms 2r and 2r^3/3 in double length, the rest of the series 2 r^5 (1/5 + r^2/7 + ...)
// in double, where it is below 2e-4 of the whole.
inline Double2 log_double2(Double2 v) {
    constexpr double ln2_hi = 0.6931471805599453;     // ln 2 rounded to double
    constexpr double ln2_lo = 2.3190468138462996e-17;  // ln 2 - ln2_hi
    int k;
    double m = std::frexp(v.hi, &k);  // v.hi = m 2^k, m in [1/2, 1)
    if (m < 0.7071067811865476) {
        m *= 2.0;
        k -= 1;
    }
    const double m_lo = std::ldexp(v.lo, -k);
    // r = (m + m_lo - 1)/(m + m_lo + 1): m - 1 is exact (Sterbenz).
    const double num_hi = m - 1.0;
    double den_err;
    const double den_hi = two_sum(m, 1.0, &den_err);
    const double den_lo = den_err + m_lo;
    const double r_hi = num_hi / den_hi;
    const double r_lo = (std::fma(-r_hi, den_hi, num_hi) + m_lo - r_hi * den_lo) / den_hi;
    // r^3/3 in double length.
    double sq_err;
    const double sq_hi = two_product(r_hi, r_hi, &sq_err);
    const double sq_lo = sq_err + 2.0 * r_hi * r_lo;
    double cube_err;
    const double cube_hi = two_product(sq_hi, r_hi, &cube_err);
    const double cube_lo = cube_err + sq_lo * r_hi + sq_hi * r_lo;
    const double third_hi = cube_hi / 3.0;
    const double third_lo = (std::fma(-third_hi, 3.0, cube_hi) + cube_lo) / 3.0;
    // The rest of the series, 1/5 + t/7 + ... + t^10/25, t = r^2 <= 0.0295: the next term
    // is below 1e-17 of the first.
    const double t = sq_hi;
    double rest = 1.0 / 25.0;
    for (int n = 23; n >= 5; n -= 2) rest = rest * t + 1.0 / n;
    rest *= cube_hi * sq_hi;
    // ln m = 2 (r + r^3/3 + rest); then k ln 2.
    double e1;
    double s = two_sum(r_hi, third_hi, &e1);
    double lo = e1 + r_lo + third_lo + rest;
    double e2;
    s = two_sum(s, lo, &e2);
    lo = e2;
    s *= 2.0;
    lo *= 2.0;
    if (k != 0) {
        double e3;
        const double kl = two_product(k, ln2_hi, &e3);
        double e4;
        const double total = two_sum(kl, s, &e4);
        lo += e3 + e4 + k * ln2_lo;
        s = total;
    }
    double e5;
    const double hi = two_sum(s, lo, &e5);
    return {hi, e5};
}

// a ln x - x in double length (x > 0 normal).
inline Double2 power_exponent(double a, double x) {
    const Double2 log_x = log_double2({x, 0.0});
    double e1;
    const double p = two_product(a, log_x.hi, &e1);
    double e2;
    const double s = two_sum(p, -x, &e2);
    double e3;
    const double hi = two_sum(s, e1 + e2 + a * log_x.lo, &e3);
    return {hi, e3};
}

// a rlog(x/a) = (x - a) - a ln(x/a) in double length, the exponent of the large-a prefactor;
// x/a is carried in double length too, its rounding alone moving the value by |x - a| ulp.
inline Double2 scaled_rlog(double a, double x) {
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

// e^(a ln x - x), x >= 0. While |a ln x| + x <= 16 the exponent in double is within 16 ulp
// of 1 and the double-length form would gain nothing worth its cost; x = 0 or infinity
// keeps the limits of the double form.
inline double exp_power(double a, double x) {
    const double t = a * std::log(x);
    if (std::fabs(t) + x <= 16.0 || !std::isfinite(t + x)) return std::exp(t - x);
    return exp_double2(power_exponent(a, x));
}

}  // namespace kelvo::special
