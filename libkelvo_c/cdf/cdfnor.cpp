// The normal distribution with mean MEAN and standard deviation SD: P and Q from X through
// the standard normal kernel at z = (X - MEAN)/SD, or X, MEAN or SD in closed form from the
// standard normal quantile z of (P, Q).
#include "driver_support.h"

using namespace kelvo::cdf;

extern "C" int cdfnor_(int *which, double *p, double *q, double *x, double *mean, double *sd,
                       int *status, double *bound) {
    *status = 0;
    const int w = *which;
    if (which_out_of_range(w, 4, status, bound)) return 0;
    constexpr unsigned computed[5] = {0, 0b11, 0b100, 0b1000, 0b10000};
    if (nan_argument<5>({p, q, x, mean, sd}, computed[w], 0, status)) return 0;

    if (w != 1) {
        if (*p <= 0.0) return out_of_range(-2, 0.0, status, bound);
        if (*p > 1.0) return out_of_range(-2, 1.0, status, bound);
        if (*q <= 0.0) return out_of_range(-3, 0.0, status, bound);
        if (*q > 1.0) return out_of_range(-3, 1.0, status, bound);
        if (differs_from_one(*p + *q)) return sum_is_not_one(3, *p + *q, status, bound);
    }
    if (w != 4 && *sd <= 0.0) return out_of_range(-6, 0.0, status, bound);

    if (w == 1) {
        double z = (*x - *mean) / *sd;
        cumnor_(&z, p, q);
        return 0;
    }
    const double z = dinvnr_(p, q);
    if (w == 2)
        *x = *sd * z + *mean;
    else if (w == 3)
        *mean = *x - z * *sd;
    else
        *sd = (*x - *mean) / z;
    return 0;
}
