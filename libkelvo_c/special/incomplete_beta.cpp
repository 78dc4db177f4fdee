// The regularized incomplete beta function I_x(a, b) and its complement, by the algorithm of
// A. R. DiDonato and A. H. Morris, "Significant digit computation of the incomplete beta
// function ratios", ACM TOMS 18 (1992), ACM Algorithm 708 (routine BRATIO): argument checks
// with numbered error codes, then one of eight methods chosen by the sizes of a, b, x and
// y = 1 - x, each computing the smaller of the pair directly: power series (BP, BQ), the
// series for tiny a or b (AP, FP), the recurrence I_x(a, b) - I_x(a + n, b) (UP), the
// continued fraction (CF), the asymptotic expansion for large a, b (BA), and the expansion
// for large a with small b (GR).
//
// The series and the continued fraction have no iteration limit in the published algorithm;
// each here also has a cap 100 times the most steps it takes over the reference grid of
// tests/data/incomplete_beta_reference.txt, and a binding cap gives NaN (both ratios NaN in
// bratio_). A NaN argument gives NaN, or the error code of the routine that has one.
#include <algorithm>
#include <cmath>

#include "kelvo/kelvo.h"
#include "beta_ratio_exact.h"
#include "special_support.h"

using namespace kelvo::special;

namespace {

// Most steps over the reference grid: continued fraction 38, the series of bpser_ 93, of
// apser_ 31 and of fpser_ 37 (a scan of a, b up to 2e6 and x over (0, 1) needs at most 48,
// 96, 31 and 37). The caps are 100 times the grid's most: 3800 for the fraction, 9300 for
// the series.
constexpr int kMaxFractionSteps = 3800;
constexpr int kMaxSeriesTerms = 9300;

// The recurrence I_x(a, b) - I_x(a + n, b) needs n - 1 terms at most; bratio_ asks for at most
// 39. Past this many a direct call takes the difference of two ratios instead.
constexpr int kMaxRecurrenceTerms = 1 << 20;

// basym_ with lambda in double-double: the exponent f = a rlog1(-lambda/a) + b rlog1(lambda/b)
// of the leading factor exp(-f) reaches some hundreds, so f is formed in double-double too.
double asymptotic_expansion(double av, double bv, DoubleDouble lam, double eps) {
    constexpr double e0 = 1.12837916709551;   // 2/sqrt(pi)
    constexpr double e1 = 0.353553390593274;  // 2^(-3/2)
    constexpr int num = 20;

    double h;
    double r1;
    double w0;
    if (av < bv) {
        h = av / bv;
        r1 = (bv - av) / bv;
        w0 = 1.0 / std::sqrt(av * (1.0 + h));
    } else {
        h = bv / av;
        r1 = (bv - av) / av;
        w0 = 1.0 / std::sqrt(bv * (1.0 + h));
    }
    const double r0 = 1.0 / (1.0 + h);

    const DoubleDouble fdd = dd_add(dd_scale(dd_rlog1(dd_negate(dd_div(lam, {av, 0.0}))), av),
                                    dd_scale(dd_rlog1(dd_div(lam, {bv, 0.0})), bv));
    const double f = fdd.hi;
    const double t = dd_exp(dd_negate(fdd));
    if (t == 0.0) return 0.0;

    double z0 = std::sqrt(f);
    const double z = 0.5 * (z0 / e1);
    const double z2 = f + f;

    // Coefficient arrays indexed from 1, as the expansion is written.
    double a0[num + 2];
    double b0[num + 2];
    double c0[num + 2];
    double d0[num + 2];
    a0[1] = (2.0 / 3.0) * r1;
    c0[1] = -0.5 * a0[1];
    d0[1] = -c0[1];
    double j0 = (0.5 / e0) * erfc1(1, z0);
    double j1 = e1;
    double sum = j0 + d0[1] * w0 * j1;

    double s = 1.0;
    const double h2 = h * h;
    double hn = 1.0;
    double w = w0;
    double znm1 = z;
    double zn = z2;
    for (int n = 2; n <= num; n += 2) {
        hn *= h2;
        a0[n] = 2.0 * r0 * (1.0 + h * hn) / (n + 2.0);
        const int np1 = n + 1;
        s += hn;
        a0[np1] = 2.0 * r1 * s / (n + 3.0);

        for (int i = n; i <= np1; ++i) {
            const double r = -0.5 * (i + 1.0);
            b0[1] = r * a0[1];
            for (int m = 2; m <= i; ++m) {
                double bsum = 0.0;
                for (int jj = 1; jj <= m - 1; ++jj) bsum += (jj * r - (m - jj)) * a0[jj] * b0[m - jj];
                b0[m] = r * a0[m] + bsum / m;
            }
            c0[i] = b0[i] / (i + 1.0);
            double dsum = 0.0;
            for (int jj = 1; jj <= i - 1; ++jj) dsum += d0[i - jj] * c0[jj];
            d0[i] = -(dsum + c0[i]);
        }

        j0 = e1 * znm1 + (n - 1.0) * j0;
        j1 = e1 * zn + n * j1;
        znm1 *= z2;
        zn *= z2;
        w *= w0;
        const double t0 = d0[n] * w * j0;
        w *= w0;
        const double t1 = d0[np1] * w * j1;
        sum += t0 + t1;
        if (std::fabs(t0) + std::fabs(t1) <= eps * sum) break;
    }
    const double u = std::exp(-bcorr(av, bv));
    return e0 * t * u * sum;
}

// The routines below that take the variable as a DoubleDouble x = x.hi + x.lo (and y) are
// the ones whose results the rounding of x moves by a large shape times an ulp; each of the
// C entries of the same name calls it with zero low parts. They are kept out of line, as the
// C entries were in the ratio (inlined into it, small-shape calls measured some 3% slower).

// I_x(a, b) by the power series of x^a/(a B(a, b)) (b <= 1 or b x <= 0.7); a ln x is taken
// at the exact x (ln(x + x_lo) = ln x + x_lo/x), the series at x.hi; shape: the shape terms of (a, b).
double power_series(double av, double bv, DoubleDouble x, double eps, const BetaShapeTerms &shape,
                    BetaShapeMemo *memo = nullptr) {
    const double xv = x.hi;
    if (xv == 0.0) return 0.0;

    // exp(a ln x - u); a ln x reaches some hundreds in the tails, where an ulp of it would
    // cost up to 1e-13 of the result, and is then carried in double-double (unless the
    // result underflows anyway).
    auto exp_a_lnx_minus = [av, x](double u) {
        double t = av * std::log(x.hi);
        if (x.lo != 0.0) t += av * (x.lo / x.hi);
        if (std::fabs(t) <= kPlainExponentLimit || t - u < -710.0) return std::exp(t - u);
        return dd_exp(dd_add(dd_scale(dd_log(x), av), {-u, 0.0}));
    };
    double result;
    double a0 = std::min(av, bv);
    if (a0 >= 1.0) {
        result = exp_a_lnx_minus(shape.log_part) / av;
    } else {
        const double b0 = std::max(av, bv);
        if (b0 >= 8.0) {
            result = (a0 / av) * exp_a_lnx_minus(shape.log_part);
        } else if (b0 > 1.0) {
            result = exp_a_lnx_minus(shape.log_part) * (a0 / av) * shape.gamma_factor / shape.sum_factor;
        } else {
            result = std::pow(xv, av);
            if (result == 0.0) return result;
            result *= shape.gamma_factor * (bv / (av + bv));
        }
    }
    if (result == 0.0 || av <= 0.1 * eps) return result;

    const double tol = eps / av;
    // b = 1 (the integer shapes of the discrete laws reduce to it): the first term's factor
    // 1 - b/n is 0, so is every term at a finite x, and the loop below would end after it
    // with the result times 1 + a 0 = 1.
    if (bv == 1.0 && tol >= 0.0 && std::isfinite(av) && std::isfinite(xv)) return result;
    // The sum, NaN where it reaches the cap, with the factor of term `terms` (= n) from `factor`.
    auto series = [&](auto &&factor) {
        double sum = 0.0;
        double n = 0.0;
        double c = 1.0;
        double w;
        int terms = 0;
        do {
            if (++terms > kMaxSeriesTerms) return quiet_nan;
            n += 1.0;
            c *= factor(terms, n) * xv;
            w = c / (av + n);
            sum += w;
        } while (std::fabs(w) > tol);
        return sum;
    };
    // The factors from the memo take a division off each term, which otherwise has two; the
    // loop is written out for each source so that the one without a memo tests nothing more.
    double sum;
    if (memo) {
        PowerSeriesFactors &factors = memo->power_series(bv);
        sum = series([&](int terms, double n) {
            return terms <= PowerSeriesFactors::kTerms ? factors.at(terms) : PowerSeriesFactors::factor(bv, n);
        });
    } else {
        sum = series([bv](int, double n) { return PowerSeriesFactors::factor(bv, n); });
    }
    if (std::isnan(sum)) return quiet_nan;
    return result * (1.0 + av * sum);
}

}  // namespace

