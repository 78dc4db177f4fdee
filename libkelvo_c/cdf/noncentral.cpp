// The noncentral chi-square and noncentral F distribution functions, as Poisson mixtures of
// central terms: with lambda = pnonc/2 and w_j = e^-lambda lambda^j / j!,
//   P = sum_j w_j P_j,   Q = sum_j w_j Q_j,
// where P_j, Q_j are the two tails of the central chi-square with df + 2j degrees of freedom
// at x (the incomplete gamma ratios at shape s_j = df/2 + j and x/2), or of the incomplete
// beta ratio I_bx(s_j, dfd/2) with s_j = dfn/2 + j. Each tail is summed from its own central
// terms, so that a tiny tail is never a difference 1 - (something near 1).
//
// Neighbouring central terms differ by one increment d_j, which follows its own exact
// recurrence: P_{j+1} = P_j - d_j and Q_{j+1} = Q_j + d_j, with
//   d_j = (x/2)^s e^(-x/2) / Gamma(s + 1)            (chi-square, s = s_j), and
//   d_j = bx^s by^e / (s B(s, e))                    (F, e = dfd/2).
// Each sum starts at an anchor where its terms are largest (the Poisson mode trunc(lambda),
// or the saddle point of w_j C_j in the far tails, where the mode's central term may
// underflow) and walks outward. Moving towards growing central terms (P to lower j, Q to
// higher j) only adds. Moving towards shrinking ones subtracts, which is exact enough while
// the central term stays within a factor 4 of the last one computed directly, or while the
// whole remaining mass is small against the sum; otherwise the central term is computed
// afresh at that index.
//
// A walk stops once the mass it leaves out is provably below 1e-17 of the sum: the Poisson
// mass left (bounded geometrically from the current weight) times the largest central term
// left (1 or, towards shrinking terms, the current one), or the current term times the
// geometric series of a provable bound on the term ratio (see the families below).
//
// Above lambda = 1e6 the some 18 sqrt(lambda) terms of the exact sums get costly; there the
// mixture is summed over a grid of step sqrt(lambda)/4 in j (w_j and the central terms are
// smooth in j on the scale sqrt(lambda), so the grid sum equals the sum over every integer to
// far below rounding: the Poisson summation formula, error ~ exp(-2 pi^2 16)), and its
// accuracy is that of the central ratios at shapes above 1e6.
#include <algorithm>
#include <cmath>
#include <limits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "kelvo/kelvo.h"
#include "noncentral.h"
#include "special_support.h"

using kelvo::cdf::SumMemo;

