// The Poisson distribution with mean XLAM: P and Q from S, or S or XLAM by a bracketing search
// over [0, 1e300] on the smaller tail.
#include "driver_support.h"
#include "kernel_calls.h"

namespace kelvo::cdf {

namespace {

// The signs at the ends of the S search, 0 and 1e300, without the kernel. At 0, P(N <= 0) is
// e^(-XLAM), known where it lies 16-fold inside the target, far beyond the kernel's error;
// at 1e300, P(N > 1e300) <= XLAM^a/Gamma(a + 1) <= (e XLAM/a)^a, a = 1e300 + 1, below every
// positive double for XLAM up to 1e10 (and Q, refused at 0, is positive).
EndSigns s_end_signs(double xlam, double p, double q, bool lower_tail) {
    constexpr double kMargin = 16.0;
    if (!(xlam <= 1e10)) return {};
    const double at_zero = std::exp(-xlam);
    if (lower_tail) return kMargin * at_zero < p ? EndSigns{-1, 1} : EndSigns{};
    return kMargin * at_zero < 0.5 + (0.5 - q) ? EndSigns{1, -1} : EndSigns{};
}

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
    const EndSigns ends = w == 2 ? s_end_signs(*xlam, *p, *q, lower_tail) : EndSigns{};
    auto evaluate = [&](double, double &fval) {
        cumpoi(s, xlam, &cum, &ccum);
        fval = lower_tail ? cum - *p : ccum - *q;
        return true;
    };
    SolveOutcome r = search(sought, 0.0, kHuge, kSearchStart, evaluate, NoWalkSign{}, ends);
    report(r, 0.0, kHuge, status, bound);
    return 0;
}

template int poisson_driver(CachedPoisson &, int *, double *, double *, double *, double *, int *, double *);

}  // namespace kelvo::cdf

extern "C" int cdfpoi_(int *which, double *p, double *q, double *s, double *xlam, int *status, double *bound) {
    kelvo::cdf::DirectKernel<cumpoi_> cumpoi;
    return kelvo::cdf::poisson_driver(cumpoi, which, p, q, s, xlam, status, bound);
}
