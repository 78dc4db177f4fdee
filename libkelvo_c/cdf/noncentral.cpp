// The noncentral chi-square and noncentral F distribution functions, as Poisson mixtures of
// central terms: with lambda = pnonc/2,
//   P = sum_i e^-lambda lambda^i / i! * C_i,
// where C_i is the central chi-square distribution with df + 2i degrees of freedom at x, or
// the incomplete beta ratio I_bx(dfn/2 + i, dfd/2). Both sums start at the central index
// m = trunc(lambda) (1 when that is 0), where the Poisson weight is largest, and walk outward
// in both directions, the central terms following by their recurrences:
//   C_{i-1} = C_i + x^g e^-x / Gamma(g + 1) (chi-square, g = (df + 2(i - 1))/2, x halved),
//   I_x(c - 1, e) = I_x(c, e) + Gamma(c + e - 1)/(Gamma(c) Gamma(e)) x^(c-1) y^e (beta),
// until a term falls below a fixed fraction of the sum.
//
// The index m is held as an integer-valued double, so that no noncentrality overflows it.
// The chi-square passes stop after 1001 terms each. The F passes have no term limit in the
// algorithm; each here also stops once the sum is NaN (no later term can change it) or after
// a million terms, far beyond the some ten thousand the stopping test needs at any
// noncentrality, and gives NaN for both tails.
#include <cmath>
#include <limits>

#include "kelvo/kelvo.h"

namespace {

constexpr double kChiTermFraction = 1e-5;
constexpr double kFTermFraction = 1e-4;
constexpr double kSmallestSum = 1e-20;
constexpr int kChiMaxTerms = 1000;
constexpr long kFMaxTerms = 1000000;

double central_index(double lambda) {
    double m = std::trunc(lambda);
    return m == 0.0 ? 1.0 : m;
}

double log_gamma(double x) { return alngam_(&x); }

// e^-lambda lambda^m / m!
double poisson_weight(double m, double lambda) {
    return std::exp(m * std::log(lambda) - lambda - log_gamma(m + 1.0));
}

}  // namespace

extern "C" {

int cumchn_(double *x, double *df, double *pnonc, double *cum, double *ccum) {
    if (*x <= 0.0) {
        *cum = 0.0;
        *ccum = 1.0;
        return 0;
    }
    if (*pnonc <= 1e-10) return cumchi_(x, df, cum, ccum);

    const double lambda = *pnonc * 0.5;
    const double m = central_index(lambda);
    const double h = *x * 0.5;
    auto degrees = [&](double i) { return *df + 2.0 * i; };

    const double weight = poisson_weight(m, lambda);
    double central_df = degrees(m);
    double central = 0.0;
    cumchi_(x, &central_df, &central, ccum);
    double g = central_df * 0.5;
    const double adjustment = std::exp(g * std::log(h) - h - log_gamma(1.0 + g));

    double sum = weight * central;

    // Backward from m: the central terms grow by the adjustments.
    double a = adjustment, d = 0.0, w = weight, i = m;
    for (int n = 0;;) {
        g = degrees(i) * 0.5;
        a = a * g / h;
        d += a;
        w = w * i / lambda;
        double term = w * (central + d);
        sum += term;
        i -= 1.0;
        ++n;
        if (n > kChiMaxTerms || sum < kSmallestSum || term < kChiTermFraction * sum || i == 0.0) break;
    }

    // Forward from m: the central terms shrink by the adjustments.
    a = d = adjustment;
    w = weight;
    i = m;
    for (int n = 0;;) {
        w = w * lambda / (i + 1.0);
        double term = w * (central - d);
        sum += term;
        i += 1.0;
        g = degrees(i) * 0.5;
        a = a * h / g;
        d += a;
        ++n;
        if (n > kChiMaxTerms || sum < kSmallestSum || term < kChiTermFraction * sum) break;
    }

    *cum = sum;
    *ccum = (0.5 - sum) + 0.5;
    return 0;
}

int cumfnc_(double *f, double *dfn, double *dfd, double *pnonc, double *cum, double *ccum) {
    if (*f <= 0.0) {
        *cum = 0.0;
        *ccum = 1.0;
        return 0;
    }
    if (*pnonc < 1e-10) return cumf_(f, dfn, dfd, cum, ccum);

    const double lambda = *pnonc * 0.5;
    const double m = central_index(lambda);
    const double weight = poisson_weight(m, lambda);

    const double u = *dfn * *f;
    const double v = *dfd + u;
    double bx, by = *dfd / v;
    if (by > 0.5) {
        bx = u / v;
        by = 1.0 - bx;
    } else {
        bx = 1.0 - by;
    }

    double c = *dfn * 0.5 + m;
    double e = *dfd * 0.5;
    double lower = 0.0, upper = 0.0;
    int ierr = 0;
    bratio_(&c, &e, &bx, &by, &lower, &upper, &ierr);
    double c_lo = c, c_hi = c;
    double b_lo = lower, b_hi = lower;
    double sum = weight * lower;
    const double log_bx = std::log(bx), log_by = std::log(by);

    // Backward from m: I_x(c - 1, e) = I_x(c, e) + t with t following its own recurrence.
    double w = weight, i = m;
    double t_lo = std::exp(log_gamma(c_lo + e) - log_gamma(c_lo + 1.0) - log_gamma(e) +
                           c_lo * log_bx + e * log_by);
    long n = 0;
    while (!(sum < kSmallestSum || w * b_lo < kFTermFraction * sum) && i > 0.0) {
        if (++n > kFMaxTerms || std::isnan(sum)) {
            *cum = *ccum = std::numeric_limits<double>::quiet_NaN();
            return 0;
        }
        w = w * i / lambda;
        i -= 1.0;
        c_lo -= 1.0;
        t_lo = (c_lo + 1.0) / ((c_lo + e) * bx) * t_lo;
        b_lo += t_lo;
        sum += w * b_lo;
    }

    // Forward from m + 1: I_x(c + 1, e) = I_x(c, e) - t.
    i = m + 1.0;
    w = weight;
    double t_hi;
    if (c_hi - 1.0 + e == 0.0)
        t_hi = std::exp(-log_gamma(c_hi) - log_gamma(e) + (c_hi - 1.0) * log_bx + e * log_by);
    else
        t_hi = std::exp(log_gamma(c_hi - 1.0 + e) - log_gamma(c_hi) - log_gamma(e) +
                        (c_hi - 1.0) * log_bx + e * log_by);
    n = 0;
    do {
        if (++n > kFMaxTerms || std::isnan(sum)) {
            *cum = *ccum = std::numeric_limits<double>::quiet_NaN();
            return 0;
        }
        w = w * lambda / i;
        i += 1.0;
        c_hi += 1.0;
        t_hi = (c_hi + e - 2.0) * bx / (c_hi - 1.0) * t_hi;
        b_hi -= t_hi;
        sum += w * b_hi;
    } while (!(sum < kSmallestSum || w * b_hi < kFTermFraction * sum));

    *cum = sum;
    *ccum = (0.5 - sum) + 0.5;
    return 0;
}

}  // extern "C"
