// The two solvers under the distribution functions, both by reverse communication: a solver
// never evaluates the function itself but returns status 1 with a point x, and the caller
// passes back F(x) - target in fval on the next call.
//
// dinvr_: bracketing search over a fixed range [small, big]. It checks that the answer lies
//   in the range, walks outward from the start value with geometrically growing steps until
//   F - target changes sign, then hands the bracket to the zero finder.
// dzror_: the zero finder of Bus and Dekker (1975, "Two efficient algorithms with guaranteed
//   convergence for finding a zero of a function", ACM TOMS 1): inverse linear or quadratic
//   interpolation, safeguarded by bisection, each step at least the tolerance. Two additions
//   let it reach an answer many decades below the bracket's outer end, to relative accuracy,
//   in a few dozen steps: the interpolation works on function values scaled near 1, so that
//   tiny tails do not underflow it, and over a bracket that spans many decades the middle
//   used by the safeguards is taken in the exponent (the geometric mean of the ends).
//
// A solve's progress lives in a state the caller passes (solvers.h): the distribution drivers
// keep one per call; the exported reverse-communication routines keep one process-wide
// instance of each solver, one solve at a time, as they are documented.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "fortran_runtime.h"
#include "messages.h"
#include "kelvo/kelvo.h"
#include "solvers.h"

