// The noncentral chi-square distribution with DF degrees of freedom and noncentrality PNONC:
// P and Q from X, or X (over [0, 1e300]), DF (over [1e-300, 1e300]) or PNONC (over [0, 1e4])
// by a bracketing search on the smaller tail. Q is read only to choose the tail. A sum that
// cannot be computed (NaN from finite arguments) gives status 10.
#include <cmath>

#include "driver_support.h"
#include "kernel_calls.h"
#include "noncentral.h"

namespace kelvo::cdf {

namespace {

constexpr unsigned kX = argument_bit(2), kDf = argument_bit(3), kPnonc = argument_bit(4);
constexpr std::array<unsigned, 5> kComputed = {0, kP | kQ, kX, kDf, kPnonc};

}  // namespace

template <class Kernel>
int noncentral_chi_square_driver(Kernel &cumchn, int *which, double *p, double *q, double *x, double *df, double *pnonc,
                                 int *status, double *bound) {
    const int w = *which;
    if (which_out_of_range(w, 4, status, bound)) return 0;
    if (nan_argument<5>({p, q, x, df, pnonc}, kComputed[w], w == 1 ? 0 : kQ, status)) return 0;

    if (w != 1) {
        if (*p < 0.0) return out_of_range(-2, 0.0, status, bound);
        if (*p > kBelowOne) return out_of_range(-2, kBelowOne, status, bound);
    }
    if (w != 2 && *x < 0.0) return out_of_range(-4, 0.0, status, bound);
    if (w != 3 && *df <= 0.0) return out_of_range(-5, 0.0, status, bound);
    if (w != 4 && *pnonc < 0.0) return out_of_range(-6, 0.0, status, bound);

    *status = 0;
    if (w == 1) {
        cumchn(x, df, pnonc, p, q, static_cast<SumMemo *>(nullptr));
        if (std::isnan(*p) || std::isnan(*q)) *status = 10;
        return 0;
    }
    // Q is solved on where it is the smaller tail and consistent with P (an upper-tail
    // quantile or parameter keeps its digits); otherwise P, as the checks above read only P.
    const bool upper_tail = *q < *p && !differs_from_one(*p + *q);
    double cum = 0.0, ccum = 0.0;
    SumMemo memo;
    RecentTails recent;
    auto evaluate = [&](double at, double &fval) {
        recent.evaluate(
            at, [&](double &c, double &cc) { cumchn(x, df, pnonc, &c, &cc, &memo); }, cum, ccum);
        fval = upper_tail ? ccum - *q : cum - *p;
        return !std::isnan(fval);
    };
    double *sought = w == 2 ? x : w == 3 ? df : pnonc;
    const double low = w == 3 ? kTiny : 0.0;
    const double high = w == 4 ? 1e4 : kHuge;
    const SolveOutcome s = search(sought, low, high, kSearchStart, evaluate);
    if (s.stopped) {
        *status = 10;
        return 0;
    }
    // The noncentrality's search starts at 0, but one below the range reports 1e-300.
    report(s, w == 4 ? kTiny : low, high, status, bound);
    return 0;
}

template int noncentral_chi_square_driver(CachedNoncentralChiSquare &, int *, double *, double *, double *, double *,
                                          double *, int *, double *);

}  // namespace kelvo::cdf

extern "C" int cdfchn_(int *which, double *p, double *q, double *x, double *df, double *pnonc, int *status,
                       double *bound) {
    kelvo::cdf::DirectKernel<kelvo::cdf::noncentral_chi_square> cumchn;
    return kelvo::cdf::noncentral_chi_square_driver(cumchn, which, p, q, x, df, pnonc, status, bound);
}
