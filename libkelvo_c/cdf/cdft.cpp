// Student's t distribution with DF degrees of freedom: P and Q from T, T by a bracketing
// search over [-1e150, 1e150] from the approximate t quantile, or DF by one over
// [1e-300, 1e10]; both on the smaller tail.
#include <optional>

#include "beta_ratio_exact.h"
#include "driver_support.h"
#include "kernel_calls.h"

namespace kelvo::cdf {

namespace {

constexpr double kLimit = 1e150;

// The walk of the T search out from its start moves by steps growing fivefold; when the start
// lies many decades short of a tail far below 1 (dt1_ gives -1.5e8 for P = 1e-300 and df 5.3,
// where T is -6.6e56), it takes some seventy steps, each one a kernel evaluation, only to learn
// that the tail beyond the step still exceeds the target. A lower bound on the tail answers
// that for all but the last few steps. For s >= u > 0, 1 + s^2/df <= (s^2/df)(1 + df/u^2),
// so the tail beyond u of the density c (1 + s^2/df)^(-(df + 1)/2) is at least
// L(u) = c df^((df - 1)/2) (1 + df/u^2)^(-(df + 1)/2) u^(-df), which decreases for u >= 1
// (d log L/du = df (1 - u^2) / (u (u^2 + df))). A step is taken on the bound alone where it
// exceeds the target 16-fold and lies well inside the normal range, far beyond the kernel's
// error and the bound's rounding: for u from 1 up to the largest u found where L(u) does so.
class TailAboveTarget {
public:
    TailAboveTarget(double df, double target) : df_(df) {
        double half_df = 0.5 * df, half_df_plus = 0.5 * (df + 1);
        log_scale_ =
            gamln_(&half_df_plus) - gamln_(&half_df) - 0.5 * std::log(df * kPi) + 0.5 * (df - 1) * std::log(df);
        log_threshold_ = std::log(std::max(target, kSmallestTail)) + kLogMargin;
        // L(u) = threshold from its leading power u^(-df), refined a few times as a fixed
        // point; a little inside it, and the walk's own range at most, once verified.
        double u = std::exp((log_scale_ - log_threshold_) / df);
        for (int i = 0; i < 4 && u >= 1 && u < kLimit; ++i)
            u = std::exp((log_scale_ - 0.5 * (df + 1) * std::log1p(df / (u * u)) - log_threshold_) / df);
        u = std::min(u * (1 - 1e-6), kLimit);
        largest_ = u >= 1 && log_bound(u) > log_threshold_ ? u : 0.0;
    }

    // True when the tail beyond u certainly exceeds the target.
    bool holds(double u) const { return u >= 1 && u <= largest_; }

private:
    double log_bound(double u) const {
        return log_scale_ - 0.5 * (df_ + 1) * std::log1p(df_ / (u * u)) - df_ * std::log(u);
    }

