// The binomial distribution of XN trials, and the negative binomial distribution of S failures
// before the XN-th success, each with success probability PR (OMPR = 1 - PR): P and Q from S,
// S or XN by a bracketing search, or PR and OMPR by the zero finder (on whichever of the two is
// below 0.5 at the answer). Every solve works on the smaller tail. The two drivers are one
// body; where they differ (the checks of S and XN, Q = 0, the search ranges) is in their traits.
#include "driver_support.h"
#include "kernel_calls.h"

namespace kelvo::cdf {

namespace {

constexpr unsigned kS = argument_bit(2), kXn = argument_bit(3), kPr = argument_bit(4), kOmpr = argument_bit(5);
constexpr std::array<unsigned, 5> kComputed = {0, kP | kQ, kS, kXn, kPr | kOmpr};

// Status `code` for an argument out of range; false, for the checks below.
bool refuse(int code, double limit, int *status, double *bound) {
    out_of_range(code, limit, status, bound);
    return false;
}

// A bracketing search's range and start.
struct SearchRange {
    double low, high, start;
};

struct Binomial {
    static constexpr Zero q_zero = Zero::allowed;

    // XN > 0 first, then S in [0, XN]: status -4 or -5 with the limit broken, and false.
    static bool counts_in_range(int w, double s, double xn, int *status, double *bound) {
        if (w != 3 && xn <= 0.0) return refuse(-5, 0.0, status, bound);
        if (w != 2 && s < 0.0) return refuse(-4, 0.0, status, bound);
        if (w != 2 && w != 3 && s > xn) return refuse(-4, xn, status, bound);
        return true;
    }

    // The usual start 5 lies outside [0, XN] when XN is below 5: start in the middle.
    static SearchRange s_range(double xn) { return {0.0, xn, xn < kSearchStart ? xn / 2 : kSearchStart}; }

    // The signs at the ends of the S search without the kernel: at XN the tails are exactly 1
    // and 0; at 0, P(at most 0 successes) = OMPR^XN, known where it lies 16-fold inside the
    // target, far beyond the kernel's error (XN up to 1e10). Unknown where a value could be 0
    // there (Q = 0).
    static EndSigns s_end_signs(double xn, double p, double q, double ompr, bool lower_tail) {
        constexpr double kMargin = 16.0;
        if (!(xn <= 1e10)) return {};
        const double at_zero = std::pow(ompr, xn);
        if (lower_tail) return kMargin * at_zero < p ? EndSigns{-1, 1} : EndSigns{};
        return q > 0.0 && kMargin * at_zero < 0.5 + (0.5 - q) ? EndSigns{1, -1} : EndSigns{};
    }
    static SearchRange xn_range() { return {kTiny, kHuge, kSearchStart}; }
};

struct NegativeBinomial {
    static constexpr Zero q_zero = Zero::refused;

    // S >= 0 first, then XN >= 0.
    static bool counts_in_range(int w, double s, double xn, int *status, double *bound) {
        if (w != 2 && s < 0.0) return refuse(-4, 0.0, status, bound);
        if (w != 3 && xn < 0.0) return refuse(-5, 0.0, status, bound);
        return true;
    }

    static SearchRange s_range(double) { return {0.0, kHuge, kSearchStart}; }
    // Both ends evaluated: the tail at 1e300 failures rests on the kernel's limits there.
    static EndSigns s_end_signs(double, double, double, double, bool) { return {}; }
    static SearchRange xn_range() { return {0.0, kHuge, kSearchStart}; }
};

template <class Counts, class Kernel>
int binomial_family_driver(Kernel &cumulative, int *which, double *p, double *q, double *s, double *xn, double *pr,
                           double *ompr, int *status, double *bound) {
    const int w = *which;
    if (which_out_of_range(w, 4, status, bound)) return 0;
    if (nan_argument<6>({p, q, s, xn, pr, ompr}, kComputed[w], 0, status)) return 0;

    if (w != 1 && !check_probability_pair(*p, *q, Zero::allowed, Counts::q_zero, status, bound)) return 0;
    if (!Counts::counts_in_range(w, *s, *xn, status, bound)) return 0;
    if (w != 4 && !check_probability_pair(*pr, *ompr, Zero::allowed, Zero::allowed, status, bound, 6)) return 0;
    if (w != 1 && differs_from_one(*p + *q)) return sum_is_not_one(3, *p + *q, status, bound);
    if (w != 4 && differs_from_one(*pr + *ompr)) return sum_is_not_one(4, *pr + *ompr, status, bound);

    *status = 0;
    if (w == 1) {
        cumulative(s, xn, pr, ompr, p, q);
        return 0;
    }
    const bool lower_tail = *p <= *q;
    double cum = 0.0, ccum = 0.0;
    auto tail_difference = [&] {
        cumulative(s, xn, pr, ompr, &cum, &ccum);
        return lower_tail ? cum - *p : ccum - *q;
    };
    if (w == 4) {
        report(solve_probability_pair(pr, ompr, tail_difference), 0.0, 1.0, status, bound);
        return 0;
    }
    auto evaluate = [&](double, double &fval) {
        fval = tail_difference();
        return true;
    };
    const SearchRange range = w == 2 ? Counts::s_range(*xn) : Counts::xn_range();
    double *sought = w == 2 ? s : xn;
    const EndSigns ends = w == 2 ? Counts::s_end_signs(*xn, *p, *q, *ompr, lower_tail) : EndSigns{};
    report(search(sought, range.low, range.high, range.start, evaluate, NoWalkSign{}, ends), range.low, range.high,
           status, bound);
    return 0;
}

}  // namespace

template <class Kernel>
int binomial_driver(Kernel &cumbin, int *which, double *p, double *q, double *s, double *xn, double *pr, double *ompr,
                    int *status, double *bound) {
    return binomial_family_driver<Binomial>(cumbin, which, p, q, s, xn, pr, ompr, status, bound);
}

template <class Kernel>
int negative_binomial_driver(Kernel &cumnbn, int *which, double *p, double *q, double *s, double *xn, double *pr,
                             double *ompr, int *status, double *bound) {
    return binomial_family_driver<NegativeBinomial>(cumnbn, which, p, q, s, xn, pr, ompr, status, bound);
}

template int binomial_driver(CachedBinomial &, int *, double *, double *, double *, double *, double *, double *, int *,
                             double *);
template int negative_binomial_driver(CachedNegativeBinomial &, int *, double *, double *, double *, double *, double *,
                                      double *, int *, double *);

}  // namespace kelvo::cdf

extern "C" int cdfbin_(int *which, double *p, double *q, double *s, double *xn, double *pr, double *ompr, int *status,
                       double *bound) {
    kelvo::cdf::DirectKernel<cumbin_> cumbin;
    return kelvo::cdf::binomial_driver(cumbin, which, p, q, s, xn, pr, ompr, status, bound);
}

extern "C" int cdfnbn_(int *which, double *p, double *q, double *s, double *xn, double *pr, double *ompr, int *status,
                       double *bound) {
    kelvo::cdf::DirectKernel<cumnbn_> cumnbn;
    return kelvo::cdf::negative_binomial_driver(cumnbn, which, p, q, s, xn, pr, ompr, status, bound);
}
