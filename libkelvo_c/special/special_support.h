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
