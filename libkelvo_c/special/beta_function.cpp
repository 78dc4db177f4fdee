// ln B(a, b), its Stirling correction, ln(Gamma(b)/Gamma(a + b)), ln Gamma(a + b) on [2, 4],
// and the prefactors x^a y^b / B(a, b) of the incomplete beta ratio, after the auxiliary
// routines of A. R. DiDonato and A. H. Morris, ACM Algorithm 708 (1992). Each works on the
// logarithmic scale, or through Stirling's series for large parameters, so that nothing
// overflows and the differences of large logarithms are taken where they cancel least; the
// prefactors carry their exponents, which reach some hundreds, in double-double.
// None checks its range; a NaN argument gives NaN.
#include <algorithm>
#include <cmath>

#include "kelvo/kelvo.h"
#include "beta_ratio_exact.h"
#include "special_support.h"

using namespace kelvo::special;

namespace {

constexpr double half_ln_2pi = 0.918938533204673;
constexpr double rt2pin = 0.398942280401433;  // 1/sqrt(2 pi)

// Coefficients of Stirling's series for del(t) = ln Gamma(t) - ((t - 1/2) ln t - t + ln(2 pi)/2).
constexpr double c0 = 0.0833333333333333, c1 = -0.00277777777760991, c2 = 0.00079365066682539,
                 c3 = -0.00059520293135187, c4 = 0.000837308034031215, c5 = -0.00165322962780713;

// The sums s_n = (1 - x^n)/(1 - x) for n = 3, 5, ..., 11, in the form that keeps them exact
// as x approaches 1; w is the series of del(b) - del(a + b) with them.
double stirling_difference(double b, double x, double cw) {
    const double x2 = x * x;
    const double s3 = 1.0 + (x + x2);
    const double s5 = 1.0 + (x + x2 * s3);
    const double s7 = 1.0 + (x + x2 * s5);
    const double s9 = 1.0 + (x + x2 * s7);
    const double s11 = 1.0 + (x + x2 * s9);
    const double t = (1.0 / b) * (1.0 / b);
    return (((((c5 * s11 * t + c4 * s9) * t + c3 * s7) * t + c2 * s5) * t + c1 * s3) * t + c0) * (cw / b);
}

// The prefactor for brcomp_ (mu = 0, with plain exp) and brcmp1_ (exp(mu) folded in by exp_sum),
// at x + x_lo and y + y_lo (the low parts zero for the double entries).
template <bool Scaled>
double prefactor(int mu, double a, double b, double x, double y, double x_lo, double y_lo,
                 const BetaShapeTerms &terms) {
    auto exp_mu = [mu](double arg) {
        if constexpr (Scaled) {
            return exp_sum(mu, arg);
        } else {
            (void)mu;  // unused without the scale
            return std::exp(arg);
        }
    };
    if (x == 0.0 || y == 0.0) return 0.0;  // the power term x^a y^b vanishes
    auto exp_mu_dd = [&](DoubleDouble arg) { return exp_mu(arg.hi) * (1.0 + arg.lo); };
    const double a0 = std::min(a, b);
    if (a0 < 8.0) {
        // ln x and ln y, and the first-order effect of the low parts on them (the next order,
        // below 1e-32, is dropped): ln(x + x_lo) = ln x + x_lo/x, ln(1 - x - x_lo) =
        // ln(1 - x) - x_lo/y, and the same with x and y exchanged.
        double lnx;
        double lny;
        if (x <= 0.375) {
            lnx = std::log(x);
            double minus_x = -x;
            lny = alnrel(minus_x);
        } else if (y <= 0.375) {
            double minus_y = -y;
            lnx = alnrel(minus_y);
            lny = std::log(y);
        } else {
            lnx = std::log(x);
            lny = std::log(y);
        }
        double lnx_lo = 0.0;
        double lny_lo = 0.0;
        if (x_lo != 0.0 || y_lo != 0.0) {
            lnx_lo = x <= 0.375 || y > 0.375 ? x_lo / x : -y_lo / x;
            lny_lo = x <= 0.375 ? -x_lo / y : y_lo / y;
        }
        // z - u, in plain double or, for a large z, in double-double: z = a ln x + b ln y
        // reaches some hundreds in the tails, where an ulp of it would cost up to 1e-13 of
        // the result. Each term above half the plain limit is then formed again in
        // double-double, unless the power term underflows (mu + z - u below -710) anyway.
        const double ax = a * lnx + a * lnx_lo;
        const double by = b * lny + b * lny_lo;
        const bool plain = std::fabs(ax) + std::fabs(by) <= kPlainExponentLimit;
        // The double-double form out of line and the plain one inline, so that the usual
        // plain path costs no call.
        auto double_length_minus = [&](double u) __attribute__((noinline)) {
            constexpr double half_limit = 0.5 * kPlainExponentLimit;
            const DoubleDouble ax_dd =
                std::fabs(ax) <= half_limit
                    ? DoubleDouble{ax, 0.0}
                    : dd_scale(x <= 0.375 || y > 0.375 ? dd_log({x, x_lo}) : dd_log1p({-y, -y_lo}), a);
            const DoubleDouble by_dd = std::fabs(by) <= half_limit
                                           ? DoubleDouble{by, 0.0}
                                           : dd_scale(x <= 0.375 ? dd_log1p({-x, -x_lo}) : dd_log({y, y_lo}), b);
            return dd_add(dd_add(ax_dd, by_dd), {-u, 0.0});
        };
        auto minus = [&](double u) __attribute__((always_inline)) {
            const double arg = (ax + by) - u;
            if (plain || arg + mu < -710.0) return DoubleDouble{arg, 0.0};
            return double_length_minus(u);
        };
        if (a0 >= 1.0) return exp_mu_dd(minus(terms.log_part));

        const double small = a0;
        const double b0 = std::max(a, b);
        if (b0 >= 8.0) return small * exp_mu_dd(minus(terms.log_part));
        if (b0 <= 1.0) {
            const double e = exp_mu_dd(minus(0.0));
            if (e == 0.0) return 0.0;
            return e * (small * terms.gamma_factor) / (1.0 + small / b0);
        }
        return small * exp_mu_dd(minus(terms.log_part)) * terms.gamma_factor / terms.sum_factor;
    }

    // a, b >= 8: the exponent as a rlog1 sum about the mode x0 = a/(a + b). lambda and the
    // exponent a u + b v are carried in double-double: the exponent reaches several hundred,
    // and an ulp of it in exp(-(a u + b v)) would cost up to 1e-13 of the result.
    double h;
    double x0;
    if (a <= b) {
        h = a / b;
        x0 = h / (1.0 + h);
    } else {
        h = b / a;
        x0 = 1.0 / (1.0 + h);
    }
    const DoubleDouble lambda = mode_offset(a, b, x, y, x_lo, y_lo);
    // e = -lambda/a = x/x0 - 1 and e = lambda/b = y/y0 - 1, so ln(x/x0) = ln(1 + e): the
    // whole exponent is taken at the smaller of x and y (the one lambda is formed from), the
    // other being its exact complement.
    double e = -lambda.hi / a;
    const double u = std::fabs(e) > 0.6 ? e - std::log1p(e) : rlog1(e);
    e = lambda.hi / b;
    const double v = std::fabs(e) > 0.6 ? e - std::log1p(e) : rlog1(e);
    DoubleDouble exponent = {a * u + b * v, 0.0};
    // Near the mode the plain form keeps 3 ulp of the exponent (lambda rounded, rlog1_);
    // beyond 4 (about 2.8 standard deviations) that would pass 2.6e-15 of the result, and the
    // exponent is formed again in double-double, unless the power term underflows anyway.
    // Far from the mode the plain e = -lambda/a can round to -1, which drops the low part of
    // lambda and makes u infinite (x = 1.4e-22 at a = 12, b = 40: exp(-579), not 0).
    constexpr double plain_limit = 4.0;
    if (exponent.hi > plain_limit && (exponent.hi - mu < 710.0 || std::isinf(exponent.hi))) {
        auto rlog1_term = [](DoubleDouble t) {
            return std::fabs(t.hi) > 0.6 ? dd_add(t, dd_negate(dd_log1p(t))) : dd_rlog1(t);
        };
        const DoubleDouble u_dd = rlog1_term(dd_negate(dd_div(lambda, {a, 0.0})));
        const DoubleDouble v_dd = rlog1_term(dd_div(lambda, {b, 0.0}));
        exponent = dd_add(dd_scale(u_dd, a), dd_scale(v_dd, b));
    }
    const double z = exp_mu_dd(dd_negate(exponent));
    return rt2pin * std::sqrt(b * x0) * z * std::exp(-bcorr(a, b));
}

// The shape terms where the prefactor uses them: min(a, b) < 8 and a power term that does
// not vanish.
BetaShapeTerms prefactor_terms(double a, double b, double x, double y, BetaShapeMemo *memo = nullptr) {
    if (x == 0.0 || y == 0.0 || !(std::min(a, b) < 8.0)) return {};
    return beta_shape_terms(a, b, memo);
}

// ln Gamma(a + b) for 1 <= a, b <= 2 (gsumln_).
double log_gamma_of_sum(double a, double b) {
    const double x = a + b - 2.0;
    if (x <= 0.25) return gamln1(1.0 + x);
    if (x <= 1.25) return gamln1(x) + alnrel(x);
    return gamln1(x - 1.0) + std::log(x * (1.0 + x));
}

}  // namespace