extern "C" {

double bpser_(double *a, double *b, double *x, double *eps) {
    if (any_nan(*a, *b, *x, *eps)) return quiet_nan;
    return power_series(*a, *b, {*x, 0.0}, *eps, beta_shape_terms(*a, *b));
}

// I_{1-x}(b, a) for a <= min(eps, eps b), b x <= 1, x <= 0.5.
double apser_(double *a, double *b, double *x, double *eps) {
    if (any_nan(*a, *b, *x, *eps)) return quiet_nan;
    constexpr double g = 0.577215664901533;  // Euler's constant
    const double bv = *b;
    const double xv = *x;
    const double bx = bv * xv;
    double t = xv - bx;
    double c;
    if (bv * *eps <= 0.02) {
        c = std::log(xv) + psi1_(b) + g + t;
    } else {
        c = std::log(bx) + g + t;
    }
    const double tol = 5.0 * *eps * std::fabs(c);
    double j = 1.0;
    double s = 0.0;
    double aj;
    int terms = 0;
    do {
        if (++terms > kMaxSeriesTerms) return quiet_nan;
        j += 1.0;
        t *= xv - bx / j;
        aj = t / j;
        s += aj;
    } while (std::fabs(aj) > tol);
    return -*a * (c + s);
}

// I_x(a, b) for b < min(eps, eps a), x <= 0.5.
double fpser_(double *a, double *b, double *x, double *eps) {
    if (any_nan(*a, *b, *x, *eps)) return quiet_nan;
    const double av = *a;
    const double xv = *x;
    double r = 1.0;
    if (av > 1e-3 * *eps) {
        // a ln x, in double-double where it is large enough for its rounding to matter.
        DoubleDouble t = {av * std::log(xv), 0.0};
        if (std::fabs(t.hi) > kPlainExponentLimit) t = dd_scale(dd_log({xv, 0.0}), av);
        if (t.hi < kExpArgMostNegative) return 0.0;
        r = dd_exp(t);
    }
    r *= *b / av;
    const double tol = *eps / av;
    double an = av + 1.0;
    double t = xv;
    double s = t / an;
    double c;
    int terms = 0;
    do {
        if (++terms > kMaxSeriesTerms) return quiet_nan;
        an += 1.0;
        t *= xv;
        c = t / an;
        s += c;
    } while (std::fabs(c) > tol);
    return r * (1.0 + av * s);
}

}  // extern "C"

