// Student's t distribution with DF degrees of freedom: P and Q from T, T by a bracketing
// search over [-1e150, 1e150] from the approximate t quantile, or DF by one over
// [1e-300, 1e10]; both on the smaller tail.
#include "driver_support.h"
#include "kernel_calls.h"

namespace kelvo::cdf {

namespace {

constexpr double kLimit = 1e150;

constexpr unsigned kT = argument_bit(2), kDf = argument_bit(3);
constexpr std::array<unsigned, 4> kComputed = {0, kP | kQ, kT, kDf};

}  // namespace

template <class Kernel>
int t_driver(Kernel &cumt, int *which, double *p, double *q, double *t, double *df, int *status,
             double *bound) {
    const int w = *which;
    if (which_out_of_range(w, 3, status, bound)) return 0;
    if (nan_argument<4>({p, q, t, df}, kComputed[w], 0, status)) return 0;

    if (w != 1 && !check_probability_pair(*p, *q, Zero::refused, Zero::refused, status, bound)) return 0;
    if (w != 3 && *df <= 0.0) return out_of_range(-5, 0.0, status, bound);
    if (w != 1 && differs_from_one(*p + *q)) return sum_is_not_one(3, *p + *q, status, bound);

    *status = 0;
    if (w == 1) {
        cumt(t, df, p, q);
        return 0;
    }
    const bool lower_tail = *p <= *q;
    double cum = 0.0, ccum = 0.0;
    auto evaluate = [&](double, double &fval) {
        cumt(t, df, &cum, &ccum);
        fval = lower_tail ? cum - *p : ccum - *q;
        return true;
    };
    if (w == 2) {
        double start = dt1_(p, q, df);
        if (!(start >= -kLimit && start <= kLimit)) {
            // For very small df the expansion of dt1_ in powers of 1/df leaves the range (at
            // P = Q it is 0/0). Start at the median when P = Q, else at the nearer end unless
            // the sought tail is exceeded there already, which puts the answer beyond it: with
            // df this small the kernel can be flat to rounding over the whole range, and the
            // search's checks of the two ends then cannot tell its direction.
            if (*p == *q) {
                start = 0.0;
            } else {
                start = *t = lower_tail ? -kLimit : kLimit;
                cumt(t, df, &cum, &ccum);
                if (lower_tail ? cum > *p : ccum > *q) {
                    *status = lower_tail ? 1 : 2;
                    *bound = start;
                    return 0;
                }
            }
        }
        report(search(t, -kLimit, kLimit, start, evaluate), -kLimit, kLimit, status, bound);
    } else {
        constexpr double kLargestDf = 1e10;
        report(search(df, kTiny, kLargestDf, kSearchStart, evaluate), kTiny, kLargestDf, status, bound);
    }
    return 0;
}

template int t_driver(DirectKernel<cumt_> &, int *, double *, double *, double *, double *, int *,
                      double *);
template int t_driver(CachedT &, int *, double *, double *, double *, double *, int *, double *);

}  // namespace kelvo::cdf

extern "C" int cdft_(int *which, double *p, double *q, double *t, double *df, int *status,
                     double *bound) {
    kelvo::cdf::DirectKernel<cumt_> cumt;
    return kelvo::cdf::t_driver(cumt, which, p, q, t, df, status, bound);
}
