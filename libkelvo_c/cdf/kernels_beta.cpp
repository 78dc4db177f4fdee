// Distribution functions that reduce to the regularized incomplete beta ratio I_x(a, b) and
// its complement (DiDonato and Morris, ACM TOMS 18, 1992): the beta, binomial, negative
// binomial, F and Student's t distributions. Counts are not rounded: the discrete
// distributions are evaluated through their continuous beta form at any real s. Each tail is
// taken from the ratio directly, never as 1 minus the other.
//
// At the ends of the double range, where the ratio itself cannot be formed, the kernels take
// the limits of the laws: infinite degrees of freedom (F with an infinite denominator is
// chi-square/dfn, t with infinite df the normal), shapes near the largest double (the gamma
// law or a point mass), and arguments whose beta variable underflows (the leading term of
// the ratio's power series).
#include <algorithm>
#include <cmath>

#include "kelvo/kelvo.h"
#include "beta_ratio_exact.h"
#include "kernel_calls.h"

namespace {

// A shape (degrees of freedom, count of trials) that is negative or NaN has no law: the kernel
// gives the beta ratio's argument-error result, both tails 0, before any branch can read it
// as a limit.
bool no_law(double shape) { return !(shape >= 0.0); }

int refuse(double *cum, double *ccum) {
    *cum = 0.0;
    *ccum = 0.0;
    return 0;
}

using kelvo::special::algdiv;
using kelvo::special::BetaShapeMemo;
using kelvo::special::betaln;
using kelvo::special::DoubleDouble;
using kelvo::special::gamln1;
using kelvo::special::kSmallestNormal;
using kelvo::special::two_product;
using kelvo::special::two_sum;

// The beta variable of the F and t distributions is a quotient x = n/d, and x and y = 1 - x
// go to the ratio with their rounding errors: n and d are formed exactly (two-product, two-sum),
// and for the quotient h already formed (by division, or as 1 minus the other quotient) the
// low part is (n - h d)/d, the residual n_hi - h d_hi exact by the fused multiply-add. A low
// part that is not finite (an operand overflowed) is dropped.
//
// The ratio moves by up to about a + b times the relative rounding of x (or of y, whichever
// is formed by division), that is by at most 16 x 1.1e-16 = 1.8e-15 below kExactShapeSum;
// there the low parts, which cost some 15% of the call at the small shapes, are left at zero
// (the ratio then runs exactly as bratio_).
constexpr double kExactShapeSum = 16.0;

struct BetaVariable {
    DoubleDouble x;
    DoubleDouble y;
};

double quotient_low(double h, DoubleDouble n, DoubleDouble d) {
    const double lo = ((std::fma(-h, d.hi, n.hi) + n.lo) - h * d.lo) / d.hi;
    return std::isfinite(lo) ? lo : 0.0;
}

// x = dfd/(dfd + dfn f), y = dfn f/(dfd + dfn f), at the doubles bx and by cumf_ formed.
BetaVariable f_beta_variable(double f, double dfn, double dfd, double bx, double by) {
    if (!(0.5 * (dfn + dfd) >= kExactShapeSum)) return {{bx, 0.0}, {by, 0.0}};
    double u_lo;
    const double u = two_product(dfn, f, &u_lo);
    double v_err;
    const double v = two_sum(dfd, u, &v_err);
    const DoubleDouble den = {v, v_err + u_lo};
    return {{bx, quotient_low(bx, {dfd, 0.0}, den)}, {by, quotient_low(by, {u, u_lo}, den)}};
}

// x = df/(df + t^2), y = t^2/(df + t^2), at the doubles bx and by cumt_ formed.
BetaVariable t_beta_variable(double t, double df, double bx, double by) {
    if (!(0.5 * (df + 1.0) >= kExactShapeSum)) return {{bx, 0.0}, {by, 0.0}};
    double tt_lo;
    const double tt = two_product(t, t, &tt_lo);
    double v_err;
    const double v = two_sum(df, tt, &v_err);
    const DoubleDouble den = {v, v_err + tt_lo};
    return {{bx, quotient_low(bx, {df, 0.0}, den)}, {by, quotient_low(by, {tt, tt_lo}, den)}};
}

// The limits are rare paths, marked [[gnu::cold]] to keep them apart from the ordinary path's
// code (measured: without it the beta kernels' benchmarks ran 6 to 13% slower).

// Above this smaller shape the beta law's relative spread sqrt(b/(a (a + b + 1))) is below
// 1e-17: a point mass at a/(a + b) to double precision, at every double but the one nearest
// the mass, if even that.
constexpr double kPointMassShape = 1e34;

// I_x(a, b) and its complement where the ratio fails (NaN) with one shape near the largest
// double and the other below kPointMassShape, more than 1e273 times smaller: the gamma law of
// the smaller shape scaled by the larger, whose error is of the order of their ratio.
[[gnu::cold]] void gamma_law_tails(double a, double b, double x, double y, double *cum, double *ccum) {
    if (a <= b) {
        double scaled = b * x;
        cumgam_(&scaled, &a, cum, ccum);
    } else {
        double scaled = a * y;
        cumgam_(&scaled, &b, ccum, cum);
    }
}

// I_x(a, b) and its complement, 0 < x < 1, at the variable x = x.hi + x.lo (y likewise): the
// ratio, or the limits of the law for shapes near the largest double. The variable comes as its
// two pairs, which travel in registers: a BetaVariable by value goes through memory, stored in
// halves and loaded whole, a load the processor cannot forward from the stores (measured: 2% of
// a binomial P).
void beta_ratio(double a, double b, DoubleDouble vx, DoubleDouble vy, double *lower, double *upper,
                BetaShapeMemo *memo = nullptr) {
    double x = vx.hi, y = vy.hi;
    if (std::min(a, b) > kPointMassShape) {
        kelvo::special::point_mass_ratio(a, b, x, y, lower, upper);
        return;
    }
    int ierr = 0;
    kelvo::special::beta_ratio_exact(a, b, vx, vy, lower, upper, &ierr, memo);
    if (std::isnan(*lower) && !std::isnan(a + b + x + y)) gamma_law_tails(a, b, x, y, lower, upper);
}

// I_x(a, b) and its complement at the exact variable, with the limits of cumbet_ at x or y
// at most 0.
void cumulative_beta_at(BetaVariable v, double a, double b, double *w, double *w1, BetaShapeMemo *memo = nullptr) {
    if (v.x.hi <= 0.0) {
        *w = 0.0;
        *w1 = 1.0;
    } else if (v.y.hi <= 0.0) {
        *w = 1.0;
        *w1 = 0.0;
    } else {
        beta_ratio(a, b, v.x, v.y, w, w1, memo);
    }
}

// Below this s = q x the power series of I_x(p, q) is its leading term to double precision.
constexpr double kNegligible = 1e-17;
constexpr double kLn2 = 0.6931471805599453;

// ln(Gamma(p + q)/(Gamma(1 + p) Gamma(q))) = -ln(p B(p, q)) for 0 <= p <= 1, accurate
// relative to its own size as p goes to 0: q raised to 8 or more by the recurrence
// Gamma(q + p)/Gamma(q) = (q/(q + p)) Gamma(q + 1 + p)/Gamma(q + 1), then algdiv_ and gamln1_,
// which are built for a small first argument. Below p = 1e-10 ln(Gamma(q + p)/Gamma(q)) is
// p psi(q) to a relative 1e-10/q (algdiv_ loses digits there once p/q underflows).
[[gnu::cold]] double log_inverse_p_beta(double p, double q) {
    double sum = 0.0;
    // At most 8 steps for q > 0; a negative q of a direct call, which 1 no longer moves, must
    // not hold the loop.
    for (int step = 0; q < 8.0 && step < 8; ++step, q += 1.0) sum -= std::log1p(p / q);
    const double log_ratio = p < 1e-10 ? p * psi1_(&q) : -algdiv(p, q);
    return sum + log_ratio - gamln1(p);
}

// (n1 n2/(d1 d2))^p and its logarithm for positive finite factors whose quotient may lie
// outside the double range: the mantissas' quotient to the power p times 2^(p e) for the
// binary exponent e, with p e split exactly (two-product by fma) so that its rounding does
// not reach the exponential.
struct Power {
    double value, log_base;
};
[[gnu::cold]] Power power_of_quotient(double n1, double n2, double d1, double d2, double p) {
    int e1, e2, e3, e4;
    const double m = (std::frexp(n1, &e1) * std::frexp(n2, &e2)) / (std::frexp(d1, &e3) * std::frexp(d2, &e4));
    const double e = e1 + e2 - e3 - e4;
    const double hi = p * e, lo = std::fma(p, e, -hi);
    return {std::pow(m, p) * std::exp2(hi) * (1.0 + lo * kLn2), std::log(m) + e * kLn2};
}

// I_x(p, q) and its complement for a beta variable x = n1 n2/(d1 d2) below the smallest
// normal double, which bratio_ cannot be given; s = q x. The power series (DiDonato and
// Morris 1992) is I_x(p, q) = x^p/(p B(p, q)) (1 + O(q x)) = P(p, s) G (1 + O(x)) with
// G = Gamma(p + q)/(Gamma(q) q^p) = 1 + O(p^2/q). Where q x is not negligible (q is then
// above 4e290), or G is 1 to double precision and s a normal double, it is the gamma law of
// shape p at s; otherwise the series' leading term, and the complement of a lower tail near
// 1 (p small) is -expm1 of its logarithm.
[[gnu::cold]] void underflowed_ratio(double p, double q, double n1, double n2, double d1, double d2, double s,
                                     double *lower, double *upper) {
    if (s > kNegligible || (s >= kSmallestNormal && q * kNegligible > std::max(1.0, p * p))) {
        cumgam_(&s, &p, lower, upper);
        return;
    }
    const Power power = power_of_quotient(n1, n2, d1, d2, std::min(p, 1.0));
    if (p > 1.0) {  // below the smallest normal double unless p is close to 1
        *lower = std::exp(p * power.log_base - std::log(p) - betaln(p, q));
        *upper = 0.5 + (0.5 - *lower);
        return;
    }
    const double log_c = log_inverse_p_beta(p, q);
    *lower = power.value * std::exp(log_c);
    *upper = *lower > 0.5 ? -std::expm1(p * power.log_base + log_c) : 0.5 + (0.5 - *lower);
}

// 1 - I_x(p, q), q = twice_q/2, for a shape p = twice_p/2 too small to be a double (half the smallest
// subnormal), given -ln x: p (-ln x - psi(q) - Euler's gamma), the first term in p of
// I_(1-x)(q, p) = p int_x^1 (1 - t)^(q - 1)/t dt (DiDonato and Morris's small-shape series),
// exact to rounding at such a p wherever x is small; halved last so that it stays a double.
// For q below 1e-8, -psi(q) - gamma = 1/q + O(q), and the term p/q becomes p/(p + q), the
// limit for both shapes small.
[[gnu::cold]] double vanishing_shape_complement(double twice_p, double twice_q, double minus_log_x) {
    constexpr double kEulerGamma = 0.5772156649015329;
    if (twice_q < 2e-8) return twice_p / (twice_p + twice_q) + twice_p * minus_log_x * 0.5;
    double q = twice_q * 0.5;
    return twice_p * (minus_log_x - psi1_(&q) - kEulerGamma) * 0.5;
}

// F at an infinite f or degrees of freedom. dfd infinite: chi-square(dfn)/dfn, the gamma law
// of shape dfn/2 at dfn f/2; dfn infinite: dfd/chi-square(dfd), P = Q(dfd/2, dfd/(2 f));
// both: the point mass at 1 (at f = 1 the limit 1/2 of either tail); f infinite: P = 1.
[[gnu::cold]] void infinite_argument_tails(double f, double dfn, double dfd, double *cum, double *ccum) {
    if (std::isinf(f)) {
        *cum = 1.0;
        *ccum = 0.0;
    } else if (std::isinf(dfn) && std::isinf(dfd)) {
        *cum = f > 1.0 ? 1.0 : f < 1.0 ? 0.0 : 0.5;
        *ccum = 1.0 - *cum;
    } else if (std::isinf(dfd)) {
        double shape = dfn * 0.5, x = shape * f;
        cumgam_(&x, &shape, cum, ccum);
    } else {
        double shape = dfd * 0.5, x = shape / f;
        cumgam_(&x, &shape, ccum, cum);
    }
}

}  // namespace