namespace {

// I_x(a, b) - I_x(a + n, b) for a positive integer n, as a finite sum of the terms of the
// recurrence, scaled by exp(-mu) while summing when the terms could overflow; the prefactor
// at the exact x, from the shape terms of (a, b). Term i of the sum carries x^i: at x.hi (1 + e), e = x.lo/x.hi, it
// gains the factor 1 + i e to first order, so the sum gains e times the sum of i times the terms.
double recurrence_sum(double av, double bv, DoubleDouble x, DoubleDouble y, int nv, double eps,
                      const BetaShapeTerms &terms, bool *too_long = nullptr) {
    const double xv = x.hi;
    if (nv < 1) return quiet_nan;  // n must be a positive integer
    const double apb = av + bv;
    const double ap1 = av + 1.0;
    int mu = 0;
    double d = 1.0;
    if (nv != 1 && av >= 1.0 && apb >= 1.1 * ap1) {
        mu = kScaleExponent;
        d = kExpOfMinusScale;
    }
    const double result = beta_prefactor_scaled_exact(mu, av, bv, x, y, terms) / av;
    if (nv == 1 || result == 0.0) return result;

    const int nm1 = nv - 1;
    double w = d;
    int k = 0;
    if (bv > 1.0) {
        if (y.hi <= 1e-4) {
            k = nm1;
        } else {
            const double r = (bv - 1.0) * xv / y.hi - av;
            if (r >= 1.0) k = r >= nm1 ? nm1 : static_cast<int>(r);
        }
    }
    // The terms first grow (up to term k) and then fall; only the falling ones may stop early.
    // A term that has underflowed to 0 leaves every later one 0, so the sum is complete there.
    double weighted = 0.0;  // the sum of i times term i, needed only with a low part
    const bool exact = x.lo != 0.0;
    int summed = 0;
    for (int i = 0; i < k; ++i) {
        d = ((apb + i) / (ap1 + i)) * xv * d;
        w += d;
        if (exact) weighted += (i + 1) * d;
        if (d == 0.0) break;
        if (++summed > kMaxRecurrenceTerms) {
            if (too_long) *too_long = true;
            return quiet_nan;
        }
    }
    if (d != 0.0) {
        for (int i = k; i < nm1; ++i) {
            d = ((apb + i) / (ap1 + i)) * xv * d;
            w += d;
            if (exact) weighted += (i + 1) * d;
            if (d <= eps * w) break;
            if (++summed > kMaxRecurrenceTerms) {
                if (too_long) *too_long = true;
                return quiet_nan;
            }
        }
    }
    if (!std::isfinite(w)) return quiet_nan;  // the terms overflowed: x and y do not belong together
    return exact ? result * (w + (x.lo / xv) * weighted) : result * w;
}

}  // namespace

