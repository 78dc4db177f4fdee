// The beta distribution with shapes A and B: P and Q from X (with Y = 1 - X), X and Y by the
// zero finder (on whichever of X and Y is below 0.5 at the answer, so that both come out to
// full relative accuracy), or A or B by a bracketing search over [1e-300, 1e300]. Every solve
// works on the smaller tail: kernel P - P when P <= Q, else kernel Q - Q.
#include "driver_support.h"

using namespace kelvo::cdf;

extern "C" int cdfbet_(int *which, double *p, double *q, double *x, double *y, double *a, double *b,
                       int *status, double *bound) {
    const int w = *which;
    if (which_out_of_range(w, 4, status, bound)) return 0;
    constexpr unsigned computed[5] = {0, 0b11, 0b1100, 0b10000, 0b100000};
    if (nan_argument<6>({p, q, x, y, a, b}, computed[w], 0, status)) return 0;

    if (w != 1) {
        if (*p < 0.0) return out_of_range(-2, 0.0, status, bound);
        if (*p > 1.0) return out_of_range(-2, 1.0, status, bound);
        if (*q < 0.0) return out_of_range(-3, 0.0, status, bound);
        if (*q > 1.0) return out_of_range(-3, 1.0, status, bound);
    }
    if (w != 2) {
        if (*x < 0.0) return out_of_range(-4, 0.0, status, bound);
        if (*x > 1.0) return out_of_range(-4, 1.0, status, bound);
        if (*y < 0.0) return out_of_range(-5, 0.0, status, bound);
        if (*y > 1.0) return out_of_range(-5, 1.0, status, bound);
    }
    if (w != 3 && *a <= 0.0) return out_of_range(-6, 0.0, status, bound);
    if (w != 4 && *b <= 0.0) return out_of_range(-7, 0.0, status, bound);
    if (w != 1 && differs_from_one(*p + *q)) return sum_is_not_one(3, *p + *q, status, bound);
    if (w != 2 && differs_from_one(*x + *y)) return sum_is_not_one(4, *x + *y, status, bound);

    *status = 0;
    if (w == 1) {
        cumbet_(x, y, a, b, p, q);
        return 0;
    }
    const bool lower_tail = *p <= *q;
    double cum = 0.0, ccum = 0.0;
    if (w == 2) {
        Solve s = solve_probability_pair(x, y, [&] {
            cumbet_(x, y, a, b, &cum, &ccum);
            return lower_tail ? cum - *p : ccum - *q;
        });
        report(s, 0.0, 1.0, status, bound);
        return 0;
    }
    double *shape = w == 3 ? a : b;
    Solve s = search(shape, kTiny, kHuge, kSearchStart, [&](double, double &fval) {
        cumbet_(x, y, a, b, &cum, &ccum);
        fval = lower_tail ? cum - *p : ccum - *q;
        return true;
    });
    report(s, kTiny, kHuge, status, bound);
    return 0;
}