    static constexpr double kPi = 3.14159265358979323846;
    static constexpr double kSmallestTail = 1e-305;
    static constexpr double kLogMargin = 2.772588722239781;  // log 16
    double df_, log_scale_ = 0, log_threshold_ = 0, largest_ = 0;
};

// The signs at the ends of the T search, -kLimit and kLimit, without the kernel, where the
// tail beyond kLimit is certainly below the target: for s > 0, 1 + s^2/df > s^2/df, so the
// tail beyond u is at most c df^((df + 1)/2) int_u^inf s^(-df - 1) ds = c df^((df - 1)/2) u^(-df),
// and by Wendel's inequality (1948), Gamma(x + 1/2)/Gamma(x) <= sqrt(x), the density's constant
// c = Gamma((df + 1)/2)/(Gamma(df/2) sqrt(df pi)) is at most 1/sqrt(2 pi). Known where that
// bound is below the target 16-fold, far beyond the kernel's error and the bound's rounding
// (df up to 1e10); the tail sought at the far end is then 1 less that, above any target of
// at most 1/2.
EndSigns t_end_signs(double df, double target, bool lower_tail) {
    constexpr double kLogLimit = 345.38776394910684;  // ln 1e150
    constexpr double kLogSqrtTwoPi = 0.9189385332046728;
    constexpr double kLogMargin = 2.772588722239781;  // ln 16
    if (!(df <= 1e10)) return {};
    const double log_tail_bound = -kLogSqrtTwoPi + 0.5 * (df - 1) * std::log(df) - df * kLogLimit;
    if (!(log_tail_bound < std::log(target) - kLogMargin)) return {};
    return lower_tail ? EndSigns{-1, 1} : EndSigns{1, -1};
}

constexpr unsigned kT = argument_bit(2), kDf = argument_bit(3);
constexpr std::array<unsigned, 4> kComputed = {0, kP | kQ, kT, kDf};

}  // namespace

template <class Kernel>
int t_driver(Kernel &cumt, int *which, double *p, double *q, double *t, double *df, int *status, double *bound) {
    const int w = *which;
    if (which_out_of_range(w, 3, status, bound)) return 0;
    if (nan_argument<4>({p, q, t, df}, kComputed[w], 0, status)) return 0;

    if (w != 1 && !check_probability_pair(*p, *q, Zero::refused, Zero::refused, status, bound)) return 0;
    if (w != 3 && *df <= 0.0) return out_of_range(-5, 0.0, status, bound);
    if (w != 1 && differs_from_one(*p + *q)) return sum_is_not_one(3, *p + *q, status, bound);

    *status = 0;
    if (w == 1) {
        cumt(t, df, p, q, static_cast<special::BetaShapeMemo *>(nullptr));
        return 0;
    }
    const bool lower_tail = *p <= *q;
    double cum = 0.0, ccum = 0.0;
    // Over T the ratio's shapes df/2 and 1/2 stay fixed; over DF they move at every step.
    special::BetaShapeMemo memo;
    special::BetaShapeMemo *const shape_memo = w == 2 ? &memo : nullptr;
    auto evaluate = [&](double, double &fval) {
        cumt(t, df, &cum, &ccum, shape_memo);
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
                cumt(t, df, &cum, &ccum, shape_memo);
                if (lower_tail ? cum > *p : ccum > *q) {
                    *status = lower_tail ? 1 : 2;
                    *bound = start;
                    return 0;
                }
            }
        }
        // Beyond the target on the sought side: the value there is the tail minus the target.
        // Set up only for a walk that goes on past its first steps, as most end within two;
        // at once for a tail so small that the start falls decades short of the answer.
        constexpr double kFarTail = 1e-12;
        const double target = lower_tail ? *p : *q;
        const int steps_before_bound = target < kFarTail ? 0 : 2;
        std::optional<TailAboveTarget> tail;
        int walk_steps = 0;
        auto walk_sign = [&](double point) {
            if (++walk_steps <= steps_before_bound) return 0;
            if (!tail) tail.emplace(*df, target);
            return tail->holds(lower_tail ? -point : point) ? 1 : 0;
        };
        report(search(t, -kLimit, kLimit, start, evaluate, walk_sign, t_end_signs(*df, target, lower_tail)), -kLimit,
               kLimit, status, bound);
    } else {
        constexpr double kLargestDf = 1e10;
        report(search(df, kTiny, kLargestDf, kSearchStart, evaluate), kTiny, kLargestDf, status, bound);
    }
    return 0;
}

template int t_driver(CachedT &, int *, double *, double *, double *, double *, int *, double *);

}  // namespace kelvo::cdf

extern "C" int cdft_(int *which, double *p, double *q, double *t, double *df, int *status, double *bound) {
    kelvo::cdf::DirectKernel<kelvo::cdf::t_tails> cumt;
    return kelvo::cdf::t_driver(cumt, which, p, q, t, df, status, bound);
}