// 1 < max(a, b) < 8 with min(a, b) < 1: max(a, b) lowered into (1, 2] by the recurrence, and
// Gamma(c) for the lowered c from 1 + gam1(c - 1).
BetaShapeTerms kelvo::special::beta_shape_terms(double a, double b) {
    double small = std::min(a, b);
    double large = std::max(a, b);
    if (small >= 1.0) return {betaln(a, b)};
    if (large >= 8.0) return {gamln1(small) + algdiv(small, large)};
    if (large > 1.0) {
        const double u = log_shape_reduction(small, large) + gamln1(small);
        large -= 1.0;
        return {u, 1.0 + gam1(large), one_plus_gam1_of_sum(small + large)};
    }
    return {0.0, (1.0 + gam1(a)) * (1.0 + gam1(b)) / one_plus_gam1_of_sum(a + b)};
}

double kelvo::special::bcorr(double a0, double b0) {
    if (any_nan(a0, b0)) return quiet_nan;
    const double a = std::min(a0, b0);
    const double b = std::max(a0, b0);
    const double h = a / b;
    const double cw = h / (1.0 + h);
    const double x = 1.0 / (1.0 + h);
    const double w = stirling_difference(b, x, cw);
    const double t = (1.0 / a) * (1.0 / a);
    return (((((c5 * t + c4) * t + c3) * t + c2) * t + c1) * t + c0) / a + w;
}

