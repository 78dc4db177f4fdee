// The noncentral F distribution with DFN and DFD degrees of freedom and noncentrality PNONC:
// P and Q from F, or F (over [0, 1e300]), DFN or DFD (over [1e-300, 1e300]) or PNONC (over
// [0, 1e4]) by a bracketing search on the smaller tail. Q is read only to choose the tail.
// A search refuses subnormal degrees of freedom among its givens. A sum that cannot be
// computed (NaN from finite arguments) gives status 10.
#include <cmath>
#include <limits>

#include "driver_support.h"
#include "kernel_calls.h"
#include "noncentral.h"

namespace kelvo::cdf {

namespace {

constexpr unsigned kF = argument_bit(2), kDfn = argument_bit(3), kDfd = argument_bit(4), kPnonc = argument_bit(5);
constexpr std::array<unsigned, 6> kComputed = {0, kP | kQ, kF, kDfn, kDfd, kPnonc};

}  // namespace

template <class Kernel>
int noncentral_f_driver(Kernel &cumfnc, int *which, double *p, double *q, double *f, double *dfn, double *dfd,
                        double *pnonc, int *status, double *bound) {
    const int w = *which;
    if (which_out_of_range(w, 5, status, bound)) return 0;
    if (nan_argument<6>({p, q, f, dfn, dfd, pnonc}, kComputed[w], w == 1 ? 0 : kQ, status)) return 0;

    if (w != 1) {
        if (*p < 0.0) return out_of_range(-2, 0.0, status, bound);
        if (*p > kBelowOne) return out_of_range(-2, kBelowOne, status, bound);
    }
    if (w != 2 && *f < 0.0) return out_of_range(-4, 0.0, status, bound);
    if (w != 3 && *dfn <= 0.0) return out_of_range(-5, 0.0, status, bound);
    if (w != 4 && *dfd <= 0.0) return out_of_range(-6, 0.0, status, bound);
    if (w != 5 && *pnonc < 0.0) return out_of_range(-7, 0.0, status, bound);
    // Given degrees of freedom below the least normal double leave P flat in F and in the other
    // degrees to double precision, and make each evaluation of the sum take tens of
    // milliseconds (its terms' bounds overflow), so a solve there has nothing to find at great
    // cost: refused as out of range, the bound the least normal double. P alone is still given.
    constexpr double kLeastNormal = std::numeric_limits<double>::min();
    if (w != 1 && w != 3 && *dfn < kLeastNormal) return out_of_range(-5, kLeastNormal, status, bound);
    if (w != 1 && w != 4 && *dfd < kLeastNormal) return out_of_range(-6, kLeastNormal, status, bound);

    *status = 0;
    if (w == 1) {
        cumfnc(f, dfn, dfd, pnonc, p, q, static_cast<SumMemo *>(nullptr));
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
            at, [&](double &c, double &cc) { cumfnc(f, dfn, dfd, pnonc, &c, &cc, &memo); }, cum, ccum);
        fval = upper_tail ? ccum - *q : cum - *p;
        return !std::isnan(fval);
    };
    double *sought = w == 2 ? f : w == 3 ? dfn : w == 4 ? dfd : pnonc;
    const double low = w == 2 || w == 5 ? 0.0 : kTiny;
    const double high = w == 5 ? 1e4 : kHuge;
    const SolveOutcome s = search(sought, low, high, kSearchStart, evaluate);
    if (s.stopped) {
        *status = 10;
        return 0;
    }
    report(s, low, high, status, bound);
    return 0;
}

template int noncentral_f_driver(CachedNoncentralF &, int *, double *, double *, double *, double *, double *, double *,
                                 int *, double *);

}  // namespace kelvo::cdf

extern "C" int cdffnc_(int *which, double *p, double *q, double *f, double *dfn, double *dfd, double *pnonc,
                       int *status, double *bound) {
    kelvo::cdf::DirectKernel<kelvo::cdf::noncentral_f> cumfnc;
    return kelvo::cdf::noncentral_f_driver(cumfnc, which, p, q, f, dfn, dfd, pnonc, status, bound);
}
