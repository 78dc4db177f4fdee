// The Poisson distribution with mean XLAM: P and Q from S, or S or XLAM by a bracketing search
// over [0, 1e300] on the smaller tail.
#include "driver_support.h"
#include "kernel_calls.h"

namespace kelvo::cdf {

namespace {

constexpr unsigned kS = argument_bit(2), kXlam = argument_bit(3);
constexpr std::array<unsigned, 4> kComputed = {0, kP | kQ, kS, kXlam};

}  // namespace

template <class Kernel>
int poisson_driver(Kernel &cumpoi, int *which, double *p, double *q, double *s, double *xlam, int *status,
                   double *bound) {
    const int w = *which;
    if (which_out_of_range(w, 3, status, bound)) return 0;
    if (nan_argument<4>({p, q, s, xlam}, kComputed[w], 0, status)) return 0;

    if (w != 1 && !check_probability_pair(*p, *q, Zero::allowed, Zero::refused, status, bound)) return 0;
    if (w != 2 && *s < 0.0) return out_of_range(-4, 0.0, status, bound);
    if (w != 3 && *xlam < 0.0) return out_of_range(-5, 0.0, status, bound);
    if (w != 1 && differs_from_one(*p + *q)) return sum_is_not_one(3, *p + *q, status, bound);

    *status = 0;
    if (w == 1) {
        cumpoi(s, xlam, p, q);
        return 0;
    }
    const bool lower_tail = *p <= *q;
    double cum = 0.0, ccum = 0.0;
    double *sought = w == 2 ? s : xlam;
    SolveOutcome r = search(sought, 0.0, kHuge, kSearchStart, [&](double, double &fval) {
        cumpoi(s, xlam, &cum, &ccum);
        fval = lower_tail ? cum - *p : ccum - *q;
        return true;
    });
    report(r, 0.0, kHuge, status, bound);
    return 0;
}

template int poisson_driver(CachedPoisson &, int *, double *, double *, double *, double *, int *, double *);

}  // namespace kelvo::cdf

extern "C" int cdfpoi_(int *which, double *p, double *q, double *s, double *xlam, int *status, double *bound) {
    kelvo::cdf::DirectKernel<cumpoi_> cumpoi;
    return kelvo::cdf::poisson_driver(cumpoi, which, p, q, s, xlam, status, bound);
}
