// The binomial distribution of XN trials with success probability PR (OMPR = 1 - PR): P and
// Q from S, S by a search over [0, XN], XN by a search over [1e-300, 1e300], or PR and OMPR by
// the zero finder (on whichever of the two is below 0.5 at the answer). Every solve works on
// the smaller tail.
#include "driver_support.h"

using namespace kelvo::cdf;

extern "C" int cdfbin_(int *which, double *p, double *q, double *s, double *xn, double *pr,
                       double *ompr, int *status, double *bound) {
    const int w = *which;
    if (which_out_of_range(w, 4, status, bound)) return 0;
    constexpr unsigned computed[5] = {0, 0b11, 0b100, 0b1000, 0b110000};
    if (nan_argument<6>({p, q, s, xn, pr, ompr}, computed[w], 0, status)) return 0;

    if (w != 1) {
        if (*p < 0.0) return out_of_range(-2, 0.0, status, bound);
        if (*p > 1.0) return out_of_range(-2, 1.0, status, bound);
        if (*q < 0.0) return out_of_range(-3, 0.0, status, bound);
        if (*q > 1.0) return out_of_range(-3, 1.0, status, bound);
    }
    if (w != 3 && *xn <= 0.0) return out_of_range(-5, 0.0, status, bound);
    if (w != 2) {
        if (*s < 0.0) return out_of_range(-4, 0.0, status, bound);
        if (w != 3 && *s > *xn) return out_of_range(-4, *xn, status, bound);
    }
    if (w != 4) {
        if (*pr < 0.0) return out_of_range(-6, 0.0, status, bound);
        if (*pr > 1.0) return out_of_range(-6, 1.0, status, bound);
        if (*ompr < 0.0) return out_of_range(-7, 0.0, status, bound);
        if (*ompr > 1.0) return out_of_range(-7, 1.0, status, bound);
    }
    if (w != 1 && differs_from_one(*p + *q)) return sum_is_not_one(3, *p + *q, status, bound);
    if (w != 4 && differs_from_one(*pr + *ompr)) return sum_is_not_one(4, *pr + *ompr, status, bound);

    *status = 0;
    if (w == 1) {
        cumbin_(s, xn, pr, ompr, p, q);
        return 0;
    }
    const bool lower_tail = *p <= *q;
    double cum = 0.0, ccum = 0.0;
    auto tail_difference = [&] {
        cumbin_(s, xn, pr, ompr, &cum, &ccum);
        return lower_tail ? cum - *p : ccum - *q;
    };
    if (w == 4) {
        Solve r = solve_probability_pair(pr, ompr, tail_difference);
        report(r, 0.0, 1.0, status, bound);
        return 0;
    }
    auto evaluate = [&](double, double &fval) {
        fval = tail_difference();
        return true;
    };
    if (w == 2) {
        // The usual start 5 lies outside [0, XN] when XN is below 5: start in the middle.
        const double top = *xn;
        const double start = top < kSearchStart ? top / 2 : kSearchStart;
        report(search(s, 0.0, top, start, evaluate), 0.0, top, status, bound);
    } else {
        report(search(xn, kTiny, kHuge, kSearchStart, evaluate), kTiny, kHuge, status, bound);
    }
    return 0;
}
