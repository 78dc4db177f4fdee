// What the distribution-function drivers share: the status convention, the consistency test
// of a pair that must sum to 1, the NaN rule, and the two ways of solving kernel(v) = target
// for the sought value v (a bracketing search over a fixed range, or the zero finder on
// [0, 1] for a probability with its complement).
//
// Status: 0 success; -1 `which` out of range (bound 1 or the largest `which`); -k the k-th
// argument, counting `which` as the first, out of range (bound the limit it broke); 1 and 2
// the answer lies below or above the search range (bound that end); 3 P + Q differs from 1;
// 4 X + Y (or PR + OMPR) differs from 1 (bound 0 when the sum is negative, else 1); 10 the
// incomplete gamma ratio failed; -100 the search's start value lay outside its range.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "kelvo/kelvo.h"
#include "solvers.h"

namespace kelvo::cdf {

// The set-up of every parameter search and of every solve on [0, 1]. The absolute tolerance
// is the relative one times the smallest normal double, so it cannot bind for any answer of
// at least that magnitude: every such answer is found to the relative tolerance.
constexpr double kAbsStep = 0.5;
constexpr double kRelStep = 0.5;
constexpr double kStepFactor = 5.0;
constexpr double kRelTol = 1e-13;
constexpr double kAbsTol = kRelTol * std::numeric_limits<double>::min();
constexpr double kSearchStart = 5.0;

// Range ends of the searches.
constexpr double kTiny = 1e-300;
constexpr double kHuge = 1e300;

// The largest double below 1: the noncentral drivers refuse P above it.
constexpr double kBelowOne = 0.9999999999999999;
static_assert(kBelowOne < 1.0 && kBelowOne + std::numeric_limits<double>::epsilon() / 2 == 1.0);

// True when sum differs from 1 by more than three times the relative machine precision.
inline bool differs_from_one(double sum) {
    static int one = 1;
    static const double eps = spmpar_(&one);
    return std::fabs((sum - 0.5) - 0.5) > 3.0 * eps;
}

// Status 3 or 4 for a pair whose sum is not 1; returns the driver's result 0.
inline int sum_is_not_one(int code, double sum, int *status, double *bound) {
    *status = code;
    *bound = sum < 0.0 ? 0.0 : 1.0;
    return 0;
}

// Status -k for the argument out of range and the limit it broke; returns the driver's 0.
inline int out_of_range(int code, double limit, int *status, double *bound) {
    *status = code;
    *bound = limit;
    return 0;
}

// `which` outside 1..largest: status -1.
inline bool which_out_of_range(int which, int largest, int *status, double *bound) {
    if (which >= 1 && which <= largest) return false;
    *status = -1;
    *bound = which < 1 ? 1.0 : largest;
    return true;
}

// Which of a driver's arguments a `which` computes (or leaves unread), as a mask with bit i
// for argument i after `which`. P and Q come first in every driver.
constexpr unsigned argument_bit(unsigned i) { return 1u << i; }
constexpr unsigned kP = argument_bit(0);
constexpr unsigned kQ = argument_bit(1);

// Whether a probability of 0 is in range for a driver.
enum class Zero { allowed, refused };

// The range checks of a probability pair, P and Q (or X and Y, PR and OMPR, the arguments
// at `position` and the next, counting `which` as the first): each in [0, 1], or in (0, 1]
// where 0 is refused. A refused one gives status -position (P) or -position - 1 (Q) with the
// limit it broke, and false.
inline bool check_probability_pair(double p, double q, Zero p_zero, Zero q_zero, int *status, double *bound,
                                   int position = 2) {
    const auto below_range = [](double v, Zero zero) { return zero == Zero::allowed ? v < 0.0 : v <= 0.0; };
    int code = 0;
    double limit = 0.0;
    if (below_range(p, p_zero))
        code = -position;
    else if (p > 1.0)
        code = -position, limit = 1.0;
    else if (below_range(q, q_zero))
        code = -position - 1;
    else if (q > 1.0)
        code = -position - 1, limit = 1.0;
    else
        return true;
    out_of_range(code, limit, status, bound);
    return false;
}

// The NaN rule: when an argument the driver reads for this `which` is NaN (arguments in
// `computed` are written, those in `ignored` never read), the computed ones become NaN and
// the call succeeds.
template <size_t N>
bool nan_argument(const std::array<double *, N> &args, unsigned computed, unsigned ignored, int *status) {
    bool nan = false;
    for (size_t i = 0; i < N; ++i)
        if (!((computed | ignored) >> i & 1u) && std::isnan(*args[i])) nan = true;
    if (!nan) return false;
    for (size_t i = 0; i < N; ++i)
        if (computed >> i & 1u) *args[i] = std::numeric_limits<double>::quiet_NaN();
    *status = 0;
    return true;
}

// How a search or a zero finder ended.
struct SolveOutcome {
    int status = 0;        // the solver's: 0, -1 or -100
    int below_range = 0;   // with -1: the answer lies below the range
    bool stopped = false;  // the evaluation asked to stop (status 10)
};

// A walk's sign test that knows nothing: every step is evaluated.
struct NoWalkSign {
    int operator()(double) const { return 0; }
};

// The signs of the value at the two ends of a search's range, where a driver knows them for
// certain from a bound on its law's tails (1 or -1, never for a value that could be 0), or 0.
// The search's check of its range reads only their signs, and only when they are opposite,
// so that both known and opposite they stand for the two evaluations without changing a
// step; either unknown, both ends are evaluated.
struct EndSigns {
    int small = 0, big = 0;
};

// Bracketing search for *x over [small, big] from `start`. evaluate(x, fval) stores the
// kernel's value minus the target in fval and returns false to stop the search at once; it
// must depend on x alone. walk_sign(x) may spare evaluations on the walk out from the start,
// where only the sign of the value counts: it returns 1 or -1 where the value certainly has
// that sign (and is not 0), else 0. `ends` spares the check of the range likewise; an end that
// the walk or the zero finder reaches later is evaluated then. The search's state is this
// call's own.
template <class Evaluate, class WalkSign = NoWalkSign>
SolveOutcome search(double *x, double small, double big, double start, Evaluate &&evaluate,
                    WalkSign &&walk_sign = WalkSign{}, EndSigns ends = {}) {
    const bool ends_known = (ends.small == 1 && ends.big == -1) || (ends.small == -1 && ends.big == 1);
    SearchState state;
    search_set_up(state, small, big, kAbsStep, kRelStep, kStepFactor, kAbsTol, kRelTol);
    SolveOutcome s;
    int f_above = 0;
    double fval = 0.0;
    // Points evaluated, by their bits, with their values: the range ends (the first two) and
    // the last two others. The zero finder starts at the two ends of the bracket the walk has
    // just found, which are among them (a walk that reaches a range end meets it again too),
    // and is handed their values instead of evaluating them again.
    std::array<std::uint64_t, 4> known_x{};
    std::array<double, 4> known_f{};
    size_t evaluated = 0;
    *x = start;
    search_step(state, &s.status, x, &fval, &s.below_range, &f_above);
    auto known_value = [&](std::uint64_t bits, double &value) {
        for (size_t i = 0; i < std::min(evaluated, known_x.size()); ++i) {
            if (known_x[i] == bits) {
                value = known_f[i];
                return true;
            }
        }
        return false;
    };
    while (s.status == 1) {
        int sign = 0;
        if (search_walking(state)) {
            sign = walk_sign(*x);
        } else if (ends_known) {
            const int end = search_range_end(state);
            sign = end < 0 ? ends.small : end > 0 ? ends.big : 0;
        }
        const std::uint64_t bits = std::bit_cast<std::uint64_t>(*x);
        if (sign != 0) {
            fval = sign;
        } else if (!known_value(bits, fval)) {
            if (!evaluate(*x, fval)) {
                s.stopped = true;
                return s;
            }
            const size_t slot = evaluated < 2 ? evaluated : 2 + evaluated % 2;
            known_x[slot] = bits;
            known_f[slot] = fval;
            ++evaluated;
        }
        search_step(state, &s.status, x, &fval, &s.below_range, &f_above);
    }
    return s;
}

namespace detail {

// The zero finder on [0, high] for *variable, with *complement = 1 - *variable after every
// step. Values of the equation already known at a point (`known`, pairs of point and value)
// are passed back without evaluating it again. The zero finder's state is this call's own.
template <class Evaluate, size_t N>
SolveOutcome zero_on(double *variable, double *complement, double high,
                     const std::array<std::array<double, 2>, N> &known, Evaluate &evaluate) {
    ZeroState state;
    zero_set_up(state, 0.0, high, kAbsTol, kRelTol);
    SolveOutcome s;
    int f_above = 0;
    double fval = 0.0, x_low = 0.0, x_high = 0.0;
    zero_step(state, &s.status, variable, &fval, &x_low, &x_high, &s.below_range, &f_above);
    *complement = 1.0 - *variable;
    while (s.status == 1) {
        const auto hit = std::find_if(known.begin(), known.end(), [&](const auto &k) { return k[0] == *variable; });
        fval = hit != known.end() ? (*hit)[1] : evaluate();
        zero_step(state, &s.status, variable, &fval, &x_low, &x_high, &s.below_range, &f_above);
        *complement = 1.0 - *variable;
    }
    return s;
}

inline bool same_strict_sign(double u, double v) { return (u > 0 && v > 0) || (u < 0 && v < 0); }

}  // namespace detail

// Solves evaluate() = 0 for a probability *first with its complement *second = 1 - *first
// (beta X and Y, PR and OMPR). The equation is evaluated at the middle, first = second = 0.5,
// and at first = 0 to learn on which half the answer lies; the one of the pair that is small
// there is then the zero finder's variable on [0, 0.5] and the other its complement, so that
// an answer next to 0 or to 1 comes out to full relative accuracy in the small one. When the
// equation shows no sign change on [0, 1], the zero finder runs over [0, 1] for *first and
// reports that outcome. evaluate() reads the current *first and *second.
template <class Evaluate>
SolveOutcome solve_probability_pair(double *first, double *second, Evaluate &&evaluate) {
    using Known = std::array<double, 2>;
    *first = 0.5, *second = 0.5;
    const double f_middle = evaluate();
    *first = 0.0, *second = 1.0;
    const double f_first_zero = evaluate();
    if (!detail::same_strict_sign(f_first_zero, f_middle))
        return detail::zero_on(first, second, 0.5, std::array{Known{0.0, f_first_zero}, Known{0.5, f_middle}},
                               evaluate);
    *first = 1.0, *second = 0.0;
    const double f_second_zero = evaluate();
    if (!detail::same_strict_sign(f_second_zero, f_middle))
        return detail::zero_on(second, first, 0.5, std::array{Known{0.0, f_second_zero}, Known{0.5, f_middle}},
                               evaluate);
    return detail::zero_on(first, second, 1.0, std::array{Known{0.0, f_first_zero}, Known{1.0, f_second_zero}},
                           evaluate);
}

// A solver's outcome as the driver's status: -1 becomes 1 (bound `low`) or 2 (bound `high`).
inline void report(const SolveOutcome &s, double low, double high, int *status, double *bound) {
    if (s.status == -1) {
        *status = s.below_range ? 1 : 2;
        *bound = s.below_range ? low : high;
    } else {
        *status = s.status;
    }
}

}  // namespace kelvo::cdf
