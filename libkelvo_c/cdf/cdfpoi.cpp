// The Poisson distribution with mean XLAM: P and Q from S, or S or XLAM by a bracketing search
// over [0, 1e300] on the smaller tail.
#include "driver_support.h"

using namespace kelvo::cdf;

extern "C" int cdfpoi_(int *which, double *p, double *q, double *s, double *xlam, int *status,
                       double *bound) {
    const int w = *which;
    if (which_out_of_range(w, 3, status, bound)) return 0;
    constexpr unsigned computed[4] = {0, 0b11, 0b100, 0b1000};
    if (nan_argument<4>({p, q, s, xlam}, computed[w], 0, status)) return 0;

    if (w != 1) {
        if (*p < 0.0) return out_of_range(-2, 0.0, status, bound);
        if (*p > 1.0) return out_of_range(-2, 1.0, status, bound);
        if (*q <= 0.0) return out_of_range(-3, 0.0, status, bound);
        if (*q > 1.0) return out_of_range(-3, 1.0, status, bound);
    }
    if (w != 2 && *s < 0.0) return out_of_range(-4, 0.0, status, bound);
    if (w != 3 && *xlam < 0.0) return out_of_range(-5, 0.0, status, bound);
    if (w != 1 && differs_from_one(*p + *q)) return sum_is_not_one(3, *p + *q, status, bound);

    *status = 0;
    if (w == 1) {
        cumpoi_(s, xlam, p, q);
        return 0;
    }
    const bool lower_tail = *p <= *q;
    double cum = 0.0, ccum = 0.0;
    double *sought = w == 2 ? s : xlam;
    Solve r = search(sought, 0.0, kHuge, kSearchStart, [&](double, double &fval) {
        cumpoi_(s, xlam, &cum, &ccum);
        fval = lower_tail ? cum - *p : ccum - *q;
        return true;
    });
    report(r, 0.0, kHuge, status, bound);
    return 0;
}