double kelvo::special::algdiv(double av, double bv) {
    if (any_nan(av, bv)) return quiet_nan;
    double h;
    double cw;
    double x;
    double d;
    if (av > bv) {
        h = bv / av;
        cw = 1.0 / (1.0 + h);
        x = h / (1.0 + h);
        d = av + (bv - 0.5);
    } else {
        h = av / bv;
        cw = h / (1.0 + h);
        x = 1.0 / (1.0 + h);
        d = bv + (av - 0.5);
    }
    const double w = stirling_difference(bv, x, cw);
    double ratio = av / bv;
    const double u = d * alnrel(ratio);
    const double v = av * (std::log(bv) - 1.0);
    return u > v ? (w - v) - u : (w - u) - v;
}

double kelvo::special::betaln(double a0, double b0) {
    if (any_nan(a0, b0)) return quiet_nan;
    double a = std::min(a0, b0);
    double b = std::max(a0, b0);
    if (a >= 8.0) {
        const double w = bcorr(a, b);
        double h = a / b;
        const double cw = h / (1.0 + h);
        const double u = -(a - 0.5) * std::log(cw);
        const double v = b * alnrel(h);
        if (u > v) return (((-0.5 * std::log(b) + half_ln_2pi) + w) - v) - u;
        return (((-0.5 * std::log(b) + half_ln_2pi) + w) - u) - v;
    }
    if (a < 1.0) {
        if (b < 8.0) {
            double apb = a + b;
            return gamln(a) + (gamln(b) - gamln(apb));
        }
        return gamln(a) + algdiv(a, b);
    }

    double w = 0.0;
    if (a <= 2.0) {
        if (b <= 2.0) return gamln(a) + gamln(b) - log_gamma_of_sum(a, b);
        if (b >= 8.0) return gamln(a) + algdiv(a, b);
    } else {
        // 2 < a < 8: reduce a to (1, 2] by the recurrence.
        const int n = static_cast<int>(a - 1.0);
        if (b > 1000.0) {
            double prod = 1.0;
            for (int i = 0; i < n; ++i) {
                a -= 1.0;
                prod *= a / (1.0 + a / b);
            }
            return (std::log(prod) - n * std::log(b)) + (gamln(a) + algdiv(a, b));
        }
        double prod = 1.0;
        for (int i = 0; i < n; ++i) {
            a -= 1.0;
            const double h = a / b;
            prod *= h / (1.0 + h);
        }
        w = std::log(prod);
        if (b >= 8.0) return w + gamln(a) + algdiv(a, b);
    }

    // b < 8: reduce b to (1, 2] as well.
    const int n = static_cast<int>(b - 1.0);
    double z = 1.0;
    for (int i = 0; i < n; ++i) {
        b -= 1.0;
        z *= b / (a + b);
    }
    return w + std::log(z) + (gamln(a) + (gamln(b) - log_gamma_of_sum(a, b)));
}

