// The standard normal quantile: the rational starting value of R. E. Odeh and J. O. Evans,
// "The percentage points of the normal distribution", Applied Statistics 23 (1974), algorithm
// AS 70, refined by one step of Halley's method on the normal kernel (and, for the start of
// the t search, by Newton's method).
//
// Inline, with the kernel inline in it, so that the exported routines and the drivers share
// one body and no evaluation goes through the library's symbol table.
#pragma once

#include <cmath>
#include <limits>

#include "normal_kernel.h"

namespace kelvo::special::normal {

// a[0] + a[1] x + ... + a[n-1] x^(n-1) by Horner's rule from the top, as devlpl_ evaluates it.
inline double polynomial(const double *a, int n, double x) {
    double term = a[n - 1];
    for (int i = n - 2; i >= 0; --i) term = term * x + a[i];
    return term;
}

// AS 70's rational approximation at y = sqrt(-2 ln p), p <= 1/2: -x for Phi(x) = p, to about
// 1.5e-8 for p >= 1e-20.
inline double as70(double y) {
    constexpr double num[5] = {-0.322232431088, -1.0, -0.342242088547, -0.0204231210245, -4.53642210148e-05};
    constexpr double den[5] = {0.099348462606, 0.588581570495, 0.531103462366, 0.10353775285, 0.0038560700634};
    return y + polynomial(num, 5, y) / polynomial(den, 5, y);
}

// AS 70: x with Phi(x) = p to about 1.5e-8, from the smaller of p and 1 - p.
inline double starting_value(double p) {
    double sign;
    double z;
    if (p <= 0.5) {
        sign = -1.0;
        z = p;
    } else {
        sign = 1.0;
        z = 1.0 - p;
    }
    return sign * as70(std::sqrt(-2.0 * std::log(z)));
}

// Beyond p = 1e-20 AS 70 drifts off, to 4e-4 at p = 1e-300. This polynomial in
// s = (y - 24.1)/14.6 takes its difference from the quantile to within 9.2e-8 for y in
// [9.5, 38.7], from p = 2.6e-20 to beyond the smallest subnormal p
// (tools/make_normal_tail_start.py); it is applied beyond x = -9.6 (p below 4e-22).
constexpr double kFarTailStart = 9.6;
constexpr double kFarTailEnd = 38.7;
inline double far_tail_correction(double y) {
    constexpr double c[6] = {-9.57642161615198e-05, -0.00022744382213147628, -0.00013428210942912337,
                             2.198184682348455e-05, 1.5098269445781549e-05,  -9.458951727416145e-06};
    return polynomial(c, 6, (y - 24.1) / 14.6);
}

// About the centre, for pp = 1/2 + r with -0.485 <= r (pp >= 0.015): x = r N(r^2)/D(r^2), a
// rational of degree 4 over 4 within 7.2e-7 of the quantile, which spares the logarithm and
// square root of AS 70's start (tools/make_normal_central_start.py).
constexpr double kCentralStartFrom = 0.015;
inline double central_start(double r) {
    constexpr double num[5] = {2.5066287315983122, -25.180427013020804, 85.63623296793696, -107.81140684317236,
                               31.6400662300643};
    constexpr double den[5] = {1.0, -11.092689367022265, 43.475224924344666, -69.20795473339302, 35.27421036577052};
    const double w = r * r;
    return r * polynomial(num, 5, w) / polynomial(den, 5, w);
}

// The corrected AS 70 start for the lower tail pp <= 1/2, from log pp: within 1.5e-8 of the
// quantile down to pp = 1e-20 and within 9.2e-8 beyond.
inline double lower_start(double log_pp) {
    const double y = std::sqrt(-2.0 * log_pp);
    double x = -as70(y);
    if (x < -kFarTailStart && y <= kFarTailEnd) x += far_tail_correction(y);
    return x;
}

// x with Phi(x) = p, refined by at most 100 Newton steps from AS 70's start (corrected in the
// far tail, so that two steps suffice at every depth) for the smaller of p and q; when they
// do not converge, the starting value is returned. The t driver's search starts from this
// value (through dt1_), so its bits stay as they are.
inline double quantile_by_newton(double p, double q) {
    constexpr double r2pi = 0.3989422804014326;  // 1/sqrt(2 pi)
    constexpr int maxit = 100;
    constexpr double eps = 1e-13;
    const bool lower = p <= q;
    const double pp = lower ? p : q;
    if (pp == 0.5) return 0.0;
    const double strtx = pp <= 0.5 ? lower_start(std::log(pp)) : starting_value(pp);
    double xcur = strtx;
    for (int i = 0; i < maxit; ++i) {
        double cum;
        double ccum;
        normal_kernel(xcur, &cum, &ccum);
        const double dx = (cum - pp) / (r2pi * std::exp(-0.5 * xcur * xcur));
        xcur -= dx;
        if (std::fabs(dx / xcur) < eps) return lower ? xcur : -xcur;
    }
    return lower ? strtx : -strtx;
}

// Halley's step for Phi(x) = pp from x0, with d = Phi(x0) - pp and the density phi(x0):
// x0 - n/(1 + x0 n/2) for n = d/phi, as one quotient (phi'/phi = -x).
inline double halley_step(double x0, double d, double density) { return x0 - d / (density + 0.5 * x0 * d); }

// x with Phi(x) = p from the smaller tail pp of p and q: a start x0, central or AS 70's
// corrected, then one step of Halley's method on the kernel. From a start within e the step
// leaves about (x^2/12 + 1/6) e^3, below 1e-17 of x at every depth, so what remains is the
// kernel's own error. In the central range Phi(x0) - pp is taken as (Phi(x0) - 1/2) -
// (pp - 1/2), both exact to their last bit (pp >= 1/4 there), rather than from Phi(x0) rounded
// near 1/2; elsewhere the density takes the Gaussian factor the kernel formed. Where the
// kernel's tail is 0 (pp below the smallest normalized double, or x0 so near it that Phi(x0)
// is) the step is Newton's on log Phi(x) = log T(x) - x^2/2, with T Cody's tail ratio and
// derivative phi/Phi = 1/(sqrt(2 pi) T); from within 9.2e-8 it leaves about 1e-16 in x.
// Outside 0 < pp < 1 (no probability) the result is NaN.
inline double quantile(double p, double q) {
    constexpr double r2pi = 0.3989422804014326;  // 1/sqrt(2 pi)
    const bool lower = p <= q;
    const double pp = lower ? p : q;
    if (pp == 0.5) return 0.0;
    if (!(pp > 0.0 && pp < 1.0)) return std::numeric_limits<double>::quiet_NaN();
    const bool central = pp >= kCentralStartFrom;
    const double log_pp = central ? 0.0 : std::log(pp);
    const double x0 = central ? central_start(pp - 0.5) : lower_start(log_pp);
    double x;
    if (x0 >= -kFirstRangeEnd) {
        x = halley_step(x0, central_offset(x0) - (pp - 0.5), r2pi * std::exp(-0.5 * x0 * x0));
    } else {
        double cum = 0.0;
        double ccum;
        double gauss = 0.0;
        if (pp >= kSmallest) gauss = normal_kernel_and_gaussian(x0, &cum, &ccum);
        if (cum > 0.0) {
            x = halley_step(x0, cum - pp, r2pi * gauss);
        } else {
            const double ratio = tail_over_gaussian(x0);
            x = x0 - (std::log(ratio) - 0.5 * x0 * x0 - log_pp) * ratio / r2pi;
        }
    }
    return lower ? x : -x;
}

}  // namespace kelvo::special::normal