namespace {

constexpr double kMassLeftOut = 1e-17;
// Largest lambda summed term by term; see the header.
constexpr double kLargestExactLambda = 1e6;
// Every walk below lambda = 1e6 needs at most the distance from its anchor to the Poisson
// range's end, |j - lambda| <= 40 sqrt(lambda) + 800 (beyond it the weights are below
// 1e-310), plus the terms of that range: about 1e5. The grid walk needs at most 360 steps.
constexpr long kMaxTerms = 1000000;

// Whether a walk `steps` from its anchor has failed: past the term cap, or with a NaN sum,
// which stays NaN, so that the mixture is NaN however the walk would end (it ended only at
// the cap before, after a million terms: 20 ms where the beta variable is subnormal).
inline bool walk_failed(double steps, double sum) { return steps > kMaxTerms || std::isnan(sum); }

// A tail at most this is summed alone and the other taken as its complement.
constexpr double kComplementable = 0.5;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The ratio of neighbouring increments as numerator over denominator: the walks divide it
// (or its reciprocal) together with the ratio of neighbouring Poisson weights.
struct Fraction {
    double num, den;
    double ratio() const { return num / den; }
};

// a/b and c/d in one packed division: the walks' two ratios per term are independent, and
// a packed division costs no more than a scalar one (each lane rounds as the scalar would).
inline void divide_pair(double a, double b, double c, double d, double &ab, double &cd) {
#if defined(__SSE2__)
    const __m128d quotients = _mm_div_pd(_mm_set_pd(c, a), _mm_set_pd(d, b));
    ab = _mm_cvtsd_f64(quotients);
    cd = _mm_cvtsd_f64(_mm_unpackhi_pd(quotients, quotients));
#else
    ab = a / b;
    cd = c / d;
#endif
}

// The central chi-square terms at half-argument h: shape s = df/2 + j.
struct ChiSquareFamily {
    double h;
    double s0;
    double inv_h;
    SumMemo::FamilyKey key() const { return {1.0, h, s0, 0.0, 0.0}; }
    void tails(double s, double &p, double &q) const {
        double a = s, x = h;
        int mode = 0;
        gratio_(&a, &x, &p, &q, &mode);
        // gratio_ gives up on shapes above about 6.65e28 with x next to the shape; the gamma
        // kernel has Temme's uniform expansion there.
        if (p > 1.5) cumgam_(&x, &a, &p, &q);
    }
    double increment(double s) const {
        if (h == 0.0) return 0.0;
        double a = s, x = h;
        if (s >= 1.0) return rcomp_(&a, &x) / s;
        // Below 1: as rcomp_(s + 1, h)/h, which rounds s + 1 and so moves the exponent by up
        // to half an ulp of 1 times ln h (7.6e-15 of the increment at h = 7e-102), or for h
        // below e^-10 as h^s e^-h / Gamma(s + 1) with its exponent in double length, whose
        // 1/Gamma(s + 1) carries up to about 1e-15 of its own. The direct form too where s + 1 is
        // 1 (df = 0, or df/2 rounded to 0: 0/0 otherwise) or h^(s + 1) is below the least
        // normal double and has lost digits that h^s has not.
        constexpr double kSmallHalfArgument = 4.5e-5;  // e^-10
        if (h >= kSmallHalfArgument && s + 1.0 != 1.0) {
            a = s + 1.0;
            const double r = rcomp_(&a, &x);
            if (r >= std::numeric_limits<double>::min()) return r / h;
            a = s;
        }
        int k = 0;
        double m = 0.0, m_lo = 0.0;
        kelvo::special::reduce_by_two({h, 0.0}, &m, &m_lo, &k);
        return kelvo::special::dd_exp(kelvo::special::power_exponent(s, h, m, k)) * (1.0 + gam1_(&a));
    }
    // The anchor's increment is carried to its exact shape (see growing_increment).
    static constexpr bool kCarriesAnchor = true;
    // d(s + 1)/d(s) = h/(s + 1) as its two parts (see Fraction).
    Fraction up_fraction(double s) const { return {h, s + 1.0}; }
    double up(double s) const { return up_fraction(s).ratio(); }
    // P(s - 1)/P(s) <= 1 + d(s - 1)/d(s) (as d(s) <= P(s)): the largest over shapes s' <= s.
    double lower_rise(double s) const { return s * inv_h; }
    // P(s + 1)/P(s) <= h/(s + 1) (the series P(s) = d(s) sum h^n/((s+1)...(s+n)) shrinks in s),
    // given up(s).
    double lower_fall_given(double up_s) const { return up_s; }
    // Q(s + 1)/Q(s) <= 1 + (h + max(0, 1 - s))/s, from Gamma(s, h) >= h^(s-1) e^-h h/(h+1-s).
    double upper_rise(double s) const { return (h + std::max(0.0, 1.0 - s)) / s; }
    // Q(s - 1)/Q(s) <= (s - 1)/h for s > 1 (Gamma(s, h)/(h^(s-1) e^-h) grows with s).
    double upper_fall(double s) const { return s > 1.0 ? (s - 1.0) * inv_h : kInf; }
    // Saddle point of w_j C_j in the far tails: j (s0 + j) = lambda h.
    double saddle(double lambda) const {
        const double c = lambda * h;
        return 2.0 * c / (s0 + std::sqrt(s0 * s0 + 4.0 * c));
    }
};

// The central F terms: I_bx(s, e) and its complement at shape s = dfn/2 + j, e = dfd/2.
struct FFamily {
    static constexpr double kTinyShapes = 1e-150;
    double bx, by, e;
    double s0;
    double inv_bx;      // 1/bx
    double first_rise;  // (s0 + 1)/(s0 + e): s/(s - 1 + e) at s = s0 + 1
    SumMemo::FamilyKey key() const { return {2.0, bx, by, e, s0}; }
    void tails(double s, double &p, double &q) const {
        double a = s, b = e, x = bx, y = by;
        int ierr = 0;
        bratio_(&a, &b, &x, &y, &p, &q, &ierr);
    }
    double increment(double s) const {
        // With s below 1e-150, s B(s, e) = ((s + e)/e) Gamma(1 + s) Gamma(1 + e)/Gamma(1 + s + e)
        // is (s + e)/e and bx^s is 1 in double; brcomp_ loses digits as s nears the subnormals
        // (2.5e-5 relative at 1e-320), which the walks carry into every later term.
        if (s < kTinyShapes) return std::exp(e * (bx < 0.5 ? std::log1p(-bx) : std::log(by))) * (e / (s + e));
        double a = s, b = e, x = bx, y = by;
        return brcomp_(&a, &b, &x, &y) / s;
    }
    // The anchor's increment stays at its rounded shape (see growing_increment).
    static constexpr bool kCarriesAnchor = false;
    // d(s + 1)/d(s) = bx (s + e)/(s + 1) as its two parts (see Fraction).
    Fraction up_fraction(double s) const { return {bx * (s + e), s + 1.0}; }
    double up(double s) const { return up_fraction(s).ratio(); }
    // 1 + d(s - 1)/d(s) with d(s - 1)/d(s) = s/(bx (s - 1 + e)); s/(s - 1 + e) shrinks towards
    // lower shapes when e >= 1 and grows when e < 1, so the largest left is at s or at s0 + 1.
    double lower_rise(double s) const { return std::max(s / (s - 1.0 + e), first_rise) * inv_bx; }
    // I(s + 1)/I(s) = d(s + 1)/d(s) * F(s + 1)/F(s) with F = 2F1(s + e, 1; s + 1; bx), which
    // does not grow with s when e >= 1.
    double lower_fall_given(double up_s) const { return e >= 1.0 ? up_s : kInf; }  // given up(s)
    // d(s) <= (e/s) (1 - I(s)), from the series of I_by(e, s).
    double upper_rise(double s) const { return e / s; }
    // (1 - I(s - 1))/(1 - I(s)) <= (s - 1)/(bx (s + e - 1)) for s > 1, from the same series.
    double upper_fall(double s) const { return s > 1.0 ? (s - 1.0) * inv_bx / (s + e - 1.0) : kInf; }
    // Saddle point of w_j C_j in the far tails: j (s0 + j) = lambda bx (s0 + j + e - 1).
    double saddle(double lambda) const {
        const double b = s0 - lambda * bx, c = lambda * bx * (s0 + e - 1.0);
        const double disc = b * b + 4.0 * c;
        if (!(disc >= 0.0)) return 0.0;
        const double root = b < 0.0 ? (std::sqrt(disc) - b) * 0.5 : 2.0 * c / (b + std::sqrt(disc));
        return std::max(root, 0.0);
    }
};

// e^-lambda lambda^j / j!, accurate where lambda and j are large (through rcomp_'s
// compensated exponent): lambda w_j = e^-lambda lambda^(j+1) / Gamma(j + 1).
double poisson_weight(double j, double lambda) {
    double a = j + 1.0, x = lambda;
    return rcomp_(&a, &x) / lambda;
}

// The stopping tests below compare a bound on the mass left out with kMassLeftOut * sum
// without dividing: for a ratio bound r < 1 that only shrinks further out, the terms t r^n,
// n >= 1, sum to at most t r/(1 - r), which is within `bound` when t r <= bound (1 - r).
inline bool geometric_within(double t, double r, double bound) { return r < 1.0 && t * r <= bound * (1.0 - r); }

// For a ratio bound r = q (1 + rise) with rise >= 0 (and t, q, bound >= 0), t r rounds to at
// least t q and bound (1 - r) to at most bound: while t q > bound the test above fails, and
// the rise (a division) need not be computed.
inline bool may_stop(double t, double q, double bound) { return t * q <= bound; }

// An increment d taken at the double s that the walks hold for the shape s0 + k, carried to
// the exact shape s + eps to first order, d(s + eps) = d(s) (1 + eps ln up(s)), as grid_mixture
// carries it: the increment moves by about ln h (or ln bx) per unit of shape, which reaches
// hundreds next to x = 0.
template <class Family>
double at_exact_shape(const Family &fam, double d, double k, double s, double up) {
    double eps = 0.0;
    const double sum = kelvo::special::two_sum(fam.s0, k, &eps);
    eps += sum - s;  // exact: sum and s are roundings of s0 + k an ulp or so apart
    if (eps == 0.0) return d;
    const double corrected = d * (1.0 + eps * std::log(up));
    return std::isfinite(corrected) ? corrected : d;
}

// The increment of index k computed afresh at the walks' shape s, carried to the exact one
// (5e-14 of a chi-square P at x = 1.9e-53 otherwise).
template <class Family>
double increment_at(const Family &fam, double k, double s) {
    return at_exact_shape(fam, fam.increment(s), k, s, fam.up(s));
}

// The increment of index k at shape s from its neighbour d and their ratio; computed afresh
// where the recurrence cannot carry it: the ratio overflows next to x = 0, or d is below the
// least normal double (with few digits left, or none) while the increments grow. Carried up
// from a subnormal d the increments kept its few digits: 7.5e-5 of a chi-square P at x = 1.9e-53.
template <class Family>
double next_increment(const Family &fam, double d, double ratio, double s, double k) {
    const double next = d * ratio;
    if (std::isfinite(next) && (ratio <= 1.0 || d >= std::numeric_limits<double>::min())) return next;
    return increment_at(fam, k, s);
}

// The shape one index below j: s0 itself at j = 1, where (s0 + 1) - 1 would lose the bits of
// s0 below an ulp of 1 (all of them where s0 is below half an ulp, a shape the increments
// divide by), and the increment there moves by that error times ln h or ln bx: 1e-13 of a
// noncentral F at dfn = 1e-5, dfd = 1e-3.
template <class Family>
double shape_below(const Family &fam, double j) {
    return j == 1.0 ? fam.s0 : fam.s0 + j - 1.0;
}

struct Anchor {
    double j, w, p, q, d;  // index, Poisson weight, both central tails, increment d_j
};

// The chi-square anchor's increment carried from its rounded shape to the exact s0 + j by
// at_exact_shape, for the walks in which the central terms only grow by their
// increments (P to lower j, Q to higher j), and only where it is steep in the shape, |ln up|
// above 8 (x far below the shapes): 6.3e-14 of P at x = 3.5e-60 before. Elsewhere, and for the
// F terms (whose table rows it moved by an ulp either way), the walk stays at the anchor's
// rounded shape with the tails it starts from, whose roundings then largely cancel.
constexpr double kSteepBelow = 3.3546262790251185e-4;  // e^-8
constexpr double kSteepAbove = 2980.9579870417283;      // e^8
template <class Family>
double growing_increment(const Family &fam, const Anchor &at) {
    if constexpr (!Family::kCarriesAnchor) return at.d;
    const double s = fam.s0 + at.j;
    // Steep or not from the ratio's two parts, without a division for the usual case.
    const Fraction up = fam.up_fraction(s);
    if (!(up.num < kSteepBelow * up.den || up.num > kSteepAbove * up.den)) return at.d;
    return at_exact_shape(fam, at.d, at.j, s, up.ratio());
}

// Rounding in the shrinking walks. A central term carried k steps by subtraction from its
// last direct value c0 is off by at most about 2 k eps c0 (each carried increment and each
// difference adds eps times a quantity below c0). It is recomputed once it has fallen 4-fold
// from c0 while c0 times the Poisson mass ahead exceeds a quarter of the sum, unless the
// terms from here on cannot carry more than eps/4 of the sum in error even if none is
// recomputed again: with weights w q^n (q < 1 shrinking further out), that error is below
//   2 eps c0 sum_n w q^n (k + 1 + n) = 2 eps c0 w ((k + 1)(1 - q) + q)/(1 - q)^2.
// The sum only grows, so once that holds it holds to the end of the walk.
// The Poisson mass beyond a weight w whose successors fall by the ratio q: w q/(1 - q), or all
// of it, 1.
inline double mass_beyond(double w, double q) { return q < 1.0 ? std::min(1.0, w * q / (1.0 - q)) : 1.0; }

// Whether direct times mass_beyond(w, q) exceeds a limit, along one shrinking walk. There q
// only falls, so 1 - q only grows: w q times the reciprocal of the last 1 - q divided out,
// enlarged by 8 eps (more than the three roundings between can take back), bounds the
// rounded w q/(1 - q) from above while w q is a normal number, and settles most comparisons
// without a division. Before the first division the bound is 1, which mass_beyond never
// exceeds.
class MassAhead {
public:
    bool exceeds(double direct, double w, double q, double limit) {
        const double wq = w * q;
        if (q < 1.0 && wq >= kSmallestNormal && !(direct * std::min(1.0, wq * inverse_rest_) > limit)) return false;
        if (q < 1.0) inverse_rest_ = kRoundUp / (1.0 - q);
        return direct * mass_beyond(w, q) > limit;
    }

private:
    static constexpr double kSmallestNormal = std::numeric_limits<double>::min();
    static constexpr double kRoundUp = 1.0 + 8.0 * std::numeric_limits<double>::epsilon();
    double inverse_rest_ = kInf;
};

inline bool recompute(double c, double direct, double w, double q, MassAhead &ahead, double k, double sum) {
    if (!(c < 0.25 * direct && ahead.exceeds(direct, w, q, 0.25 * sum))) return false;
    if (!(q < 1.0)) return true;
    const double r = 1.0 - q;
    return 8.0 * direct * w * (k * r + q) > r * r * sum;
}

// sum_j w_j P_j from the anchor outward; false when a walk reaches the term cap.
template <class Family>
bool lower_sum(const Family fam, double lambda, const Anchor at, double &result) {
    const double inv_lambda = 1.0 / lambda;
    double sum = at.w * at.p;
    // Towards lower j: P grows by the increments.
    double c = at.p, d = growing_increment(fam, at), w = at.w;
    for (double j = at.j; j > 0.0;) {
        const double below = shape_below(fam, j);
        const Fraction up = fam.up_fraction(below);
        double down = 0.0, fall = 0.0;
        divide_pair(up.den, up.num, j, lambda, down, fall);
        d = next_increment(fam, d, down, below, j - 1.0);
        c += d;
        w *= fall;
        j -= 1.0;
        const double t = w * c;
        sum += t;
        if (j == 0.0) break;
        // Mass beyond: the weights' geometric bound q (central terms at most 1), or the
        // terms' own, q (1 + rise).
        const double q = j * inv_lambda;
        const double bound = kMassLeftOut * sum;
        if (geometric_within(w, q, bound)) break;
        if (may_stop(t, q, bound) && geometric_within(t, q * (1.0 + fam.lower_rise(fam.s0 + j)), bound)) break;
        if (walk_failed(at.j - j, sum)) return false;
    }
    // Towards higher j: P shrinks; recomputed directly where the carried rounding could
    // matter (see recompute).
    c = at.p, d = at.d, w = at.w;
    double direct = at.p, since = 0.0;
    MassAhead ahead;
    double q = lambda / (at.j + 1.0);
    double up = fam.up(fam.s0 + at.j);
    for (double j = at.j;;) {
        c = std::max(c - d, 0.0);
        d = next_increment(fam, d, up, fam.s0 + j + 1.0, j + 1.0);
        w *= q;
        j += 1.0;
        since += 1.0;
        const Fraction next_up = fam.up_fraction(fam.s0 + j);
        divide_pair(lambda, j + 1.0, next_up.num, next_up.den, q, up);
        if (c < 0.25 * direct) {
            if (recompute(c, direct, w, q, ahead, since + 1.0, sum)) {
                double other;
                fam.tails(fam.s0 + j, c, other);
                direct = c;
                since = 0.0;
            }
        }
        const double t = w * c;
        sum += t;
        // Left out: c times the weights' mass beyond (above), or the terms' geometric rest.
        const double bound = kMassLeftOut * sum;
        if (c <= bound || geometric_within(c * w, q, bound)) break;
        if (geometric_within(t, q * fam.lower_fall_given(up), bound)) break;
        if (walk_failed(j - at.j, sum)) return false;
    }
    result = sum;
    return true;
}

// sum_j w_j Q_j from the anchor outward, the mirror image of lower_sum.
template <class Family>
bool upper_sum(const Family fam, double lambda, const Anchor at, double &result) {
    const double inv_lambda = 1.0 / lambda;
    double sum = at.w * at.q;
    // Towards higher j: Q grows by the increments.
    double c = at.q, d = growing_increment(fam, at), w = at.w;
    double q = lambda / (at.j + 1.0);
    for (double j = at.j;;) {
        const double next_j = j + 1.0;
        const Fraction up = fam.up_fraction(fam.s0 + j);
        double rise = 0.0, next_q = 0.0;
        divide_pair(up.num, up.den, lambda, next_j + 1.0, rise, next_q);
        c += d;
        d = next_increment(fam, d, rise, fam.s0 + j + 1.0, j + 1.0);
        w *= q;
        j = next_j;
        const double t = w * c;
        sum += t;
        q = next_q;
        const double bound = kMassLeftOut * sum;
        if (geometric_within(w, q, bound)) break;
        if (may_stop(t, q, bound) && geometric_within(t, q * (1.0 + fam.upper_rise(fam.s0 + j)), bound)) break;
        if (walk_failed(j - at.j, sum)) return false;
    }
    // Towards lower j: Q shrinks.
    c = at.q, d = at.d, w = at.w;
    double direct = at.q, since = 0.0;
    MassAhead ahead;
    for (double j = at.j; j > 0.0;) {
        const double below = shape_below(fam, j);
        const Fraction up = fam.up_fraction(below);
        double down = 0.0, fall = 0.0;
        divide_pair(up.den, up.num, j, lambda, down, fall);
        d = next_increment(fam, d, down, below, j - 1.0);
        c = std::max(c - d, 0.0);
        w *= fall;
        j -= 1.0;
        since += 1.0;
        const double q = j * inv_lambda;
        if (c < 0.25 * direct && j != 0.0) {
            if (recompute(c, direct, w, q, ahead, since + 1.0, sum)) {
                double other;
                fam.tails(fam.s0 + j, other, c);
                direct = c;
                since = 0.0;
            }
        }
        const double t = w * c;
        sum += t;
        if (j == 0.0) break;
        const double bound = kMassLeftOut * sum;
        if (c <= bound || geometric_within(c * w, q, bound)) break;
        if (geometric_within(t, q * fam.upper_fall(fam.s0 + j), bound)) break;
        if (walk_failed(at.j - j, sum)) return false;
    }
    result = sum;
    return true;
}

// A single evaluation has nothing to reuse: every value computed where it is needed.
struct NoMemo {
    template <class Compute>
    double weight(double, double, Compute &&compute) {
        return compute();
    }
    template <class Compute>
    SumMemo::Central central(const SumMemo::FamilyKey &, double, Compute &&compute) {
        return compute();
    }
};

template <class Family, class Memo>
Anchor anchor_at(const Family &fam, double lambda, double j, Memo &memo) {
    const double w = memo.weight(lambda, j, [&] { return poisson_weight(j, lambda); });
    const SumMemo::Central central = memo.central(fam.key(), j, [&] {
        SumMemo::Central c{0.0, 0.0, fam.increment(fam.s0 + j)};
        fam.tails(fam.s0 + j, c.p, c.q);
        return c;
    });
    return {j, w, central.p, central.q, central.d};
}

// The mixture summed term by term: each tail from its anchor, the Poisson mode, or the
// saddle point when that lies more than 2 sqrt(lambda) + 2 away (on the side of the tail
// whose terms it maximizes).
template <class Family, class Memo>
bool exact_mixture(const Family &fam, double lambda, double &p, double &q, Memo &memo) {
    const double mode = std::trunc(lambda);
    const double root_lambda = std::sqrt(lambda);
    const double reach = 40.0 * root_lambda + 800.0;
    const double saddle = std::min(std::trunc(fam.saddle(lambda)), mode + reach);
    const bool far = std::fabs(saddle - mode) > 2.0 * root_lambda + 2.0;
    const double j_lower = far && saddle < mode ? saddle : mode;
    const double j_upper = far && saddle > mode ? saddle : mode;
    // The tail whose central term at the mode is the smaller is summed first; when it is at
    // most 1/2, the other is 1 minus it, to within half an ulp and the first one's relative
    // error (scaled by first/other <= 1).
    const Anchor at_mode = anchor_at(fam, lambda, mode, memo);
    const auto lower = [&] { return j_lower == mode ? at_mode : anchor_at(fam, lambda, j_lower, memo); };
    const auto upper = [&] { return j_upper == mode ? at_mode : anchor_at(fam, lambda, j_upper, memo); };
    if (at_mode.p <= at_mode.q) {
        if (!lower_sum(fam, lambda, lower(), p)) return false;
        if (p <= kComplementable) return q = 1.0 - p, true;
        return upper_sum(fam, lambda, upper(), q);
    }
    if (!upper_sum(fam, lambda, upper(), q)) return false;
    if (q <= kComplementable) return p = 1.0 - q, true;
    return lower_sum(fam, lambda, lower(), p);
}

// The mixture for lambda above 1e6, summed over a grid in j of step about sqrt(lambda)/4 from
// the Poisson mode outward, each way until both tails' terms have passed their largest and
// fallen below 1e-18 of their sums; normalized by the grid sum of the weights.
//
// The grid is exact: its points are multiples of the spacing of the doubles near 2 lambda, so
// that rounding does not jitter it. The shape s0 + j of a point rounds (beyond 2^52 / the
// fractional bits of s0 it cannot be held at all); the central tails are taken at the rounded
// shape S and carried to the exact one S + eps (eps by the two-sum) by their derivative in
// the shape: the lower tail falls by the increment, dP/ds = -d(s) to first order, and d
// itself changes by the factor up(s) per unit, so P(S + eps) = P(S) - eps d (1 + eps/2 ln up).
template <class Family>
bool grid_mixture(const Family &fam, double lambda, double &p, double &q) {
    const double unit = std::nextafter(2.0 * lambda, kInf) - 2.0 * lambda;
    const double step = std::max(unit, std::round(0.25 * std::sqrt(lambda) / unit) * unit);
    const double reach = 40.0 * std::sqrt(lambda);
    const double start = std::round(lambda / unit) * unit;
    double sp = 0.0, sq = 0.0, sw = 0.0;
    for (double dir : {1.0, -1.0}) {
        double last_p = 0.0, last_q = 0.0;
        for (long n = dir > 0 ? 0 : 1;; ++n) {
            if (n > 4 * 40 * 2 + 40) return false;
            const double j = start + dir * step * static_cast<double>(n);
            if (j < 0.0) break;
            // e^-lambda lambda^j / j! as rcomp(j, lambda)/j: beyond 2^53 j + 1 would round to j.
            double a = j, x = lambda;
            const double w = rcomp_(&a, &x) / j;
            double eps = 0.0;
            const double shape = kelvo::special::two_sum(fam.s0, j, &eps);
            double pj = 0.0, qj = 0.0;
            fam.tails(shape, pj, qj);
            if (eps != 0.0) {
                const double shift = eps * fam.increment(shape) * (1.0 + 0.5 * eps * std::log(fam.up(shape)));
                pj -= shift;
                qj += shift;
            }
            const double tp = w * pj, tq = w * qj;
            sp += tp;
            sq += tq;
            sw += w;
            const bool p_done = tp <= last_p && tp <= 1e-18 * sp;
            const bool q_done = tq <= last_q && tq <= 1e-18 * sq;
            if ((p_done && q_done) || std::fabs(j - lambda) > reach) break;
            last_p = tp;
            last_q = tq;
        }
    }
    if (!(sw > 0.0)) return false;
    p = sp / sw;
    q = sq / sw;
    return true;
}

// Tails below half the smallest subnormal are 0 in double (and the other tail 1); a Chernoff
// bound decides them before any walk, which would otherwise run through thousands of
// underflowing terms. For the noncentral chi-square X with n degrees of freedom and
// noncentrality delta, E e^(tX) = (1 - 2t)^(-n/2) e^(delta t/(1 - 2t)), so
//   P(X <= x) <= e^(t x) E e^(-tX)  (t > 0)  and  P(X > x) <= e^(-t x) E e^(tX)  (0 < t < 1/2).
// With u = 1/(1 + 2t) in the first and u = 1/(1 - 2t) in the second both logarithms are
//   L(u) = -x (u - 1)/(2u) + (n/2) ln u + delta (u - 1)/2,
// minimal at the root of delta u^2 + n u - x = 0; u < 1 bounds the lower tail, u > 1 the
// upper. Any u on the right side gives a valid bound, so only L's own rounding (a few eps
// of its terms' magnitudes) is allowed for.
constexpr double kLogHalfSubnormal = -745.2;  // ln(2^-1075) = -745.13

// -1: the lower tail is 0; 1: the upper tail is 0; 0: not decided.
int chi_square_tail_vanishes(double x, double n, double delta) {
    const double mean = n + delta;
    // Tails within 8 standard deviations of the mean are far from underflowing.
    if ((x - mean) * (x - mean) <= 64.0 * (2.0 * n + 4.0 * delta)) return 0;
    const double root = std::sqrt(n * n + 4.0 * delta * x);
    const double u = 2.0 * x / (n + root);
    double a, b, c;
    if (u == 0.0 && x > 0.0) {
        // u below the least subnormal (x tiny against n): L at the root itself, with
        // x/(2u) = (n + root)/4 and ln u taken as a difference of logarithms.
        a = 0.25 * (n + root) - 0.5 * x;
        b = 0.5 * n * (std::log(2.0 * x) - std::log(n + root));
        c = -0.5 * delta;
    } else {
        if (!(u > 0.0) || !std::isfinite(u) || u == 1.0) return 0;
        a = -x * (u - 1.0) / (2.0 * u), b = 0.5 * n * std::log(u), c = 0.5 * delta * (u - 1.0);
    }
    const double log_bound = a + b + c;
    const double slack = 1e-14 * (std::fabs(a) + std::fabs(b) + std::fabs(c));
    if (!(log_bound + slack < kLogHalfSubnormal)) return 0;
    return u < 1.0 ? -1 : 1;
}

template <class Family, class Memo>
void mixture(const Family &fam, double lambda, double *cum, double *ccum, Memo &memo) {
    double p = 0.0, q = 0.0;
    const bool done =
        lambda <= kLargestExactLambda ? exact_mixture(fam, lambda, p, q, memo) : grid_mixture(fam, lambda, p, q);
    if (!done || std::isnan(p) || std::isnan(q)) {
        *cum = *ccum = kNaN;
        return;
    }
    *cum = std::min(p, 1.0);
    *ccum = std::min(q, 1.0);
}

template <class Memo>
int chi_square_mixture(double *x, double *df, double *pnonc, double *cum, double *ccum, Memo &memo) {
    if (*x <= 0.0) {
        *cum = 0.0;
        *ccum = 1.0;
        return 0;
    }
    // The limits: an infinite x leaves nothing above it; infinite degrees of freedom or
    // noncentrality move all the mass beyond every finite x.
    if (std::isinf(*x) || std::isinf(*df) || std::isinf(*pnonc)) {
        const bool all_below = std::isinf(*x);
        *cum = all_below ? 1.0 : 0.0;
        *ccum = all_below ? 0.0 : 1.0;
        return 0;
    }
    // Beyond lambda = 1e30 the Poisson weights are out of rcomp_'s reach, and beyond df = 1e30
    // the central ratios; the law is then normal to within its skewness, below 3e-15.
    if (*pnonc > 2e30 || *df > 1e30) {
        const double distance = (*x - *df) - *pnonc;
        // Beyond |z| = 40 both tails are 0 and 1 in double.
        double z = std::isinf(distance) ? distance : distance / (2.0 * std::sqrt(*df * 0.5 + *pnonc));
        z = std::clamp(z, -40.0, 40.0);
        return cumnor_(&z, cum, ccum);
    }
    if (*pnonc <= 1e-10) return cumchi_(x, df, cum, ccum);
    // x below twice the smallest double: every central lower tail is 0.
    if (*x * 0.5 == 0.0) {
        *cum = 0.0;
        *ccum = 1.0;
        return 0;
    }
    if (const int side = chi_square_tail_vanishes(*x, *df, *pnonc); side != 0) {
        *cum = side < 0 ? 0.0 : 1.0;
        *ccum = side < 0 ? 1.0 : 0.0;
        return 0;
    }
    const ChiSquareFamily fam{*x * 0.5, *df * 0.5, 2.0 / *x};
    mixture(fam, *pnonc * 0.5, cum, ccum, memo);
    return 0;
}

// The central F tails at dfn_j degrees of freedom in the numerator, dfd in the denominator,
// with the numerator's dfn_j f_j equal to the mixture's dfn f (which may overflow): the
// central tails of the mixture's term j = (dfn_j - dfn)/2, from cumf_, which forms them from
// the factors of bx and by where one of them underflows.
void central_f_term(double f, double dfn, double dfd, double dfn_j, double &p, double &q) {
    // f dfn cannot overflow where dfn < 1; dfn/dfn_j is a normal number where dfn >= 1.
    double f_j = dfn < 1.0 ? (f * dfn) / dfn_j : f * (dfn / dfn_j);
    cumf_(&f_j, &dfn_j, &dfd, &p, &q);
}

// The central F terms where 1 - bx = by is below the least normal double, or dfn f
// overflows: bx is 1 in double, and every term's tails come from central_f_term. In shape
// s = dfn/2 + j, Q = I_by(e, s) = by^e Gamma(s + e)/(Gamma(1 + e) Gamma(s)) to far below
// rounding, so Q grows by (s + e)/s per unit of s and P falls as slowly. Up to lambda = 1e6
// underflowed_complement_sum walks its terms; beyond, grid_mixture, whose shift from a rounded
// shape S to S + eps, eps dP/ds = eps e Q/S, is below 2^-52 e Q here: nothing (increment 0).
struct UnderflowedComplementFamily {
    double f, dfn, dfd;
    double s0;
    void tails(double s, double &p, double &q) const { central_f_term(f, dfn, dfd, 2.0 * s, p, q); }
    double increment(double) const { return 0.0; }
    double up(double) const { return 1.0; }
};

// The mixture over UnderflowedComplementFamily's terms for lambda up to 1e6, every index from
// the Poisson mode outward. Left out, as in the sums above, is bounded by the weights' mass
// beyond times the largest central term it can meet: going up, P only falls and Q grows by at
// most (s + e)/s, taken twice over; going down, Q only falls and P is at most P_0.
bool underflowed_complement_sum(const UnderflowedComplementFamily &fam, double e, double lambda, double &p,
                                double &q) {
    const double mode = std::trunc(lambda);
    double p0 = 0.0, q0 = 0.0;
    fam.tails(fam.s0, p0, q0);
    auto term = [&](double j, double &pj, double &qj) {
        if (j == 0.0) {
            pj = p0, qj = q0;
        } else {
            central_f_term(fam.f, fam.dfn, fam.dfd, fam.dfn + 2.0 * j, pj, qj);
        }
    };
    double sp = 0.0, sq = 0.0;
    const double w_mode = poisson_weight(mode, lambda);
    double w = w_mode;
    for (double j = mode;; j += 1.0) {
        double pj, qj;
        term(j, pj, qj);
        sp += w * pj;
        sq += w * qj;
        const double ratio = lambda / (j + 1.0);
        const double q_rise = ratio * (1.0 + 2.0 * e / (fam.s0 + j + 1.0));
        const bool p_done = geometric_within(w * pj, ratio, kMassLeftOut * sp);
        const bool q_done = geometric_within(w * qj, q_rise, kMassLeftOut * sq);
        w *= ratio;
        if ((p_done && q_done) || w == 0.0) break;
        if (walk_failed(j - mode, sp + sq)) return false;
    }
    w = w_mode;
    for (double j = mode; j > 0.0;) {
        w *= j / lambda;
        j -= 1.0;
        double pj, qj;
        term(j, pj, qj);
        sp += w * pj;
        sq += w * qj;
        const double ratio = j / lambda;
        const bool p_done = geometric_within(w * p0, ratio, kMassLeftOut * sp);
        const bool q_done = geometric_within(w * qj, ratio, kMassLeftOut * sq);
        if ((p_done && q_done) || w == 0.0) break;
        if (walk_failed(mode - j, sp + sq)) return false;
    }
    p = sp;
    q = sq;
    return true;
}

// Below this beta variable bx, or this denominator shape dfd/2, the F mixture is taken by its
// first term where the sum fails (see f_mixture).
constexpr double kTinyRatioVariable = 1e-290;
constexpr double kTinyDenominatorShape = 1e-300;

template <class Memo>
int f_mixture(double *f, double *dfn, double *dfd, double *pnonc, double *cum, double *ccum, Memo &memo) {
    if (*f <= 0.0) {
        *cum = 0.0;
        *ccum = 1.0;
        return 0;
    }
    auto set = [&](bool all_below) {
        *cum = all_below ? 1.0 : 0.0;
        *ccum = all_below ? 0.0 : 1.0;
    };
    // The mixture as its first term, of central tails p and q, where the later ones vanish.
    auto first_term_only = [&](double p, double q) {
        const double first_weight = std::exp(-*pnonc * 0.5);
        *cum = first_weight * p;
        *ccum = -std::expm1(-*pnonc * 0.5) + first_weight * q;
    };
    // The limits: an infinite f leaves nothing above it and an infinite noncentrality puts
    // all the mass beyond every finite f. With dfn above 1e30 the numerator chi-square over
    // dfn is 1 + pnonc/dfn to within sqrt(2/dfn) < 1.5e-15 relative, so F is that times
    // dfd/chi2(dfd) (the point 1 + pnonc/dfn when dfd is above 1e30 too); with dfd above 1e30
    // the denominator is 1 as closely and F is the noncentral chi-square over dfn.
    constexpr double kLimitDf = 1e30;
    if (std::isinf(*f)) return set(true), 0;
    if (std::isinf(*pnonc)) return set(false), 0;
    // dfn -> 0 leaves F finite only where the numerator chi-square is 0, its Poisson term
    // j = 0, whose central F then has all its mass at 0: P is that term's weight at every f.
    if (*dfn == 0.0) {
        *cum = std::exp(-0.5 * *pnonc);
        *ccum = -std::expm1(-0.5 * *pnonc);
        return 0;
    }
    if (*dfn > kLimitDf) {
        const double numerator = 1.0 + *pnonc / *dfn;
        if (*dfd > kLimitDf) return set(*f >= numerator), 0;
        double x = *dfd * numerator / *f;
        if (std::isinf(x)) return set(false), 0;
        return cumchi_(&x, dfd, ccum, cum);
    }
    if (*dfd > kLimitDf) {
        double x = *f * *dfn;
        return chi_square_mixture(&x, dfn, pnonc, cum, ccum, memo);
    }
    if (*pnonc < 1e-10) return cumf_(f, dfn, dfd, cum, ccum);

    const double u = *dfn * *f;
    const double v = *dfd + u;
    double bx, by = *dfd / v;
    if (by > 0.5) {
        bx = u / v;
        by = 1.0 - bx;
    } else {
        bx = 1.0 - by;
    }
    // Beyond lambda = 1e30 the numerator chi-square over dfn is (dfn + pnonc)/dfn to within
    // a relative 1e-15: F is that over chi2(dfd)/dfd.
    if (*pnonc > 2e30) {
        double x = *dfd * ((*dfn + *pnonc) / *dfn) / *f;
        if (std::isinf(x)) return set(false), 0;
        return cumchi_(&x, dfd, ccum, cum);
    }
    // bx or by far into the subnormals (or dfn f beyond the largest double): the central
    // terms need the factors of the one that underflows, as cumf_ takes them. Their ratios are
    // not the limits 0 and 1 where the shape on that side is small (by^e = 0.9993 at by =
    // 1e-320 and e = 1e-6). Down to 2^-1032 by keeps 42 bits, and the terms' ln by is right to
    // within 2^-42 / 708 of a tail that small shape makes e (-ln by): below rounding.
    constexpr double kFewBitsLeft = 0x1p-1032;
    if (std::isinf(u) || by < kFewBitsLeft) {
        // A tiny e leaves every term's P small, P_j = e (-ln by - psi(s) - Euler's gamma) to
        // first order, and all of them matter.
        const UnderflowedComplementFamily fam{*f, *dfn, *dfd, *dfn * 0.5};
        const double lambda = *pnonc * 0.5;
        double p = 0.0, q = 0.0;
        const bool summed = lambda <= kLargestExactLambda ? underflowed_complement_sum(fam, *dfd * 0.5, lambda, p, q)
                                                          : grid_mixture(fam, lambda, p, q);
        // The smaller tail as summed, the other as its complement (the weights' sum is 1 only
        // to rounding).
        if (!summed) {
            *cum = *ccum = kNaN;
        } else if (q <= kComplementable) {
            *ccum = q;
            *cum = 1.0 - q;
        } else {
            *cum = std::min(p, kComplementable);
            *ccum = 1.0 - *cum;
        }
        return 0;
    }
    if (bx < kFewBitsLeft) {
        // The first term alone: each later one is smaller by about bx lambda (s0 + e)/(s0 + 1),
        // below 1e-247 for parameters up to 1e30. Its ratio is not 0 where s0 is small (0.5 at
        // f = 1e-300 and dfn = dfd = 1e-300).
        double p = 0.0, q = 0.0;
        cumf_(f, dfn, dfd, &p, &q);
        if (p == 0.0) return set(false), 0;
        return first_term_only(p, q), 0;
    }
    // The least dfn or dfd halves to 0, a shape the terms divide by: the least shape instead,
    // whose ratios differ from the limit at 0 by far less than an ulp.
    const double e = *dfd * 0.5 == 0.0 && *dfd > 0.0 ? std::numeric_limits<double>::denorm_min() : *dfd * 0.5;
    const double s0 = *dfn * 0.5 == 0.0 && *dfn > 0.0 ? std::numeric_limits<double>::denorm_min() : *dfn * 0.5;
    const FFamily fam{bx, by, e, s0, 1.0 / bx, (s0 + 1.0) / (s0 + e)};
    mixture(fam, *pnonc * 0.5, cum, ccum, memo);
    if (std::isnan(*cum) && (bx < kTinyRatioVariable || e < kTinyDenominatorShape)) {
        // Where the sum can fail, it is its first term: with bx below 1e-290 each term past the
        // first is smaller by about bx (s0 + e) lambda, below 1e-230 here; with e below
        // 1e-300 the terms past the first add up to less than about e/bx in all.
        double a = s0, b = e, x = bx, y = by, p = 0, q = 0;
        int ierr = 0;
        bratio_(&a, &b, &x, &y, &p, &q, &ierr);
        first_term_only(p, q);
    }
    return 0;
}

}  // namespace

