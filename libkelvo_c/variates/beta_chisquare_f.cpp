// Beta, chi-square, F, noncentral chi-square and noncentral F deviates.
//
// genbet_: Cheng, "Generating beta variates with nonintegral shape parameters", Comm. ACM 21
//   (1978): algorithm BB when both shapes exceed 1, BC otherwise, with the set-up kept while
//   the shapes repeat.
// genchi_, genf_, gennch_, gennf_: compositions of the gamma and normal deviates. The F forms
//   guard their ratio against overflow and then print a notice and return 1.0e37.
//
// Constants written with an f suffix are the published decimals rounded to single precision.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "host_interface.h"
#include "kelvo/kelvo.h"
#include "variates/variates.h"

namespace {

using kelvo::variates::standard_gamma;
using kelvo::variates::select_uniform;
using kelvo::variates::standard_normal;
using kelvo::variates::uniform;

// The exponential is kept below the largest single-precision value the algorithm was
// published for.
constexpr double kExpOverflow = 1.0e38;
constexpr double kLargestExponent = 87.49822299804687;
constexpr double kSmallestRatio = 1.0e-37;
constexpr double kLog4 = 1.3862944f;
constexpr double kOnePlusLog5 = 2.609438f;

// W(v, a0) = a0 exp(v), kept finite.
inline double guarded_exp(double v, double a0) {
    if (a0 > 1.0) {
        if (v > kLargestExponent) return kExpOverflow;
        double e = std::exp(v);
        return e > kExpOverflow / a0 ? kExpOverflow : e * a0;
    }
    if (v > kLargestExponent) {
        double y = std::log(a0) + v;
        return y > kLargestExponent ? kExpOverflow : std::exp(y);
    }
    return std::exp(v) * a0;
}

// The set-up of genbet_ for the last pair of shapes (the key).
struct {
    double key_a = -1.0e37, key_b = -1.0e37;
    bool stale = true;
    double a0 = 0.0, b0 = 0.0, alpha = 0.0, beta = 0.0;
    double gamma = 0.0;                  // BB
    double delta = 0.0, k1 = 0.0, k2 = 0.0;  // BC
} beta_setup;

// BB: both shapes above 1. Returns w.
double cheng_bb() {
    auto &c = beta_setup;
    if (c.stale) {
        c.a0 = std::min(c.key_a, c.key_b);
        c.b0 = std::max(c.key_a, c.key_b);
        c.alpha = c.a0 + c.b0;
        c.beta = std::sqrt((c.alpha - 2.0) / (2.0 * c.a0 * c.b0 - c.alpha));
        c.gamma = c.a0 + 1.0 / c.beta;
        c.stale = false;
    }
    for (;;) {
        double u1 = uniform();
        double u2 = uniform();
        double v = c.beta * std::log(u1 / (1.0 - u1));
        double w = guarded_exp(v, c.a0);
        double z = u1 * u1 * u2;
        double r = c.gamma * v - kLog4;
        double s = c.a0 + r - w;
        if (s + kOnePlusLog5 >= 5.0 * z) return w;
        double t = std::log(z);
        if (s > t) return w;
        if (c.alpha / (c.b0 + w) < kSmallestRatio) continue;
        if (r + c.alpha * std::log(c.alpha / (c.b0 + w)) < t) continue;
        return w;
    }
}

// BC: the smaller shape at most 1. Returns w.
double cheng_bc() {
    auto &c = beta_setup;
    if (c.stale) {
        c.a0 = std::max(c.key_a, c.key_b);
        c.b0 = std::min(c.key_a, c.key_b);
        c.alpha = c.a0 + c.b0;
        c.beta = 1.0 / c.b0;
        c.delta = 1.0 + c.a0 - c.b0;
        c.k1 = c.delta * (0.0138889f + 0.0416667f * c.b0) / (c.a0 * c.beta - 0.777778f);
        c.k2 = 0.25 + (0.5 + 0.25 / c.delta) * c.b0;
        c.stale = false;
    }
    for (;;) {
        double u1 = uniform();
        double u2 = uniform();
        double z;
        if (u1 < 0.5) {
            double y = u1 * u2;
            z = u1 * y;
            if (0.25 * u2 + z - y >= c.k1) continue;
        } else {
            z = u1 * u1 * u2;
            if (z <= 0.25) return guarded_exp(c.beta * std::log(u1 / (1.0 - u1)), c.a0);
            if (z >= c.k2) continue;
        }
        double v = c.beta * std::log(u1 / (1.0 - u1));
        double w = guarded_exp(v, c.a0);
        if (c.alpha / (c.b0 + w) < kSmallestRatio) continue;
        if (c.alpha * (std::log(c.alpha / (c.b0 + w)) + v) - kLog4 < std::log(z)) continue;
        return w;
    }
}

// The noncentral forms draw the chi-square with df - 1 degrees of freedom only from this
// threshold on; below it the deviate is the single noncentral square.
constexpr double kNoncentralThreshold = 1.000001f;
constexpr double kOverflowFactor = 1.0e-37f;
constexpr double kOverflowValue = 1.0e37f;

// The status and unit cells of the console lines.
int notice_status = 0;
int notice_unit = 0;

void notice(const char *line) {
    basout_(&notice_status, &notice_unit, const_cast<char *>(line), static_cast<long>(std::strlen(line)));
}

// The ratio of two scaled chi-square deviates, or the overflow value with a notice.
double f_ratio(double xnum, double xden, const char *first_line, const char *second_line) {
    if (xden <= kOverflowFactor * xnum) {
        notice(first_line);
        notice(second_line);
        return kOverflowValue;
    }
    return xnum / xden;
}

// The noncentral chi-square deviate of gennch_ and of the numerator of gennf_. NaN degrees of
// freedom take the first form, so that they give NaN.
double noncentral_square(double df, double lambda, bool scale_by_df) {
    if (!(df < kNoncentralThreshold)) {
        double shifted = standard_normal() + std::sqrt(lambda);
        double x = 2.0 * standard_gamma((df - 1.0) / 2.0) + shifted * shifted;
        return scale_by_df ? x / df : x;
    }
    double shifted = standard_normal() + std::sqrt(lambda);
    return shifted * shifted;
}

double beta_deviate(double a, double b) {
    // Outside the domain (a shape <= 0, NaN): NaN, without drawing and without touching the
    // set-up.
    if (!(a > 0.0 && b > 0.0)) return std::numeric_limits<double>::quiet_NaN();
    auto &c = beta_setup;
    if (a != c.key_a || b != c.key_b) {
        c.key_a = a;
        c.key_b = b;
        c.stale = true;
    }
    double w = std::min(a, b) > 1.0 ? cheng_bb() : cheng_bc();
    return a == c.a0 ? w / (c.b0 + w) : c.b0 / (c.b0 + w);
}

inline double chisquare_deviate(double df) { return 2.0 * standard_gamma(df * 0.5); }

double f_deviate(double dfn, double dfd) {
    double xnum = 2.0 * standard_gamma(dfn / 2.0) / dfn;
    double xden = 2.0 * standard_gamma(dfd / 2.0) / dfd;
    return f_ratio(xnum, xden, "F: generated numbers would cause overflow", " GENF returning 1.0E37");
}

double noncentral_f_deviate(double dfn, double dfd, double xnonc) {
    double xnum = noncentral_square(dfn, xnonc, true);
    double xden = 2.0 * standard_gamma(dfd / 2.0) / dfd;
    return f_ratio(xnum, xden, "nf: Generated numbers would cause overflow", " returning 1.0E37");
}

}  // namespace