namespace {

using kelvo::cdf::SearchState;
using kelvo::cdf::ZeroState;

// The states of the exported routines.
SearchState process_search;
ZeroState process_zero;

// With positive tolerances the zero finder ends within a few thousand evaluations over any
// finite bracket. The drivers' solves take at most 277 (measured over the reference tables
// and arguments from 0 to infinity: an answer of 0 met to the absolute tolerance 2.2e-321),
// most of them under 40; this bound only stops a solve that could not end (NaN values or
// zero tolerances, say).
constexpr long kMaxZeroEvaluations = 100000;

// Over a bracket whose ends have one sign and whose outer end lies more than this factor
// above its inner one, the middle toward which a step is capped, and at which a bisection
// lands, is the geometric mean of the ends whenever the last step fell short of the answer,
// or when three steps in a row have not halved the bracket's span in the exponent (the way
// Brent, 1973, forces a bisection when interpolation stops shrinking the bracket). Below that
// factor, or after a step beyond the answer, it is the midpoint, as published.
constexpr double kExponentMiddleRatio = 1e3;
constexpr int kSlowStepsInTheExponent = 3;

// The drivers' walk (first step 0.5 or half the start, each step 5 times the last) reaches
// any end of their ranges, 1e300 the farthest, within 430 steps. A walk whose steps do not
// grow (a step factor at most 1, a step lost in rounding, NaN values) would never end: after
// this many steps its next end is the range limit itself, so that the walk ends there, with
// the bracket found or the answer reported outside the range.
constexpr int kMaxWalkSteps = 10000;

// The exponent field of a finite non-negative double (ilogb + 1023 for normal ones).
inline int biased_exponent(double x) { return static_cast<int>(std::bit_cast<std::uint64_t>(x) >> 52); }

// The bracket [b, k] as seen in the exponent. The inner end counts as at least `floor`:
// below it the absolute tolerance governs, and halving the magnitude is what meets that
// tolerance (zero and subnormal ends count as the smallest normal double).
struct ExponentBracket {
    double inner, outer;
    int span;  // binary exponents from the inner end to the outer; 0 unless many decades
};

ExponentBracket exponent_bracket(double b, double k, double floor) {
    // std::min and std::max, not fmin and fmax, which are library calls on this hot path; a
    // NaN end fails the ratio test below either way.
    const double ab = std::fabs(b), ak = std::fabs(k);
    const double inner = std::max(std::min(ab, ak), floor), outer = std::max(ab, ak);
    const bool same_sign = (b >= 0 && k >= 0) || (b <= 0 && k <= 0);
    if (!same_sign || !(outer > kExponentMiddleRatio * inner) || !std::isfinite(outer)) return {inner, outer, 0};
    return {inner, outer, biased_exponent(outer) - biased_exponent(inner)};
}

// The geometric mean of the ends, with their sign, as the product of square roots so that
// it cannot overflow.
double geometric_middle(const ExponentBracket &e, double b, double k) {
    const double mean = std::sqrt(e.outer) * std::sqrt(e.inner);
    return b + k < 0 ? -mean : mean;
}

// The power of 2 that brings the largest of the function values fa, fb, fd into [0.5, 1)
// (within the normal range of scale factors), read off its exponent bits; 1 when all are 0
// or one is not finite.
double interpolation_scale(double fa, double fb, double fd) {
    const double largest = std::max(std::fabs(fa), std::max(std::fabs(fb), std::fabs(fd)));
    if (!(largest > 0) || !std::isfinite(largest)) return 1.0;  // a NaN may drop out of the max
    const int scale_exponent = std::clamp(2045 - biased_exponent(largest), 1, 2046);
    return std::bit_cast<double>(static_cast<std::uint64_t>(scale_exponent) << 52);
}

// The magnitude below which the absolute tolerance abs_tol binds over the relative one.
double absolute_tolerance_floor(double abs_tol, double rel_tol) {
    const double smallest_normal = std::numeric_limits<double>::min();
    if (!(rel_tol > 0)) return std::numeric_limits<double>::infinity();
    return std::fmax(smallest_normal, abs_tol / rel_tol);
}

void report_start_outside_range() { kelvo::print_line(" SMALL, X, BIG not monotone in INVR"); }

// The sign test of a bracket: true when the two values do not show a sign change (both at
// least 0 or both at most 0). Comparing signs, not their product, keeps the test right when
// both values are so small that the product underflows to 0.
inline bool no_sign_change(double u, double v) { return (u >= 0 && v >= 0) || (u <= 0 && v <= 0); }

// Asks the caller to evaluate at `point`, resuming at `next`.
inline void ask(int &resume_point, int next, int *status, double *x, double point) {
    resume_point = next;
    *x = point;
    *status = 1;
}

// The zero finder after its first two evaluations: reset the counterpoint (from Reset only),
// keep the best point in b, then test for convergence or take the next step.
enum class ZeroStep { Reset, Best };

void zero_continue(ZeroState &z, ZeroStep entry, int *status, double *x, double *x_low, double *x_high) {
    if (entry == ZeroStep::Reset) {
        z.k = z.a;
        z.fk = z.fa;
        z.stall_count = 0;
    }
    if (std::fabs(z.fk) < std::fabs(z.fb)) {
        // Keep the best point in b: b and k exchange, a becomes the old b.
        if (z.k != z.a) {
            z.d = z.a;
            z.fd = z.fa;
        }
        z.a = z.b;
        z.fa = z.fb;
        z.b = z.k;
        *x_low = z.b;
        z.fb = z.fk;
        z.k = z.a;
        z.fk = z.fa;
    }

    double tol = 0.5 * std::fmax(z.abs_tol, z.rel_tol * std::fabs(*x_low));
    double m = (z.k + z.b) * 0.5;
    if (std::isinf(m) && std::isfinite(z.k) && std::isfinite(z.b)) m = 0.5 * z.k + 0.5 * z.b;  // ends near the overflow
    z.h = m - z.b;
    if (std::fabs(z.h) <= tol || z.evaluations >= kMaxZeroEvaluations) {
        *x_high = z.k;
        bool bracketed = (z.fk >= 0 && z.fb <= 0) || (z.fk < 0 && z.fb >= 0);
        *status = bracketed && z.evaluations < kMaxZeroEvaluations ? 0 : -1;
        return;
    }
    // The step to the middle of the bracket; the geometric middle is taken as the new point
    // itself, since b plus the step to it can round to the inner end.
    const ExponentBracket e = exponent_bracket(z.b, z.k, z.exponent_floor);
    if (2 * e.span <= z.span_mark) {
        z.span_mark = e.span;
        z.slow_steps = 0;
    } else {
        ++z.slow_steps;
    }
    const bool slow = e.span > 0 && z.slow_steps >= kSlowStepsInTheExponent;
    const bool in_exponent = e.span > 0 && (!z.crossed || slow);
    const double middle = in_exponent ? geometric_middle(e, z.b, z.k) : m;
    const double half = in_exponent ? middle - z.b : z.h;
    z.halved = z.stall_count > 3 || slow;
    if (z.halved) {
        z.w = half;  // bisection
    } else {
        tol = d_sign(&tol, &z.h);
        // The step p/q and its tests are homogeneous in the function values, so they are
        // taken on the values scaled by a power of 2 that brings the largest near 1: the
        // same numbers wherever nothing underflows, and right where the products of tiny
        // values (a tail near 1e-200, say) would underflow to 0.
        const double scale = interpolation_scale(z.fa, z.fb, z.first_step ? 0.0 : z.fd);
        const double fa = z.fa * scale, fb = z.fb * scale, fd = z.fd * scale;
        double p = (z.b - z.a) * fb;
        double q;
        if (z.first_step) {
            q = fa - fb;  // secant
            z.first_step = false;
        } else {
            // Inverse quadratic interpolation through a, b and d.
            double s1 = (fd - fb) / (z.d - z.b);
            double s2 = (fd - fa) / (z.d - z.a);
            p = s2 * p;
            q = s1 * fa - s2 * fb;
        }
        if (p < 0) {
            p = -p;
            q = -q;
        }
        if (z.stall_count == 3) p *= 2;
        if (p == 0 || p <= q * tol)
            z.w = tol;
        else if (p < half * q)
            z.w = p / q;
        else
            z.w = half;
        z.halved = z.w == half;
    }
    z.d = z.a;
    z.fd = z.fa;
    z.a = z.b;
    z.fa = z.fb;
    z.b = in_exponent && z.halved ? middle : z.b + z.w;
    *x_low = z.b;
    ++z.evaluations;
    ask(z.resume_point, 3, status, x, z.b);
}

// The search's last phase: the zero finder over [lower, upper].
void search_zero_phase(SearchState &s, int *status, double *x, double *fval, bool first) {
    if (first) {
        kelvo::cdf::zero_set_up(s.zero, s.lower, s.upper, s.abs_tol, s.rel_tol);
        *status = 0;
    }
    kelvo::cdf::zero_step(s.zero, status, x, fval, &s.zero_low, &s.zero_high, &s.zero_below, &s.zero_above);
    if (*status == 1) {
        s.resume_point = 6;
        return;
    }
    *x = s.zero_low;
    *status = 0;
}

}  // namespace