extern "C" {

double bup_(double *a, double *b, double *x, double *y, int *n, double *eps) {
    if (any_nan(*a, *b, *x, *y) || std::isnan(*eps)) return quiet_nan;
    bool too_long = false;
    const double sum = recurrence_sum(*a, *b, {*x, 0.0}, {*y, 0.0}, *n, *eps, beta_shape_terms(*a, *b), &too_long);
    if (!too_long) return sum;
    // Too many terms to sum: the difference of the two ratios, each from the side where it is
    // small, so that nothing cancels but what the difference itself loses. Arguments bratio_
    // refuses (x and y that do not add up to 1, say) have no value.
    double w = 0, w1 = 0, wn = 0, wn1 = 0;
    int ierr = 0, ierr_n = 0;
    double an = *a + *n;
    bratio_(a, b, x, y, &w, &w1, &ierr);
    bratio_(&an, b, x, y, &wn, &wn1, &ierr_n);
    if (ierr != 0 || ierr_n != 0) return quiet_nan;
    return w <= 0.5 ? w - wn : wn1 - w1;
}

}  // extern "C"

namespace {

// I_x(a, b) by the continued fraction of Algorithm 708 (a, b > 1, lambda = (a + b) y - b):
// the prefactor at the exact x, the fraction at x.hi with the given lambda.
double continued_fraction(double av, double bv, DoubleDouble x, DoubleDouble y, double lambda, double eps,
                          BetaShapeMemo *memo = nullptr) {
    const double result = beta_prefactor_exact(av, bv, x, y, memo);
    if (result == 0.0) return 0.0;
    const double xv = x.hi;
    const double c = 1.0 + lambda;
    const double c0 = bv / av;
    const double c1 = 1.0 + 1.0 / av;
    const double yp1 = y.hi + 1.0;
    double n = 0.0;
    double p = 1.0;
    double s = av + 1.0;
    double an = 0.0;
    double bn = 1.0;
    double anp1 = 1.0;
    double bnp1 = c / c1;
    double r = c1 / c;
    for (int step = 0;; ++step) {
        if (step >= kMaxFractionSteps) return quiet_nan;
        n += 1.0;
        double t = n / av;
        const double w = n * (bv - n) * xv;
        double e = av / s;
        const double alpha = (p * (p + c0) * e * e) * (w * xv);
        e = (1.0 + t) / (c1 + t + t);
        const double beta = n + w / s + e * (c + n * yp1);
        p = 1.0 + t;
        s += 2.0;

        t = alpha * an + beta * anp1;
        an = anp1;
        anp1 = t;
        t = alpha * bn + beta * bnp1;
        bn = bnp1;
        bnp1 = t;

        const double r0 = r;
        r = anp1 / bnp1;
        if (std::fabs(r - r0) <= eps * r) break;
        // Rescale so that the convergents stay in range.
        an /= bnp1;
        bn /= bnp1;
        anp1 = r;
        bnp1 = 1.0;
    }
    return result * r;
}

}  // namespace