namespace kelvo::cdf {

int noncentral_chi_square(double *x, double *df, double *pnonc, double *cum, double *ccum, SumMemo *memo) {
    NoMemo none;
    return memo ? chi_square_mixture(x, df, pnonc, cum, ccum, *memo)
                : chi_square_mixture(x, df, pnonc, cum, ccum, none);
}

int noncentral_f(double *f, double *dfn, double *dfd, double *pnonc, double *cum, double *ccum, SumMemo *memo) {
    NoMemo none;
    return memo ? f_mixture(f, dfn, dfd, pnonc, cum, ccum, *memo) : f_mixture(f, dfn, dfd, pnonc, cum, ccum, none);
}

}  // namespace kelvo::cdf

extern "C" {

// A negative or NaN degrees of freedom or noncentrality has no law: each kernel gives the
// failure value of the ratio it rests on (the gamma ratio's 2 in the lower tail, the beta
// ratio's two tails 0). Nor have both F degrees 0: the limit depends on how they approach it.
int cumchn_(double *x, double *df, double *pnonc, double *cum, double *ccum) {
    if (!(*df >= 0.0) || !(*pnonc >= 0.0)) {
        *cum = 2.0;
        *ccum = 0.0;
        return 0;
    }
    return kelvo::cdf::noncentral_chi_square(x, df, pnonc, cum, ccum, nullptr);
}

int cumfnc_(double *f, double *dfn, double *dfd, double *pnonc, double *cum, double *ccum) {
    if (!(*dfn >= 0.0) || !(*dfd >= 0.0) || !(*pnonc >= 0.0) || (*dfn == 0.0 && *dfd == 0.0)) {
        *cum = 0.0;
        *ccum = 0.0;
        return 0;
    }
    return kelvo::cdf::noncentral_f(f, dfn, dfd, pnonc, cum, ccum, nullptr);
}

}  // extern "C"
