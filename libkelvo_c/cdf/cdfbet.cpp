// The beta distribution with shapes A and B: P and Q from X (with Y = 1 - X), X and Y by the
// zero finder (on whichever of X and Y is below 0.5 at the answer, so that both come out to
// full relative accuracy), or A or B by a bracketing search over [1e-300, 1e300]. Every solve
// works on the smaller tail: kernel P - P when P <= Q, else kernel Q - Q.
#include "driver_support.h"
#include "kernel_calls.h"

namespace kelvo::cdf {

namespace {

constexpr unsigned kX = argument_bit(2), kY = argument_bit(3), kA = argument_bit(4), kB = argument_bit(5);
constexpr std::array<unsigned, 5> kComputed = {0, kP | kQ, kX | kY, kA, kB};

}  // namespace

template <class Kernel>
int beta_driver(Kernel &cumbet, int *which, double *p, double *q, double *x, double *y, double *a, double *b,
                int *status, double *bound) {
    const int w = *which;
    if (which_out_of_range(w, 4, status, bound)) return 0;
    if (nan_argument<6>({p, q, x, y, a, b}, kComputed[w], 0, status)) return 0;

    if (w != 1 && !check_probability_pair(*p, *q, Zero::allowed, Zero::allowed, status, bound)) return 0;
    if (w != 2 && !check_probability_pair(*x, *y, Zero::allowed, Zero::allowed, status, bound, 4)) return 0;
    if (w != 3 && *a <= 0.0) return out_of_range(-6, 0.0, status, bound);
    if (w != 4 && *b <= 0.0) return out_of_range(-7, 0.0, status, bound);
    if (w != 1 && differs_from_one(*p + *q)) return sum_is_not_one(3, *p + *q, status, bound);
    if (w != 2 && differs_from_one(*x + *y)) return sum_is_not_one(4, *x + *y, status, bound);

    *status = 0;
    if (w == 1) {
        cumbet(x, y, a, b, p, q);
        return 0;
    }
    const bool lower_tail = *p <= *q;
    double cum = 0.0, ccum = 0.0;
    if (w == 2) {
        SolveOutcome s = solve_probability_pair(x, y, [&] {
            cumbet(x, y, a, b, &cum, &ccum);
            return lower_tail ? cum - *p : ccum - *q;
        });
        report(s, 0.0, 1.0, status, bound);
        return 0;
    }
    double *shape = w == 3 ? a : b;
    SolveOutcome s = search(shape, kTiny, kHuge, kSearchStart, [&](double, double &fval) {
        cumbet(x, y, a, b, &cum, &ccum);
        fval = lower_tail ? cum - *p : ccum - *q;
        return true;
    });
    report(s, kTiny, kHuge, status, bound);
    return 0;
}

template int beta_driver(CachedBeta &, int *, double *, double *, double *, double *, double *, double *, int *,
                         double *);

}  // namespace kelvo::cdf

extern "C" int cdfbet_(int *which, double *p, double *q, double *x, double *y, double *a, double *b, int *status,
                       double *bound) {
    kelvo::cdf::DirectKernel<cumbet_> cumbet;
    return kelvo::cdf::beta_driver(cumbet, which, p, q, x, y, a, b, status, bound);
}