extern "C" {

double genbet_(double *aa, double *bb) {
    select_uniform();
    return beta_deviate(*aa, *bb);
}

double genchi_(double *df) {
    select_uniform();
    return chisquare_deviate(*df);
}

double genf_(double *dfn, double *dfd) {
    select_uniform();
    return f_deviate(*dfn, *dfd);
}

double gennch_(double *df, double *xnonc) {
    select_uniform();
    return noncentral_square(*df, *xnonc, false);
}

double gennf_(double *dfn, double *dfd, double *xnonc) {
    select_uniform();
    return noncentral_f_deviate(*dfn, *dfd, *xnonc);
}

void fill_genbet(double *out, int64_t count, double *aa, double *bb) {
    select_uniform();
    for (int64_t i = 0; i < count; ++i) out[i] = beta_deviate(*aa, *bb);
}

void fill_genchi(double *out, int64_t count, double *df) {
    select_uniform();
    for (int64_t i = 0; i < count; ++i) out[i] = chisquare_deviate(*df);
}

void fill_genf(double *out, int64_t count, double *dfn, double *dfd) {
    select_uniform();
    for (int64_t i = 0; i < count; ++i) out[i] = f_deviate(*dfn, *dfd);
}

void fill_gennch(double *out, int64_t count, double *df, double *xnonc) {
    select_uniform();
    for (int64_t i = 0; i < count; ++i) out[i] = noncentral_square(*df, *xnonc, false);
}

void fill_gennf(double *out, int64_t count, double *dfn, double *dfd, double *xnonc) {
    select_uniform();
    for (int64_t i = 0; i < count; ++i) out[i] = noncentral_f_deviate(*dfn, *dfd, *xnonc);
}

}  // extern "C"