namespace kelvo::cdf {

void search_set_up(SearchState &s, double small, double big, double abs_step, double rel_step, double step_factor,
                   double abs_tol, double rel_tol) {
    s.small = small;
    s.big = big;
    s.abs_step = abs_step;
    s.rel_step = rel_step;
    s.step_factor = step_factor;
    s.abs_tol = abs_tol;
    s.rel_tol = rel_tol;
}

void search_step(SearchState &s, int *status, double *x, double *fval, int *below_range, int *f_above) {
    if (*status <= 0) {
        // A NaN start value fails this test too.
        if (!(s.small <= *x && *x <= s.big)) {
            report_start_outside_range();
            *status = -100;
            return;
        }
        s.start = *x;
        ask(s.resume_point, 1, status, x, s.small);
        return;
    }

    switch (s.resume_point) {
    case 1:
        s.f_small = *fval;
        ask(s.resume_point, 2, status, x, s.big);
        return;
    case 2: {
        s.f_big = *fval;
        s.increasing = s.f_big > s.f_small;  // equal values count as decreasing
        if (s.increasing && s.f_small > 0) {
            *status = -1, *below_range = 1, *f_above = 1;
        } else if (s.increasing && s.f_big < 0) {
            *status = -1, *below_range = 0, *f_above = 0;
        } else if (!s.increasing && s.f_small < 0) {
            *status = -1, *below_range = 1, *f_above = 0;
        } else if (!s.increasing && s.f_big > 0) {
            *status = -1, *below_range = 0, *f_above = 1;
        } else {
            s.step = std::fmax(s.abs_step, s.rel_step * std::fabs(s.start));
            s.walk_steps = 0;
            ask(s.resume_point, 3, status, x, s.start);
        }
        return;
    }
    case 3: {
        double y = *fval;
        if (y == 0) {
            *status = 0;
            *x = s.start;
            return;
        }
        bool above = (s.increasing && y < 0) || (!s.increasing && y > 0);
        if (above) {
            s.lower = s.start;
            s.upper = std::fmin(s.lower + s.step, s.big);
            ask(s.resume_point, 4, status, x, s.upper);
        } else {
            s.upper = s.start;
            s.lower = std::fmax(s.upper - s.step, s.small);
            ask(s.resume_point, 5, status, x, s.lower);
        }
        return;
    }
    case 4: {
        double y = *fval;
        bool bounded = (s.increasing && y >= 0) || (!s.increasing && y <= 0);
        bool at_limit = s.upper >= s.big;
        if (!bounded && !at_limit) {
            s.step *= s.step_factor;
            s.lower = s.upper;
            s.upper = ++s.walk_steps < kMaxWalkSteps ? std::fmin(s.lower + s.step, s.big) : s.big;
            ask(s.resume_point, 4, status, x, s.upper);
        } else if (!bounded) {
            *status = -1, *below_range = 0, *f_above = s.increasing ? 0 : 1;
            *x = s.big;
        } else {
            search_zero_phase(s, status, x, fval, true);
        }
        return;
    }
    case 5: {
        double y = *fval;
        bool bounded = (s.increasing && y <= 0) || (!s.increasing && y >= 0);
        bool at_limit = s.lower <= s.small;
        if (!bounded && !at_limit) {
            s.step *= s.step_factor;
            s.upper = s.lower;
            s.lower = ++s.walk_steps < kMaxWalkSteps ? std::fmax(s.upper - s.step, s.small) : s.small;
            ask(s.resume_point, 5, status, x, s.lower);
        } else if (!bounded) {
            *status = -1, *below_range = 1, *f_above = s.increasing ? 1 : 0;
            *x = s.small;
        } else {
            search_zero_phase(s, status, x, fval, true);
        }
        return;
    }
    case 6: search_zero_phase(s, status, x, fval, false); return;
    default:
        // Continuing a search that was never started: nothing to continue.
        *status = -100;
        return;
    }
}

bool search_walking(const SearchState &s) { return s.resume_point == 4 || s.resume_point == 5; }

int search_range_end(const SearchState &s) { return s.resume_point == 1 ? -1 : s.resume_point == 2 ? 1 : 0; }

void zero_set_up(ZeroState &z, double x_low_init, double x_high_init, double abs_tol, double rel_tol) {
    z.low_init = x_low_init;
    z.high_init = x_high_init;
    z.abs_tol = abs_tol;
    z.rel_tol = rel_tol;
    z.exponent_floor = absolute_tolerance_floor(z.abs_tol, z.rel_tol);
}

void zero_step(ZeroState &z, int *status, double *x, double *fval, double *x_low, double *x_high, int *below_range,
               int *f_above) {
    if (*status <= 0) {
        *x_low = z.low_init;
        *x_high = z.high_init;
        z.b = *x_low;
        z.evaluations = 1;
        ask(z.resume_point, 1, status, x, z.b);
        return;
    }

    switch (z.resume_point) {
    case 1:
        z.fb = *fval;
        *x_low = *x_high;
        z.a = *x_high;
        ++z.evaluations;
        ask(z.resume_point, 2, status, x, z.a);
        return;
    case 2:
        if (z.fb < 0 && *fval < 0) {
            *status = -1, *below_range = *fval < z.fb, *f_above = 0;
            return;
        }
        if (z.fb > 0 && *fval > 0) {
            *status = -1, *below_range = *fval > z.fb, *f_above = 1;
            return;
        }
        z.fa = *fval;
        z.first_step = true;
        z.crossed = true;
        z.span_mark = std::numeric_limits<int>::max();
        zero_continue(z, ZeroStep::Reset, status, x, x_low, x_high);
        return;
    case 3:
        z.fb = *fval;
        z.crossed = no_sign_change(z.fk, z.fb);
        if (z.crossed) {
            zero_continue(z, ZeroStep::Reset, status, x, x_low, x_high);
        } else {
            z.stall_count = z.halved ? 0 : z.stall_count + 1;
            zero_continue(z, ZeroStep::Best, status, x, x_low, x_high);
        }
        return;
    default:
        // Continuing a solve that was never started: nothing to continue.
        *status = -1;
        return;
    }
}

}  // namespace kelvo::cdf

