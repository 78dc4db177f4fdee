// Distribution functions that reduce to the regularized incomplete gamma ratio P(a, x) and
// its complement Q(a, x) (DiDonato and Morris, ACM TOMS 12, 1986): the gamma distribution of
// unit scale, chi-square, and the Poisson distribution, whose P(at most s) is the upper
// chi-square tail at 2 xlam with 2 (s + 1) degrees of freedom. Both tails come from the ratio
// itself; an invalid argument leaves the ratio's failure value 2 in the lower tail.

#include <cmath>

#include "kelvo/kelvo.h"
#include "special_support.h"

namespace {

using kelvo::special::gam1;
using kelvo::special::rlog1;

constexpr double kOneOverSqrtTwoPi = 0.3989422804014327;

// A negative or NaN shape has no law: the ratio's failure value 2 in the lower tail, 0 in the
// upper, before any branch can read the shape as a limit.
bool no_law(double shape) { return !(shape >= 0.0); }

int refuse(double *cum, double *ccum) {
    *cum = 2.0;
    *ccum = 0.0;
    return 0;
}

// Above a = 0.00328/eps^2 (6.65e28) the ratio's own expansion about x = a cannot resolve
// x/a - 1 (DiDonato and Morris's indeterminacy bound): it fails there or returns values
// that are off by up to half.
constexpr double kUnresolvedShape = 0.00328 / (2.220446049250313e-16 * 2.220446049250313e-16);

// P(a, x) and Q(a, x) for a shape above kUnresolvedShape. Temme's uniform expansion (N. M.
// Temme, "The asymptotic expansion of the incomplete gamma functions", SIAM J. Math. Anal. 10,
// 1979) gives Q = Phi(-w) - phi(w) (1/3 - eta/12 + ...)/sqrt(a) with w = eta sqrt(a),
// eta = sign(x - a) sqrt(2 (d - ln(1 + d))) and d = (x - a)/a, formed from the difference
// x - a (exact near a) so that a d of a few ulps keeps its digits. The tails are 0 or 1 to
// double precision unless |eta| < 2e-13, where the terms left out are below 1e-28.
[[gnu::cold]] void huge_shape_tails(double a, double x, double *cum, double *ccum) {
    if (std::isinf(x)) {
        *cum = 1.0;
        *ccum = 0.0;
        return;
    }
    double d = (x - a) / a;
    double w = std::sqrt(2.0 * rlog1(d)) * std::sqrt(a);
    if (d < 0.0) w = -w;
    double lower = 0.0, upper = 0.0;
    cumnor_(&w, &lower, &upper);
    const double correction = kOneOverSqrtTwoPi * std::exp(-0.5 * w * w) / (3.0 * std::sqrt(a));
    *cum = lower + correction;
    *ccum = upper - correction;
}

// P(a, x) and Q(a, x): cumgam_, and the chi-square and Poisson kernels without the symbol
// table between them.
void cumulative_gamma(double x, double a, double *cum, double *ccum) {
    if (x <= 0.0) {
        *cum = 0.0;
        *ccum = 1.0;
        return;
    }
    // An infinite shape with an infinite x stays the ratio's failure: the law has no limit
    // there (it depends on x/a).
    if (a > kUnresolvedShape && !std::isinf(a)) {
        huge_shape_tails(a, x, cum, ccum);
        return;
    }
    kelvo::special::gamma_ratio(a, x, cum, ccum, 0);
}

}  // namespace

extern "C" {

int cumgam_(double *x, double *a, double *cum, double *ccum) {
    if (no_law(*a)) return refuse(cum, ccum);
    cumulative_gamma(*x, *a, cum, ccum);
    return 0;
}

int cumchi_(double *x, double *df, double *cum, double *ccum) {
    if (no_law(*df)) return refuse(cum, ccum);
    double a = *df * 0.5;
    double xx = *x * 0.5;
    if (xx == 0.0 && *x > 0.0 && a > 0.0) {
        // x is the smallest subnormal, whose half rounds to 0: P(a, x/2) by the first term
        // of its series, (x/2)^a / Gamma(a + 1), exact to rounding at such an x; below the
        // smallest normal double unless a < 1.
        *cum = a < 1.0 ? std::pow(*x, a) * std::exp2(-a) * (1.0 + gam1(a)) : 0.0;
        *ccum = 0.5 + (0.5 - *cum);
        return 0;
    }
    cumulative_gamma(xx, a, cum, ccum);
    return 0;
}

// The chi-square form at 2 xlam with 2 (s + 1) degrees of freedom is the gamma ratio at xlam
// with shape s + 1; taking it directly gives the same values without the doublings, which
// overflow above 9e307.
int cumpoi_(double *s, double *xlam, double *cum, double *ccum) {
    // The mean is the ratio's variable and s + 1 its shape; the tails come exchanged.
    if (no_law(*xlam) || std::isnan(*s)) return refuse(ccum, cum);
    double shape = *s + 1.0;
    double lower = 0.0, upper = 0.0;
    cumulative_gamma(*xlam, shape, &lower, &upper);
    *cum = upper;
    *ccum = lower;
    return 0;
}

}  // extern "C"