extern "C" {

int cumbet_(double *x, double *y, double *a, double *b, double *cum, double *ccum) {
    if (no_law(*a) || no_law(*b)) return refuse(cum, ccum);
    cumulative_beta_at(BetaVariable{{*x, 0.0}, {*y, 0.0}}, *a, *b, cum, ccum);
    return 0;
}

// P(at most s successes in xn trials) = 1 - I_pr(s + 1, xn - s).
int cumbin_(double *s, double *xn, double *pr, double *ompr, double *cum, double *ccum) {
    if (no_law(*xn) || std::isnan(*s)) return refuse(cum, ccum);
    if (*s < *xn) {
        cumulative_beta_at(BetaVariable{{*pr, 0.0}, {*ompr, 0.0}}, *s + 1.0, *xn - *s, ccum, cum);
    } else {
        *cum = 1.0;
        *ccum = 0.0;
    }
    return 0;
}

// P(at most s failures before the xn-th success) = I_pr(xn, s + 1).
int cumnbn_(double *s, double *xn, double *pr, double *ompr, double *cum, double *ccum) {
    if (no_law(*xn) || std::isnan(*s)) return refuse(cum, ccum);
    cumulative_beta_at(BetaVariable{{*pr, 0.0}, {*ompr, 0.0}}, *xn, *s + 1.0, cum, ccum);
    return 0;
}

int cumf_(double *f, double *dfn, double *dfd, double *cum, double *ccum) {
    return kelvo::cdf::f_tails(f, dfn, dfd, cum, ccum, nullptr);
}

int cumt_(double *t, double *df, double *cum, double *ccum) { return kelvo::cdf::t_tails(t, df, cum, ccum, nullptr); }

}  // extern "C"