extern "C" {

double bfrac_(double *a, double *b, double *x, double *y, double *lambda, double *eps) {
    if (any_nan(*a, *b, *x, *y) || any_nan(*lambda, *eps)) return quiet_nan;
    return continued_fraction(*a, *b, {*x, 0.0}, {*y, 0.0}, *lambda, *eps);
}

}  // extern "C"

GammaExpansionTerms kelvo::special::gamma_expansion_terms(double a, double b) {
    const double nu = a + 0.5 * ((b - 0.5) - 0.5);
    return {b * (1.0 + gam1(b)), algdiv(b, a) + b * std::log(nu)};
}

namespace {

// Adds to *w the asymptotic expansion of I_x(a, b) for large a and b <= 1 (Algorithm 708,
// after the expansion of the incomplete gamma ratio in terms of Q(b, z)); ln x, and with it z
// and the prefactor, at the exact x.

void gamma_expansion(double av, double bv, DoubleDouble x, DoubleDouble y, double *w, double eps, int *ierr,
                     BetaShapeMemo *memo = nullptr) {
    *ierr = 1;
    double *b = &bv;  // grat1_ takes its shape by address
    const double bm1 = (bv - 0.5) - 0.5;
    const double nu = av + 0.5 * bm1;
    // ln x = ln(1 - y) - y_lo/x or ln x + x_lo/x, to first order in the low parts.
    double lnx;
    if (y.hi <= 0.375) {
        double minus_y = -y.hi;
        lnx = alnrel(minus_y);
        if (y.lo != 0.0) lnx -= y.lo / x.hi;
    } else {
        lnx = std::log(x.hi);
        if (x.lo != 0.0) lnx += x.lo / x.hi;
    }
    // z = -(a + bm1/2) ln x; x^a x^(bm1/2) = e^-z. z reaches some hundreds, where e^-z must
    // be right to well under an ulp of z: beyond the plain limit z is formed again in
    // double-double, grat1_ receives its leading part with r formed from that same part (so
    // that q/r is exact to rounding), and e^-(low part) goes into u.
    DoubleDouble z_dd = {-nu * lnx, 0.0};
    const bool plain = std::fabs(z_dd.hi) <= kPlainExponentLimit;
    if (!plain) {
        const DoubleDouble lnx_dd = y.hi <= 0.375 ? dd_log1p(dd_negate(y)) : dd_log(x);
        lnx = lnx_dd.hi;
        z_dd = dd_negate(dd_add(dd_scale(lnx_dd, av), dd_scale(lnx_dd, 0.5 * bm1)));
    }
    double z = z_dd.hi;
    // Only a 0 ends it: b z may underflow where r and the sum do not (b = 5e-11, z = 1e-314).
    if (bv == 0.0 || z == 0.0) return;

    // r = e^-z z^b / Gamma(b), u the prefactor of the expansion.
    const GammaExpansionTerms terms = memo ? memo->gamma_expansion(av, bv) : gamma_expansion_terms(av, bv);
    double r = terms.b_over_gamma_b * std::exp(bv * std::log(z));
    r = plain ? r * std::exp(av * lnx) * std::exp(0.5 * bm1 * lnx) : r * std::exp(-z);
    const double u = r * (1.0 - z_dd.lo) * std::exp(-terms.log_prefactor);
    if (u == 0.0) return;
    double p;
    double q;
    grat1_(b, &z, &r, &p, &q, &eps);
    if (std::isnan(q)) return;

    GammaSeriesCoefficients local(bv);
    GammaSeriesCoefficients &coefficients = memo ? memo->gamma_series(bv) : local;
    const double v = 0.25 * (1.0 / nu) * (1.0 / nu);
    const double t2 = 0.25 * lnx * lnx;
    const double l = *w / u;
    double j = q / r;
    double sum = j;
    double t = 1.0;
    double n2 = 0.0;
    for (int n = 1; n <= GammaSeriesCoefficients::kTerms; ++n) {
        const double bp2n = bv + n2;
        j = (bp2n * (bp2n + 1.0) * j + (z + bp2n + 1.0) * t) * v;
        n2 += 2.0;
        t *= t2;
        const double dj = coefficients.d(n) * j;
        sum += dj;
        if (sum <= 0.0) return;
        if (std::fabs(dj) <= eps * (sum + l)) break;
    }
    *ierr = 0;
    *w += u * sum;
}

}  // namespace

