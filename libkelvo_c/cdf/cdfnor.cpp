// The normal distribution with mean MEAN and standard deviation SD: P and Q from X through
// the standard normal kernel at z = (X - MEAN)/SD, or X, MEAN or SD in closed form from the
// standard normal quantile z of (P, Q). An SD that cannot exist is reported, not returned:
// X = MEAN + SD z with SD > 0 has no solution when (X - MEAN)/z is 0 or negative (the answer
// lies at or below the lowest SD, 0), and none that is finite when z = 0 (P = Q = 1/2: P
// tends to 1/2 only as SD grows without bound, and at X = MEAN every SD gives 1/2, so none is
// singled out).
#include <cmath>
#include <limits>

#include "driver_support.h"
#include "normal_quantile.h"

using namespace kelvo::cdf;

namespace {

constexpr unsigned kX = argument_bit(2), kMean = argument_bit(3), kSd = argument_bit(4);
constexpr std::array<unsigned, 5> kComputed = {0, kP | kQ, kX, kMean, kSd};

// SD = (X - MEAN)/z when that is a positive finite number; otherwise status 1 (bound 0) for
// an SD at or below 0, and status 2 (bound infinity) for one beyond every double or for
// z = 0.
void solve_sd(double x, double mean, double z, double *sd, int *status, double *bound) {
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    double value = (x - mean) / z;
    if (std::isinf(value) && std::isfinite(x) && std::isfinite(mean)) value = x / z - mean / z;
    if (z != 0.0 && value > 0.0 && value < kInfinity) {
        *sd = value;
    } else if (z != 0.0 && !(value > 0.0)) {
        *status = 1;
        *bound = 0.0;
    } else {
        *status = 2;
        *bound = kInfinity;
    }
}

}  // namespace

extern "C" int cdfnor_(int *which, double *p, double *q, double *x, double *mean, double *sd, int *status,
                       double *bound) {
    *status = 0;
    const int w = *which;
    // The common calls, P and Q or X from arguments in range, before the general checks (a
    // tenth of the time of X): those are left only with what they refuse or return as NaN.
    if (w == 1 && *sd > 0.0 && !std::isnan(*x) && !std::isnan(*mean)) {
        kelvo::special::normal::normal_kernel((*x - *mean) / *sd, p, q);
        return 0;
    }
    if (w == 2 && *sd > 0.0 && !std::isnan(*mean) && *p > 0.0 && *p <= 1.0 && *q > 0.0 && *q <= 1.0 &&
        !differs_from_one(*p + *q)) {
        *x = *sd * kelvo::special::normal::quantile(*p, *q) + *mean;
        return 0;
    }
    if (which_out_of_range(w, 4, status, bound)) return 0;
    if (nan_argument<5>({p, q, x, mean, sd}, kComputed[w], 0, status)) return 0;

    if (w != 1) {
        if (!check_probability_pair(*p, *q, Zero::refused, Zero::refused, status, bound)) return 0;
        if (differs_from_one(*p + *q)) return sum_is_not_one(3, *p + *q, status, bound);
    }
    if (w != 4 && *sd <= 0.0) return out_of_range(-6, 0.0, status, bound);

    const double z = kelvo::special::normal::quantile(*p, *q);
    if (w == 3)
        *mean = *x - z * *sd;
    else
        solve_sd(*x, *mean, z, sd, status, bound);
    return 0;
}
