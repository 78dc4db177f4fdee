// Beta, chi-square, F, noncentral chi-square and noncentral F deviates over a uniform source.
//
// Beta: Cheng, "Generating beta variates with nonintegral shape parameters", Comm. ACM 21
//   (1978): algorithm BB when both shapes exceed 1, BC otherwise, with the set-up kept while
//   the shapes repeat.
// Chi-square, F, noncentral chi-square and noncentral F: compositions of the gamma and normal
//   deviates. The F forms guard their ratio against overflow and then print a notice and
//   return 1.0e37.
//
// Constants written with an f suffix are the published decimals rounded to single precision.
#pragma once

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

#include "messages.h"
#include "deviate_caches.h"
#include "normal_exponential_gamma.h"

// Nothing here is exported: the library's instances stay inside it.
#pragma GCC visibility push(hidden)

namespace kelvo::variates {

namespace beta_detail {

// The exponential is kept below the largest single-precision value the algorithm was
// published for.
constexpr double kExpOverflow = 1.0e38;
constexpr double kLargestExponent = 87.49822299804687;
constexpr double kSmallestRatio = 1.0e-37;
constexpr double kLog4 = 1.3862944f;
constexpr double kOnePlusLog5 = 2.609438f;

// W(v, a0) = a0 exp(v), kept finite.
inline double guarded_exp(double v, double a0) {
    if (a0 > 1.0) {
        if (v > kLargestExponent) return kExpOverflow;
        double e = std::exp(v);
        return e > kExpOverflow / a0 ? kExpOverflow : e * a0;
    }
    if (v > kLargestExponent) {
        double y = std::log(a0) + v;
        return y > kLargestExponent ? kExpOverflow : std::exp(y);
    }
    return std::exp(v) * a0;
}

// The set-ups of BB and BC from the keys (out of line: repeated shapes never need them).
[[gnu::noinline]] inline void set_up_bb(BetaSetup &c) {
    c.a0 = std::min(c.key_a, c.key_b);
    c.b0 = std::max(c.key_a, c.key_b);
    c.alpha = c.a0 + c.b0;
    c.beta = std::sqrt((c.alpha - 2.0) / (2.0 * c.a0 * c.b0 - c.alpha));
    c.gamma = c.a0 + 1.0 / c.beta;
    c.stale = false;
}

[[gnu::noinline]] inline void set_up_bc(BetaSetup &c) {
    c.a0 = std::max(c.key_a, c.key_b);
    c.b0 = std::min(c.key_a, c.key_b);
    c.alpha = c.a0 + c.b0;
    c.beta = 1.0 / c.b0;
    c.delta = 1.0 + c.a0 - c.b0;
    c.k1 = c.delta * (0.0138889f + 0.0416667f * c.b0) / (c.a0 * c.beta - 0.777778f);
    c.k2 = 0.25 + (0.5 + 0.25 / c.delta) * c.b0;
    c.stale = false;
}

// BB: both shapes above 1. Returns w.
template <class U>
double bb(U &source, BetaSetup &c) {
    if (c.stale) set_up_bb(c);
    for (;;) {
        double u1 = source.uniform();
        double u2 = source.uniform();
        double v = c.beta * std::log(u1 / (1.0 - u1));
        double w = guarded_exp(v, c.a0);
        double z = u1 * u1 * u2;
        double r = c.gamma * v - kLog4;
        double s = c.a0 + r - w;
        if (s + kOnePlusLog5 >= 5.0 * z) return w;
        double t = std::log(z);
        if (s > t) return w;
        if (c.alpha / (c.b0 + w) < kSmallestRatio) continue;
        if (r + c.alpha * std::log(c.alpha / (c.b0 + w)) < t) continue;
        return w;
    }
}

// BC: the smaller shape at most 1. Returns w.
template <class U>
double bc(U &source, BetaSetup &c) {
    if (c.stale) set_up_bc(c);
    for (;;) {
        double u1 = source.uniform();
        double u2 = source.uniform();
        double z;
        if (u1 < 0.5) {
            double y = u1 * u2;
            z = u1 * y;
            if (0.25 * u2 + z - y >= c.k1) continue;
        } else {
            z = u1 * u1 * u2;
            if (z <= 0.25) return guarded_exp(c.beta * std::log(u1 / (1.0 - u1)), c.a0);
            if (z >= c.k2) continue;
        }
        double v = c.beta * std::log(u1 / (1.0 - u1));
        double w = guarded_exp(v, c.a0);
        if (c.alpha / (c.b0 + w) < kSmallestRatio) continue;
        if (c.alpha * (std::log(c.alpha / (c.b0 + w)) + v) - kLog4 < std::log(z)) continue;
        return w;
    }
}

}  // namespace beta_detail

namespace beta_detail {

// Above this smaller shape the beta law's relative spread, below 1/sqrt(shape), is under the
// double's precision: the law is a point mass at its mean.
constexpr double kPointMassShape = 1e34;

// Shapes whose product overflows, where BB's set-up cannot be formed: a point mass at the
// mean a/(a + b) = 1/(1 + b/a) (no draw) when both are huge, otherwise the limit of the law
// as the larger shape L grows, x = G/L for the smaller shape's gamma deviate G (or 1 - G/L),
// whose relative error is of the order of the ratio of the shapes (below 1e-270 here).
template <class U>
[[gnu::cold]] double huge_shapes(U &source, DeviateCaches &caches, double a, double b) {
    if (std::min(a, b) > kPointMassShape) return 1.0 / (1.0 + b / a);
    if (a < b) return standard_gamma(source, caches, a) / b;
    return 1.0 - standard_gamma(source, caches, b) / a;
}

}  // namespace beta_detail

// genbet_: NaN outside the domain (a shape <= 0, NaN), without drawing and without touching
// the set-up.
template <class U>
double beta_deviate(U &source, DeviateCaches &caches, double a, double b) {
    if (!(a > 0.0 && b > 0.0)) return std::numeric_limits<double>::quiet_NaN();
    if (!std::isfinite(2.0 * a * b)) [[unlikely]]
        return beta_detail::huge_shapes(source, caches, a, b);
    BetaSetup &c = caches.beta;
    if (a != c.key_a || b != c.key_b) {
        c.key_a = a;
        c.key_b = b;
        c.stale = true;
    }
    double w = std::min(a, b) > 1.0 ? beta_detail::bb(source, c) : beta_detail::bc(source, c);
    return a == c.a0 ? w / (c.b0 + w) : c.b0 / (c.b0 + w);
}

// genchi_.
template <class U>
double chisquare_deviate(U &source, DeviateCaches &caches, double df) {
    // Degrees of freedom so small that half of them rounds to 0: every deviate of the law is
    // below the smallest double.
    if (df > 0.0 && df * 0.5 == 0.0) [[unlikely]]
        return 0.0;
    return 2.0 * standard_gamma(source, caches, df * 0.5);
}

namespace f_detail {

// The noncentral forms draw the chi-square with df - 1 degrees of freedom only from this
// threshold on; below it the deviate is the single noncentral square.
constexpr double kNoncentralThreshold = 1.000001f;
constexpr double kOverflowFactor = 1.0e-37f;

// Prints the two lines of an overflowing ratio and returns the overflow value 1.0e37 (in
// single precision).
[[gnu::noinline]] inline double overflow(const char *first_line, const char *second_line) {
    print_line(first_line);
    print_line(second_line);
    return 1.0e37f;
}

// The ratio of two scaled chi-square deviates, or the overflow value with a notice.
inline double ratio(double xnum, double xden, const char *first_line, const char *second_line) {
    if (xden <= kOverflowFactor * xnum) [[unlikely]]
        return overflow(first_line, second_line);
    return xnum / xden;
}

// The noncentral chi-square deviate, divided by df for the numerator of the noncentral F.
// NaN degrees of freedom take the first form, so that they give NaN.
template <class U>
double noncentral_square(U &source, DeviateCaches &caches, double df, double lambda, bool scale_by_df) {
    if (!(df < kNoncentralThreshold)) {
        double shifted = standard_normal(source, caches) + std::sqrt(lambda);
        double x = 2.0 * standard_gamma(source, caches, (df - 1.0) / 2.0) + shifted * shifted;
        return scale_by_df ? x / df : x;
    }
    double shifted = standard_normal(source, caches) + std::sqrt(lambda);
    return shifted * shifted;
}

// The noncentral square is NaN whatever is drawn for a NaN df or a noncentrality that is
// NaN or negative (its square root): such calls draw nothing.
inline bool noncentral_is_nan(double df, double lambda) { return std::isnan(df) || !(lambda >= 0.0); }

}  // namespace f_detail

// genf_.
template <class U>
double f_deviate(U &source, DeviateCaches &caches, double dfn, double dfd) {
    // Either chi-square outside its law (df NaN or not positive) makes the ratio NaN: nothing
    // is drawn for the other one either.
    if (!(dfn > 0.0) || !(dfd > 0.0)) [[unlikely]]
        return std::numeric_limits<double>::quiet_NaN();
    double xnum = chisquare_deviate(source, caches, dfn) / dfn;
    double xden = chisquare_deviate(source, caches, dfd) / dfd;
    return f_detail::ratio(xnum, xden, "F: generated numbers would cause overflow", " GENF returning 1.0E37");
}

// gennch_.
template <class U>
double noncentral_chisquare_deviate(U &source, DeviateCaches &caches, double df, double xnonc) {
    if (f_detail::noncentral_is_nan(df, xnonc)) [[unlikely]]
        return std::numeric_limits<double>::quiet_NaN();
    return f_detail::noncentral_square(source, caches, df, xnonc, false);
}

// gennf_.
template <class U>
double noncentral_f_deviate(U &source, DeviateCaches &caches, double dfn, double dfd, double xnonc) {
    if (f_detail::noncentral_is_nan(dfn, xnonc) || !(dfd > 0.0)) [[unlikely]]
        return std::numeric_limits<double>::quiet_NaN();
    double xnum = f_detail::noncentral_square(source, caches, dfn, xnonc, true);
    double xden = chisquare_deviate(source, caches, dfd) / dfd;
    return f_detail::ratio(xnum, xden, "nf: Generated numbers would cause overflow", " returning 1.0E37");
}

}  // namespace kelvo::variates

#pragma GCC visibility pop