extern "C" {

int bgrat_(double *a, double *b, double *x, double *y, double *w, double *eps, int *ierr) {
    *ierr = 1;
    if (any_nan(*a, *b, *x, *y) || any_nan(*w, *eps)) return 0;
    gamma_expansion(*a, *b, {*x, 0.0}, {*y, 0.0}, w, *eps, ierr);
    return 0;
}

// I_x(a, b) for large a and b by the asymptotic expansion of Algorithm 708, in powers of
// h = min(a, b)/max(a, b) about the mode (lambda = (a + b) y - b >= 0, a, b >= 15).
double basym_(double *a, double *b, double *lambda, double *eps) {
    if (any_nan(*a, *b, *lambda, *eps)) return quiet_nan;
    return asymptotic_expansion(*a, *b, {*lambda, 0.0}, *eps);
}

}  // extern "C"

namespace {

// Error 8: arguments that pass the checks but have no computed ratio.
int no_value(double *w, double *w1, int *ierr) {
    *w = quiet_nan;
    *w1 = quiet_nan;
    *ierr = 8;
    return 0;
}

}  // namespace

int kelvo::special::beta_ratio_exact(double av, double bv, DoubleDouble x, DoubleDouble y, double *w, double *w1,
                                     int *ierr) {
    return beta_ratio_exact(av, bv, x, y, w, w1, ierr, nullptr);
}