extern "C" {

double bcorr_(double *a0, double *b0) { return bcorr(*a0, *b0); }

double algdiv_(double *a, double *b) { return algdiv(*a, *b); }

double gsumln_(double *a, double *b) { return log_gamma_of_sum(*a, *b); }

double betaln_(double *a0, double *b0) { return betaln(*a0, *b0); }

double brcomp_(double *a, double *b, double *x, double *y) {
    if (any_nan(*a, *b) || any_nan(*x, *y)) return quiet_nan;
    if (*x == 0.0 || *y == 0.0) return 0.0;
    return prefactor<false>(0, *a, *b, *x, *y, 0.0, 0.0, prefactor_terms(*a, *b, *x, *y));
}

double brcmp1_(int *mu, double *a, double *b, double *x, double *y) {
    if (any_nan(*a, *b) || any_nan(*x, *y)) return quiet_nan;
    return prefactor<true>(*mu, *a, *b, *x, *y, 0.0, 0.0, prefactor_terms(*a, *b, *x, *y));
}

}  // extern "C"

double kelvo::special::beta_prefactor_exact(double a, double b, DoubleDouble x, DoubleDouble y,
                                            BetaShapeMemo *memo) {
    if (any_nan(a, b) || any_nan(x.hi, y.hi)) return quiet_nan;
    if (x.hi == 0.0 || y.hi == 0.0) return 0.0;
    return prefactor<false>(0, a, b, x.hi, y.hi, x.lo, y.lo, prefactor_terms(a, b, x.hi, y.hi, memo));
}

double kelvo::special::beta_prefactor_scaled_exact(int mu, double a, double b, DoubleDouble x, DoubleDouble y,
                                                   const BetaShapeTerms &terms) {
    if (any_nan(a, b) || any_nan(x.hi, y.hi)) return quiet_nan;
    return prefactor<true>(mu, a, b, x.hi, y.hi, x.lo, y.lo, terms);
}