// The F distribution's upper tail is I_bx(dfd/2, dfn/2) at bx = dfd/(dfd + dfn f); whichever
// of bx and 1 - bx is at most 1/2 is computed by division, the other as its complement.
int kelvo::cdf::f_tails(double *f, double *dfn, double *dfd, double *cum, double *ccum, BetaShapeMemo *memo) {
    // Zero degrees of freedom too: the variable's quotients are 0/0 there.
    if (no_law(*dfn) || no_law(*dfd) || *dfn == 0.0 || *dfd == 0.0) return refuse(cum, ccum);
    if (*f <= 0.0) {
        *cum = 0.0;
        *ccum = 1.0;
        return 0;
    }
    if (std::isinf(*dfn) || std::isinf(*dfd) || std::isinf(*f)) {
        infinite_argument_tails(*f, *dfn, *dfd, cum, ccum);
        return 0;
    }
    double a = *dfd * 0.5, b = *dfn * 0.5;
    if (a == 0.0 && b == 0.0) {
        // Both halves of the smallest subnormal round to 0. As both shapes go to 0 the beta
        // law moves to the end points, I_x(a, b) -> b/(a + b).
        *ccum = *dfn / (*dfn + *dfd);
        *cum = *dfd / (*dfn + *dfd);
        return 0;
    }
    if (a == 0.0 || b == 0.0) {
        // One half rounds to 0: the tail on that shape's side to first order in the shape,
        // with -ln of its beta variable from the factors.
        const double log_ratio = std::log(*dfn) + std::log(*f) - std::log(*dfd);  // ln(dfn f/dfd)
        const double u = *dfn * *f;
        if (a == 0.0) {
            const double minus_log_bx = u / *dfd <= 1e15 ? std::log1p(u / *dfd) : log_ratio;
            *cum = vanishing_shape_complement(*dfd, *dfn, minus_log_bx);
            *ccum = 0.5 + (0.5 - *cum);
        } else {
            const double minus_log_by = u > 0.0 && *dfd / u <= 1e15 ? std::log1p(*dfd / u) : -log_ratio;
            *ccum = vanishing_shape_complement(*dfn, *dfd, minus_log_by);
            *cum = 0.5 + (0.5 - *ccum);
        }
        return 0;
    }
    if (std::min(a, b) > kPointMassShape) {
        // The point mass at 1, placed against f itself: bx rounds away the distance to it.
        *cum = *f > 1.0 ? 1.0 : *f < 1.0 ? 0.0 : 0.5;
        *ccum = 1.0 - *cum;
        return 0;
    }
    double u = *dfn * *f;
    double v = *dfd + u;
    double bx, by;
    if (std::isinf(v)) {
        // dfn f or the sum overflows: the same fractions with every term scaled by 2^-e.
        const int en = std::ilogb(*dfn), ef = std::ilogb(*f);
        u = std::scalbn(*dfn, -en) * std::scalbn(*f, -ef);
        const double d = std::scalbn(*dfd, -(en + ef));
        v = d + u;
        bx = d / v;
    } else {
        bx = *dfd / v;
    }
    if (bx > 0.5) {
        by = u / v;
        bx = 1.0 - by;
    } else {
        by = 1.0 - bx;
    }
    if (bx < kSmallestNormal) {
        underflowed_ratio(a, b, *dfd, 1.0, *dfn, *f, *dfd / (2.0 * *f), ccum, cum);
    } else if (by < kSmallestNormal) {
        underflowed_ratio(b, a, *dfn, *f, *dfd, 1.0, b * *f, cum, ccum);
    } else {
        const BetaVariable v = f_beta_variable(*f, *dfn, *dfd, bx, by);
        beta_ratio(a, b, v.x, v.y, ccum, cum, memo);
    }
    return 0;
}

