// The F distribution with DFN and DFD degrees of freedom: P and Q from F, or F (over
// [0, 1e300]), DFN or DFD (over [1e-300, 1e300]) by a bracketing search on the smaller tail.
#include "driver_support.h"

using namespace kelvo::cdf;

extern "C" int cdff_(int *which, double *p, double *q, double *f, double *dfn, double *dfd,
                     int *status, double *bound) {
    const int w = *which;
    if (which_out_of_range(w, 4, status, bound)) return 0;
    constexpr unsigned computed[5] = {0, 0b11, 0b100, 0b1000, 0b10000};
    if (nan_argument<5>({p, q, f, dfn, dfd}, computed[w], 0, status)) return 0;

    if (w != 1) {
        if (*p < 0.0) return out_of_range(-2, 0.0, status, bound);
        if (*p > 1.0) return out_of_range(-2, 1.0, status, bound);
        if (*q <= 0.0) return out_of_range(-3, 0.0, status, bound);
        if (*q > 1.0) return out_of_range(-3, 1.0, status, bound);
    }
    if (w != 2 && *f < 0.0) return out_of_range(-4, 0.0, status, bound);
    if (w != 3 && *dfn <= 0.0) return out_of_range(-5, 0.0, status, bound);
    if (w != 4 && *dfd <= 0.0) return out_of_range(-6, 0.0, status, bound);
    if (w != 1 && differs_from_one(*p + *q)) return sum_is_not_one(3, *p + *q, status, bound);

    *status = 0;
    if (w == 1) {
        cumf_(f, dfn, dfd, p, q);
        return 0;
    }
    const bool lower_tail = *p <= *q;
    double cum = 0.0, ccum = 0.0;
    double *sought = w == 2 ? f : w == 3 ? dfn : dfd;
    const double low = w == 2 ? 0.0 : kTiny;
    Solve s = search(sought, low, kHuge, kSearchStart, [&](double, double &fval) {
        cumf_(f, dfn, dfd, &cum, &ccum);
        fval = lower_tail ? cum - *p : ccum - *q;
        return true;
    });
    report(s, low, kHuge, status, bound);
    return 0;
}
