// The gamma distribution with shape SHAPE and rate RATE: P and Q from X; X or RATE from the
// gamma quantile of the inverse incomplete gamma ratio (X = g/RATE, RATE = g/X); SHAPE by a
// bracketing search over [1e-300, 1e300] on the smaller tail. The incomplete gamma ratio's
// failure (a tail above 1.5, or a negative error flag of the inverse) gives status 10.
#include "driver_support.h"
#include "kernel_calls.h"

namespace kelvo::cdf {

namespace {

constexpr unsigned kX = argument_bit(2), kShape = argument_bit(3), kRate = argument_bit(4);
constexpr std::array<unsigned, 5> kComputed = {0, kP | kQ, kX, kShape, kRate};

}  // namespace

template <class Kernel>
int gamma_driver(Kernel &cumgam, int *which, double *p, double *q, double *x, double *shape, double *rate, int *status,
                 double *bound) {
    const int w = *which;
    if (which_out_of_range(w, 4, status, bound)) return 0;
    if (nan_argument<5>({p, q, x, shape, rate}, kComputed[w], 0, status)) return 0;

    if (w != 1 && !check_probability_pair(*p, *q, Zero::allowed, Zero::refused, status, bound)) return 0;
    if (w != 2 && *x < 0.0) return out_of_range(-4, 0.0, status, bound);
    if (w != 3 && *shape <= 0.0) return out_of_range(-5, 0.0, status, bound);
    if (w != 4 && *rate <= 0.0) return out_of_range(-6, 0.0, status, bound);
    if (w != 1 && differs_from_one(*p + *q)) return sum_is_not_one(3, *p + *q, status, bound);

    *status = 0;
    if (w == 1) {
        double xscale = *x * *rate;
        cumgam(&xscale, shape, p, q);
        if (*p > 1.5) *status = 10;
        return 0;
    }
    if (w == 2 || w == 4) {
        double g = 0.0, no_first_approximation = -1.0;
        int ierr = 0;
        gaminv_(shape, &g, &no_first_approximation, p, q, &ierr);
        if (ierr < 0) {
            *status = 10;
            return 0;
        }
        // A quotient beyond the doubles, or 0/0 (X = 0, where every rate gives P = 0), is no
        // answer.
        const double answer = w == 2 ? g / *rate : g / *x;
        if (!std::isfinite(answer)) {
            *status = 10;
            return 0;
        }
        (w == 2 ? *x : *rate) = answer;
        return 0;
    }
    const bool lower_tail = *p <= *q;
    double cum = 0.0, ccum = 0.0;
    SolveOutcome s = search(shape, kTiny, kHuge, kSearchStart, [&](double, double &fval) {
        double xscale = *x * *rate;
        cumgam(&xscale, shape, &cum, &ccum);
        double tail = lower_tail ? cum : ccum;
        fval = tail - (lower_tail ? *p : *q);
        return !(tail > 1.5);
    });
    if (s.stopped) {
        *status = 10;
        return 0;
    }
    report(s, kTiny, kHuge, status, bound);
    return 0;
}

template int gamma_driver(CachedGamma &, int *, double *, double *, double *, double *, double *, int *, double *);

}  // namespace kelvo::cdf

extern "C" int cdfgam_(int *which, double *p, double *q, double *x, double *shape, double *rate, int *status,
                       double *bound) {
    kelvo::cdf::DirectKernel<cumgam_> cumgam;
    return kelvo::cdf::gamma_driver(cumgam, which, p, q, x, shape, rate, status, bound);
}