int kelvo::special::beta_ratio_exact(double av, double bv, DoubleDouble x, DoubleDouble y, double *w, double *w1,
                                     int *ierr, BetaShapeMemo *memo) {
    double eps = kMachinePrecision;
    *w = 0.0;
    *w1 = 0.0;
    const double xv = x.hi;
    const double yv = y.hi;
    // The checks are written so that a NaN fails them.
    if (!(av >= 0.0) || !(bv >= 0.0)) {
        *ierr = 1;
        return 0;
    }
    if (av == 0.0 && bv == 0.0) {
        *ierr = 2;
        return 0;
    }
    if (!(xv >= 0.0 && xv <= 1.0)) {
        *ierr = 3;
        return 0;
    }
    if (!(yv >= 0.0 && yv <= 1.0)) {
        *ierr = 4;
        return 0;
    }
    if (std::fabs(((xv + yv) - 0.5) - 0.5) > 3.0 * eps) {
        *ierr = 5;
        return 0;
    }
    *ierr = 0;
    if (xv == 0.0) {
        if (av == 0.0) {
            *ierr = 6;
            return 0;
        }
        *w = 0.0;
        *w1 = 1.0;
        return 0;
    }
    if (yv == 0.0) {
        if (bv == 0.0) {
            *ierr = 7;
            return 0;
        }
        *w = 1.0;
        *w1 = 0.0;
        return 0;
    }
    if (av == 0.0) {
        *w = 1.0;
        *w1 = 0.0;
        return 0;
    }
    if (bv == 0.0) {
        *w = 0.0;
        *w1 = 1.0;
        return 0;
    }
    // Infinite shapes, or shapes whose sum overflows, 0 < x < 1: the law's limit, which two
    // infinite shapes do not have.
    if (!std::isfinite(av + bv)) {
        if (std::isinf(av) && std::isinf(bv)) return no_value(w, w1, ierr);
        point_mass_ratio(av, bv, xv, yv, w, w1);
        return 0;
    }

    eps = std::max(eps, 1e-15);
    if (std::max(av, bv) < 1e-3 * eps) {
        *w = bv / (av + bv);
        *w1 = av / (av + bv);
        return 0;
    }

    bool swapped = false;
    double a0 = av;
    double b0 = bv;
    double x0 = xv;
    double y0 = yv;
    double x0_lo = x.lo;
    double y0_lo = y.lo;
    // Inlined: with its two call sites GCC kept it out of line, a call per ratio.
    auto swap = [&]() __attribute__((always_inline)) {
        swapped = true;
        a0 = bv;
        b0 = av;
        x0 = yv;
        y0 = xv;
        x0_lo = y.lo;
        y0_lo = x.lo;
    };

    enum class Method { fp, ap, bp, bq, cf, ba, gr, gr_without_bup, up };
    Method method;
    double lambda = 0.0;
    DoubleDouble exact_lambda = {0.0, 0.0};
    if (std::min(a0, b0) <= 1.0) {
        if (xv > 0.5) swap();
        if (b0 < std::min(eps, eps * a0)) {
            method = Method::fp;
        } else if (a0 < std::min(eps, eps * b0) && b0 * x0 <= 1.0) {
            method = Method::ap;
        } else if (std::max(a0, b0) <= 1.0) {
            if (a0 >= std::min(0.2, b0) || std::pow(x0, a0) <= 0.9) {
                method = Method::bp;
            } else if (x0 >= 0.3) {
                method = Method::bq;
            } else {
                method = Method::gr;
            }
        } else if (b0 <= 1.0) {
            method = Method::bp;
        } else if (x0 >= 0.3) {
            method = Method::bq;
        } else if (x0 < 0.1 && std::pow(x0 * b0, a0) <= 0.7) {
            method = Method::bp;
        } else {
            method = b0 <= 15.0 ? Method::gr : Method::gr_without_bup;
        }
    } else {
        lambda = av > bv ? (av + bv) * yv - bv : av - (av + bv) * xv;
        // Within its rounding (at most 2 ulp of a + b) of 0, the sign comes from the exact
        // lambda, so that a ratio and its mirror image (b, a, y, x) take the same side; with
        // low parts in x and y the plain form misses them, and the sign is always taken exactly.
        if (std::fabs(lambda) <= 4.0 * eps * (av + bv) || x.lo != 0.0 || y.lo != 0.0) {
            lambda = mode_offset(av, bv, xv, yv, x.lo, y.lo).hi;
        }
        if (lambda < 0.0) {
            swap();
            lambda = std::fabs(lambda);
        }
        if (b0 < 40.0) {
            method = b0 * x0 <= 0.7 ? Method::bp : Method::up;
        } else {
            // CF and BA take lambda = a0 - (a0 + b0) x0 >= 0 as a value: formed exactly, in
            // double-double for the exponent of basym_.
            exact_lambda = mode_offset(a0, b0, x0, y0, x0_lo, y0_lo);
            lambda = exact_lambda.hi;
            if (a0 > b0) {
                method = (b0 <= 100.0 || lambda > 0.03 * b0) ? Method::cf : Method::ba;
            } else {
                method = (a0 <= 100.0 || lambda > 0.03 * a0) ? Method::cf : Method::ba;
            }
        }
    }

    double lower = 0.0;  // the directly computed member of the pair
    bool lower_is_w = true;
    double tolerance = 15.0 * eps;
    switch (method) {
    case Method::fp: lower = fpser_(&a0, &b0, &x0, &eps); break;
    case Method::ap:
        lower = apser_(&a0, &b0, &x0, &eps);
        lower_is_w = false;
        break;
    case Method::bp: lower = power_series(a0, b0, {x0, x0_lo}, eps, beta_shape_terms(a0, b0, memo), memo); break;
    case Method::bq:
        lower = power_series(b0, a0, {y0, y0_lo}, eps, beta_shape_terms(b0, a0, memo), memo);
        lower_is_w = false;
        break;
    case Method::cf: lower = continued_fraction(a0, b0, {x0, x0_lo}, {y0, y0_lo}, lambda, tolerance, memo); break;
    case Method::ba: {
        lower = asymptotic_expansion(a0, b0, exact_lambda, 100.0 * eps);
        break;
    }
    case Method::gr:
    case Method::gr_without_bup: {
        lower = 0.0;
        if (method == Method::gr) {
            int n = 20;
            lower = recurrence_sum(b0, a0, {y0, y0_lo}, {x0, x0_lo}, n, eps, beta_shape_terms(b0, a0, memo));
            b0 += n;
        }
        int ierr1;
        gamma_expansion(b0, a0, {y0, y0_lo}, {x0, x0_lo}, &lower, tolerance, &ierr1, memo);
        lower_is_w = false;
        break;
    }
    case Method::up: {
        int n = static_cast<int>(b0);
        b0 -= n;
        if (b0 == 0.0) {
            n -= 1;
            b0 = 1.0;
        }
        // Every sum and series below is at the shapes (a0, b0), in one order or the other.
        const BetaShapeTerms terms = beta_shape_terms(a0, b0, memo);
        if (x0 <= 0.7) {
            // The series first: it does not wait on the recurrence's divisions, and its
            // exponentials then overlap them (the sum is the same either way round).
            const double series = power_series(a0, b0, {x0, x0_lo}, eps, terms, memo);
            lower = series + recurrence_sum(b0, a0, {y0, y0_lo}, {x0, x0_lo}, n, eps, terms);
        } else {
            lower = recurrence_sum(b0, a0, {y0, y0_lo}, {x0, x0_lo}, n, eps, terms);
            if (a0 <= 15.0) {
                lower += recurrence_sum(a0, b0, {x0, x0_lo}, {y0, y0_lo}, 20, eps, terms);
                a0 += 20.0;
            }
            int ierr1;
            gamma_expansion(a0, b0, {x0, x0_lo}, {y0, y0_lo}, &lower, tolerance, &ierr1, memo);
        }
        break;
    }
    }
    double first = lower_is_w ? lower : 0.5 + (0.5 - lower);
    double second = lower_is_w ? 0.5 + (0.5 - lower) : lower;
    if (swapped) std::swap(first, second);
    // A series or the fraction that reached its cap has no value to give.
    if (std::isnan(first)) return no_value(w, w1, ierr);
    *w = first;
    *w1 = second;
    return 0;
}

[[gnu::cold]] void kelvo::special::point_mass_ratio(double a, double b, double x, double y, double *w, double *w1) {
    if (std::isinf(a) != std::isinf(b)) {
        *w = std::isinf(a) ? 0.0 : 1.0;
        *w1 = 1.0 - *w;
        return;
    }
    if (std::isinf(a)) a = b = 1.0;
    const double qa = a * 0.25, qb = b * 0.25;
    const double above = x * qb, below = y * qa;
    const double sign = (above - below) + (std::fma(x, qb, -above) - std::fma(y, qa, -below));
    *w = sign > 0.0 ? 1.0 : sign < 0.0 ? 0.0 : 0.5;
    *w1 = 1.0 - *w;
}

extern "C" int bratio_(double *a, double *b, double *x, double *y, double *w, double *w1, int *ierr) {
    return beta_ratio_exact(*a, *b, {*x, 0.0}, {*y, 0.0}, w, w1, ierr);
}