extern "C" {

int dinvr_0_(int selector, int *status, double *x, double *fval, int *below_range, int *f_above, double *small,
             double *big, double *abs_step, double *rel_step, double *step_factor, double *abs_tol, double *rel_tol) {
    if (selector == 1)
        kelvo::cdf::search_set_up(process_search, *small, *big, *abs_step, *rel_step, *step_factor, *abs_tol, *rel_tol);
    else
        kelvo::cdf::search_step(process_search, status, x, fval, below_range, f_above);
    return 0;
}

int dinvr_(int *status, double *x, double *fval, int *below_range, int *f_above) {
    return dinvr_0_(0, status, x, fval, below_range, f_above, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr);
}

int dstinv_(double *small, double *big, double *abs_step, double *rel_step, double *step_factor, double *abs_tol,
            double *rel_tol) {
    return dinvr_0_(1, nullptr, nullptr, nullptr, nullptr, nullptr, small, big, abs_step, rel_step, step_factor,
                    abs_tol, rel_tol);
}

int dzror_0_(int selector, int *status, double *x, double *fval, double *x_low, double *x_high, int *below_range,
             int *f_above, double *x_low_init, double *x_high_init, double *abs_tol, double *rel_tol) {
    if (selector == 1)
        kelvo::cdf::zero_set_up(process_zero, *x_low_init, *x_high_init, *abs_tol, *rel_tol);
    else
        kelvo::cdf::zero_step(process_zero, status, x, fval, x_low, x_high, below_range, f_above);
    return 0;
}

int dzror_(int *status, double *x, double *fval, double *x_low, double *x_high, int *below_range, int *f_above) {
    return dzror_0_(0, status, x, fval, x_low, x_high, below_range, f_above, nullptr, nullptr, nullptr, nullptr);
}

int dstzr_(double *x_low_init, double *x_high_init, double *abs_tol, double *rel_tol) {
    return dzror_0_(1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, x_low_init, x_high_init, abs_tol,
                    rel_tol);
}

}  // extern "C"