// Student's t: P(|T| > |t|) = I_bx(df/2, 1/2) with bx = df/(df + t^2), split by the sign of t.
// Where t^2 overflows or bx underflows, the ratio comes from the factors df and |t| of bx.
int kelvo::cdf::t_tails(double *t, double *df, double *cum, double *ccum, BetaShapeMemo *memo) {
    if (no_law(*df) || *df == 0.0) return refuse(cum, ccum);
    if (std::isinf(*df)) return cumnor_(t, cum, ccum);
    double tt = *t * *t;
    double v = *df + tt;
    double bx = *df / v;
    double by = tt / v;
    double a = *df * 0.5, half = 0.5;
    double r = 0.0, rc = 0.0;
    if (std::isinf(*t)) {
        rc = 1.0;
    } else if (bx < kSmallestNormal) {
        const double size = std::fabs(*t);
        underflowed_ratio(a, half, *df, 1.0, size, size, 0.0, &r, &rc);
    } else {
        cumulative_beta_at(t_beta_variable(*t, *df, bx, by), a, half, &r, &rc, memo);
    }
    if (*t <= 0.0) {
        *cum = r * 0.5;
        *ccum = rc + r * 0.5;
    } else {
        *ccum = r * 0.5;
        *cum = rc + r * 0.5;
    }
    return 0;
}
