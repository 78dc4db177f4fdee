// Distribution functions that reduce to the regularized incomplete beta ratio I_x(a, b) and
// its complement (DiDonato and Morris, ACM TOMS 18, 1992): the beta, binomial, negative
// binomial, F and Student's t distributions. Counts are not rounded: the discrete
// distributions are evaluated through their continuous beta form at any real s. Each tail is
// taken from the ratio directly, never as 1 minus the other.
#include <cmath>

#include "kelvo/kelvo.h"
#include "../special/beta_ratio_exact.h"

namespace {

using kelvo::special::DoubleDouble;
using kelvo::special::two_product;
using kelvo::special::two_sum;

// The beta variable of the F and t distributions is a quotient x = n/d. At large degrees of
// freedom the ratio moves by up to (a + b) times the rounding of x, so x and y = 1 - x go to
// the ratio with their rounding errors: n and d are formed exactly (two-product, two-sum),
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

// I_x(a, b) and its complement at the exact variable, as bratio_ (error code in *ierr).
void beta_ratio_at(BetaVariable v, double a, double b, double *w, double *w1, int *ierr) {
    kelvo::special::beta_ratio_exact(a, b, v.x, v.y, w, w1, ierr);
}

// The same with the limits of cumbet_ at x or y at most 0.
void cumulative_beta_at(BetaVariable v, double a, double b, double *w, double *w1) {
    if (v.x.hi <= 0.0) {
        *w = 0.0;
        *w1 = 1.0;
    } else if (v.y.hi <= 0.0) {
        *w = 1.0;
        *w1 = 0.0;
    } else {
        int ierr = 0;
        beta_ratio_at(v, a, b, w, w1, &ierr);
    }
}

}  // namespace

extern "C" {

int cumbet_(double *x, double *y, double *a, double *b, double *cum, double *ccum) {
    if (*x <= 0.0) {
        *cum = 0.0;
        *ccum = 1.0;
    } else if (*y <= 0.0) {
        *cum = 1.0;
        *ccum = 0.0;
    } else {
        int ierr = 0;
        bratio_(a, b, x, y, cum, ccum, &ierr);
    }
    return 0;
}

// P(at most s successes in xn trials) = 1 - I_pr(s + 1, xn - s).
int cumbin_(double *s, double *xn, double *pr, double *ompr, double *cum, double *ccum) {
    if (*s < *xn) {
        double a = *s + 1.0;
        double b = *xn - *s;
        cumbet_(pr, ompr, &a, &b, ccum, cum);
    } else {
        *cum = 1.0;
        *ccum = 0.0;
    }
    return 0;
}

// P(at most s failures before the xn-th success) = I_pr(xn, s + 1).
int cumnbn_(double *s, double *xn, double *pr, double *ompr, double *cum, double *ccum) {
    double b = *s + 1.0;
    return cumbet_(pr, ompr, xn, &b, cum, ccum);
}

// The F distribution's upper tail is I_bx(dfd/2, dfn/2) at bx = dfd/(dfd + dfn f); whichever
// of bx and 1 - bx is at most 1/2 is computed by division, the other as its complement.
int cumf_(double *f, double *dfn, double *dfd, double *cum, double *ccum) {
    if (*f <= 0.0) {
        *cum = 0.0;
        *ccum = 1.0;
        return 0;
    }
    double u = *dfn * *f;
    double v = *dfd + u;
    double bx = *dfd / v, by;
    if (bx > 0.5) {
        by = u / v;
        bx = 1.0 - by;
    } else {
        by = 1.0 - bx;
    }
    double a = *dfd * 0.5, b = *dfn * 0.5;
    int ierr = 0;
    beta_ratio_at(f_beta_variable(*f, *dfn, *dfd, bx, by), a, b, ccum, cum, &ierr);
    return 0;
}

// Student's t: P(|T| > |t|) = I_bx(df/2, 1/2) with bx = df/(df + t^2), split by the sign of t.
int cumt_(double *t, double *df, double *cum, double *ccum) {
    double tt = *t * *t;
    double v = *df + tt;
    double bx = *df / v;
    double by = tt / v;
    double a = *df * 0.5, half = 0.5;
    double r = 0.0, rc = 0.0;
    cumulative_beta_at(t_beta_variable(*t, *df, bx, by), a, half, &r, &rc);
    if (*t <= 0.0) {
        *cum = r * 0.5;
        *ccum = rc + r * 0.5;
    } else {
        *ccum = r * 0.5;
        *cum = rc + r * 0.5;
    }
    return 0;
}

}  // extern "C"
