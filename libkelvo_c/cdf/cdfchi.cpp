// The chi-square distribution with DF degrees of freedom: P and Q from X, or X (over
// [0, 1e300]) or DF (over [1e-300, 1e300]) by a bracketing search on the smaller tail. A tail
// above 1.5 is the incomplete gamma ratio's failure value and gives status 10.
#include "driver_support.h"
#include "kernel_calls.h"

namespace kelvo::cdf {

namespace {

// The signs at the ends of the X search, 0 and 1e300, without the kernel: at 0 the tails are
// exactly 0 and 1; at 1e300 the upper tail is below e^(-1e299) for df up to 1e10 (Chernoff's
// bound, Q <= (z e^(1 - z))^(df/2) at x = z df, z > 1), below every positive double. Known
// unless the target could make a value 0 there (P = 0).
EndSigns x_end_signs(double df, double p, double q, bool lower_tail) {
    if (!(df <= 1e10)) return {};
    if (lower_tail) return p > 0.0 ? EndSigns{-1, 1} : EndSigns{};
    return q < 1.0 ? EndSigns{1, -1} : EndSigns{};
}

constexpr unsigned kX = argument_bit(2), kDf = argument_bit(3);
constexpr std::array<unsigned, 4> kComputed = {0, kP | kQ, kX, kDf};

}  // namespace

template <class Kernel>
int chi_square_driver(Kernel &cumchi, int *which, double *p, double *q, double *x, double *df, int *status,
                      double *bound) {
    const int w = *which;
    if (which_out_of_range(w, 3, status, bound)) return 0;
    if (nan_argument<4>({p, q, x, df}, kComputed[w], 0, status)) return 0;

    if (w != 1 && !check_probability_pair(*p, *q, Zero::allowed, Zero::refused, status, bound)) return 0;
    if (w != 2 && *x < 0.0) return out_of_range(-4, 0.0, status, bound);
    if (w != 3 && *df <= 0.0) return out_of_range(-5, 0.0, status, bound);
    if (w != 1 && differs_from_one(*p + *q)) return sum_is_not_one(3, *p + *q, status, bound);

    *status = 0;
    if (w == 1) {
        cumchi(x, df, p, q);
        if (*p > 1.5 || *q > 1.5) *status = 10;
        return 0;
    }
    const bool lower_tail = *p <= *q;
    const double target = lower_tail ? *p : *q;
    double cum = 0.0, ccum = 0.0;
    auto evaluate = [&](double, double &fval) {
        cumchi(x, df, &cum, &ccum);
        fval = lower_tail ? cum - *p : ccum - *q;
        return !(fval + target > 1.5);
    };
    double *sought = w == 2 ? x : df;
    const double low = w == 2 ? 0.0 : kTiny;
    const EndSigns ends = w == 2 ? x_end_signs(*df, *p, *q, lower_tail) : EndSigns{};
    SolveOutcome s = search(sought, low, kHuge, kSearchStart, evaluate, NoWalkSign{}, ends);
    if (s.stopped) {
        *status = 10;
        return 0;
    }
    report(s, low, kHuge, status, bound);
    return 0;
}

template int chi_square_driver(CachedChiSquare &, int *, double *, double *, double *, double *, int *, double *);

}  // namespace kelvo::cdf

extern "C" int cdfchi_(int *which, double *p, double *q, double *x, double *df, int *status, double *bound) {
    kelvo::cdf::DirectKernel<cumchi_> cumchi;
    return kelvo::cdf::chi_square_driver(cumchi, which, p, q, x, df, status, bound);
}
