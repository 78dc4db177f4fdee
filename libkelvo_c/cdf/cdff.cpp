// The F distribution with DFN and DFD degrees of freedom: P and Q from F, or F (over
// [0, 1e300]), DFN or DFD (over [1e-300, 1e300]) by a bracketing search on the smaller tail.
#include "beta_ratio_exact.h"
#include "driver_support.h"
#include "kernel_calls.h"

namespace kelvo::cdf {

namespace {

// The signs at the ends of the F search, 0 and 1e300, without the kernel: at 0 the tails are
// exactly 0 and 1; at 1e300 the upper tail is at most the mean DFD/(DFD - 2) over 1e300
// (Markov's inequality, for DFD > 2), known where that lies 16-fold inside the target, far
// beyond the kernel's error (degrees of freedom up to 1e10). Unknown where a value could be
// 0 there (P = 0).
EndSigns f_end_signs(double dfn, double dfd, double p, double q, bool lower_tail) {
    constexpr double kMargin = 16.0;
    if (!(dfd > 2.0 && dfd <= 1e10 && dfn <= 1e10)) return {};
    const double tail_bound = dfd / (dfd - 2.0) / kHuge;
    if (lower_tail) return p > 0.0 && kMargin * tail_bound < 0.5 + (0.5 - p) ? EndSigns{-1, 1} : EndSigns{};
    return q < 1.0 && kMargin * tail_bound < q ? EndSigns{1, -1} : EndSigns{};
}

constexpr unsigned kF = argument_bit(2), kDfn = argument_bit(3), kDfd = argument_bit(4);
constexpr std::array<unsigned, 5> kComputed = {0, kP | kQ, kF, kDfn, kDfd};

}  // namespace

template <class Kernel>
int f_driver(Kernel &cumf, int *which, double *p, double *q, double *f, double *dfn, double *dfd, int *status,
             double *bound) {
    const int w = *which;
    if (which_out_of_range(w, 4, status, bound)) return 0;
    if (nan_argument<5>({p, q, f, dfn, dfd}, kComputed[w], 0, status)) return 0;

    if (w != 1 && !check_probability_pair(*p, *q, Zero::allowed, Zero::refused, status, bound)) return 0;
    if (w != 2 && *f < 0.0) return out_of_range(-4, 0.0, status, bound);
    if (w != 3 && *dfn <= 0.0) return out_of_range(-5, 0.0, status, bound);
    if (w != 4 && *dfd <= 0.0) return out_of_range(-6, 0.0, status, bound);
    if (w != 1 && differs_from_one(*p + *q)) return sum_is_not_one(3, *p + *q, status, bound);

    *status = 0;
    if (w == 1) {
        cumf(f, dfn, dfd, p, q, static_cast<special::BetaShapeMemo *>(nullptr));
        return 0;
    }
    const bool lower_tail = *p <= *q;
    double cum = 0.0, ccum = 0.0;
    double *sought = w == 2 ? f : w == 3 ? dfn : dfd;
    const double low = w == 2 ? 0.0 : kTiny;
    const EndSigns ends = w == 2 ? f_end_signs(*dfn, *dfd, *p, *q, lower_tail) : EndSigns{};
    // Over F the ratio's shapes dfd/2 and dfn/2 stay fixed; over DFN or DFD one moves at every step.
    special::BetaShapeMemo memo;
    special::BetaShapeMemo *const shape_memo = w == 2 ? &memo : nullptr;
    auto evaluate = [&](double, double &fval) {
        cumf(f, dfn, dfd, &cum, &ccum, shape_memo);
        fval = lower_tail ? cum - *p : ccum - *q;
        return true;
    };
    SolveOutcome s = search(sought, low, kHuge, kSearchStart, evaluate, NoWalkSign{}, ends);
    report(s, low, kHuge, status, bound);
    return 0;
}

template int f_driver(CachedF &, int *, double *, double *, double *, double *, double *, int *, double *);

}  // namespace kelvo::cdf

extern "C" int cdff_(int *which, double *p, double *q, double *f, double *dfn, double *dfd, int *status,
                     double *bound) {
    kelvo::cdf::DirectKernel<kelvo::cdf::f_tails> cumf;
    return kelvo::cdf::f_driver(cumf, which, p, q, f, dfn, dfd, status, bound);
}
