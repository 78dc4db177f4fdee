// The standard normal quantile: the rational starting value of R. E. Odeh and J. O. Evans,
// "The percentage points of the normal distribution", Applied Statistics 23 (1974), algorithm
// AS 70, refined by Newton's method on the normal kernel.
//
// Inline, with the kernel inline in it, so that the exported routines and the drivers share
// one body and no evaluation goes through the library's symbol table.
#pragma once

#include <cmath>

#include "cdf/normal_kernel.h"

namespace kelvo::special::normal {

// a[0] + a[1] x + ... + a[n-1] x^(n-1) by Horner's rule from the top, as devlpl_ evaluates it.
inline double polynomial(const double *a, int n, double x) {
    double term = a[n - 1];
    for (int i = n - 2; i >= 0; --i) term = term * x + a[i];
    return term;
}

// AS 70: x with Phi(x) = p to about 1.5e-8, from the smaller of p and 1 - p.
inline double starting_value(double p) {
    constexpr double num[5] = {-0.322232431088, -1.0, -0.342242088547, -0.0204231210245, -4.53642210148e-05};
    constexpr double den[5] = {0.099348462606, 0.588581570495, 0.531103462366, 0.10353775285, 0.0038560700634};
    double sign;
    double z;
    if (p <= 0.5) {
        sign = -1.0;
        z = p;
    } else {
        sign = 1.0;
        z = 1.0 - p;
    }
    const double y = std::sqrt(-2.0 * std::log(z));
    return sign * (y + polynomial(num, 5, y) / polynomial(den, 5, y));
}

// x with Phi(x) = p, refined by at most 100 Newton steps from the smaller of p and q; when
// they do not converge, the starting value is returned.
inline double quantile(double p, double q) {
    constexpr double r2pi = 0.3989422804014326;  // 1/sqrt(2 pi)
    constexpr int maxit = 100;
    constexpr double eps = 1e-13;
    const bool lower = p <= q;
    const double pp = lower ? p : q;
    if (pp == 0.5) return 0.0;
    const double strtx = starting_value(pp);
    double xcur = strtx;
    for (int i = 0; i < maxit; ++i) {
        double cum;
        double ccum;
        kelvo::cdf::normal::normal_kernel(xcur, &cum, &ccum);
        const double dx = (cum - pp) / (r2pi * std::exp(-0.5 * xcur * xcur));
        xcur -= dx;
        if (std::fabs(dx / xcur) < eps) return lower ? xcur : -xcur;
    }
    return lower ? strtx : -strtx;
}

}  // namespace kelvo::special::normal
