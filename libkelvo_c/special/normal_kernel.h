// The standard normal distribution function, both tails at once, by the rational Chebyshev
// approximations of W. J. Cody, "Rational Chebyshev approximations for the error function",
// Math. Comp. 23 (1969), in the form of his ANORM routine: a rational function of z^2 near
// 0, one of |z| in the middle range, and one of 1/z^2 in the tails, where the Gaussian factor
// exp(-z^2/2) is split as exp(-k^2/2) exp(-(z - k)(z + k)/2) with k a truncation of z.
//
// Inline so that cumnor_ and the Newton iteration of the normal quantile share this one body
// without a call through the library's symbol table per evaluation.
#pragma once

#include <array>
#include <cmath>
#include <limits>

namespace kelvo::special::normal {

// Cody's coefficients, ANORM (index 1 first).
constexpr double a[5] = {2.2352520354606837, 161.02823106855587, 1067.6894854603709, 18154.98125334356,
                         0.06568233791820745};
constexpr double b[4] = {47.202581904688245, 976.0985517377767, 10260.932208618979, 45507.78933502673};
constexpr double g[9] = {0.39894151208813466, 8.883149794388377,  93.50665613217785,
                         597.2702763948002,   2494.5375852903726, 6848.190450536283,
                         11602.65143764735,   9842.714838383978,  1.0765576773720192e-08};
constexpr double h[8] = {22.266688044328117, 235.387901782625,  1519.3775994075547, 6485.558298266761,
                         18615.571640885097, 34900.95272114598, 38912.00328609327,  19685.429676859992};
constexpr double p[6] = {0.215898534057957,     0.12740116116024736,    0.022235277870649807,
                         0.0014216191932278934, 2.9112874951168793e-05, 0.023073441764940174};
constexpr double q[5] = {1.284260096144911, 0.4682382124808651, 0.06598813786892856, 0.0037823963320275824,
                         7.297515550839662e-05};

constexpr double kOneOverSqrtTwoPi = 0.3989422804014327;
constexpr double kFirstRangeEnd = 0.66291;
constexpr double kSecondRangeEnd = 5.656854248;  // sqrt(32) to ten digits
// Beyond |z| = 40 the tail exp(-z^2/2)/(|z| sqrt(2 pi)) < 1e-349 is far below the smallest
// normalized double, where every tail is returned as 0 anyway. Past about 4e14 the split of
// the exponent fails as well: k = trunc(1.6 v)/1.6 can round above v, and the two factors
// become 0 and infinity.
constexpr double kNoTail = 40.0;

// Half the machine precision, below which z^2 is dropped, and the smallest normalized
// double, below which a tail is returned as 0 (spmpar_(1)/2 and spmpar_(2)).
constexpr double kHalfPrecision = std::numeric_limits<double>::epsilon() / 2;
constexpr double kSmallest = std::numeric_limits<double>::min();

// exp(-v^2/2) with the exponent split at k = trunc(1.6 v)/1.6, both factors by exp.
inline double gaussian_direct(double v) {
    double k = std::trunc(v * 1.6) / 1.6;
    double u = (v - k) * (v + k);
    return std::exp(-k * k * 0.5) * std::exp(-u * 0.5);
}

inline double gaussian_times_direct(double v, double r) { return gaussian_direct(v) * r; }

// Below |v| = kNoTail, trunc(1.6 |v|) is one of 64 integers n. For each, k = n/1.6 and
// exp(-k^2/2) are kept, formed by the same division and the same exp as above, so that the
// split below gives gaussian_times_direct's value to the last bit.
constexpr int kSplitPoints = 64;
static_assert(kNoTail * 1.6 <= kSplitPoints);

struct GaussianSplit {
    std::array<double, kSplitPoints> k;
    std::array<double, kSplitPoints> first_factor;
};

inline GaussianSplit make_gaussian_split() {
    GaussianSplit split{};
    for (int n = 0; n < kSplitPoints; ++n) {
        const double k = n / 1.6;
        // Through a volatile, so that the compiler cannot fold exp at build time with its own
        // exp, whose last bit may differ from the run-time library's.
        volatile double exponent = -k * k * 0.5;
        split.k[n] = k;
        split.first_factor[n] = std::exp(exponent);
    }
    return split;
}

inline const GaussianSplit gaussian_split = make_gaussian_split();

// gaussian_direct(v) with its first exponential taken from the table. The split depends on
// |v| only (negating v negates k and leaves both factors as they are). Off the table (a NaN
// v; the kernel itself stops at kNoTail) it goes the direct way.
inline double gaussian(double v) {
    const double y = std::fabs(v);
    const double scaled = y * 1.6;
    if (!(scaled < kSplitPoints)) return gaussian_direct(v);
    const int n = static_cast<int>(scaled);
    const double k = gaussian_split.k[n];
    const double u = (y - k) * (y + k);
    return gaussian_split.first_factor[n] * std::exp(-u * 0.5);
}

inline double gaussian_times(double v, double r) { return gaussian(v) * r; }

// Beyond kSecondRangeEnd, the tail beyond |z| over exp(-z^2/2): Cody's rational in 1/z^2.
inline double tail_over_gaussian(double z) {
    const double s = 1.0 / (z * z);
    double num = p[5] * s, den = s;
    for (int i = 0; i < 4; ++i) {
        num = (num + p[i]) * s;
        den = (den + q[i]) * s;
    }
    const double r = s * (num + p[4]) / (den + q[4]);
    return (kOneOverSqrtTwoPi - r) / std::fabs(z);
}

// Up to kFirstRangeEnd, Phi(z) - 1/2: Cody's rational in z^2 times z.
inline double central_offset(double z) {
    double s = std::fabs(z) > kHalfPrecision ? z * z : 0.0;
    double num = a[4] * s, den = s;
    for (int i = 0; i < 3; ++i) {
        num = (num + a[i]) * s;
        den = (den + b[i]) * s;
    }
    return z * (num + a[3]) / (den + b[3]);
}

// The tail r beyond |z| and its complement as Phi(z) and 1 - Phi(z), by the sign of z.
inline void assign_tails(double z, double r, double *result, double *ccum) {
    const double rest = 1.0 - r;
    const bool upper = z > 0;
    *result = upper ? rest : r;
    *ccum = upper ? r : rest;
}

// Phi(z) in *result and 1 - Phi(z) in *ccum, as normal_kernel gives them; returns the
// Gaussian factor exp(-z^2/2) that the middle range and the tails form on the way, and 0
// where none is formed (the central range, beyond kNoTail, a NaN z).
inline double normal_kernel_and_gaussian(double z, double *result, double *ccum) {
    const double y = std::fabs(z);
    double gauss = 0.0;
    if (y <= kFirstRangeEnd) {
        const double t = central_offset(z);
        *result = 0.5 + t;
        *ccum = 0.5 - t;
    } else if (y <= kSecondRangeEnd) {
        double num = g[8] * y, den = y;
        for (int i = 0; i < 7; ++i) {
            num = (num + g[i]) * y;
            den = (den + h[i]) * y;
        }
        gauss = gaussian(y);
        assign_tails(z, gauss * ((num + g[7]) / (den + h[7])), result, ccum);
    } else if (!std::isnan(z)) {
        double r = 0.0;
        if (y < kNoTail) {
            gauss = gaussian(z);
            r = gauss * tail_over_gaussian(z);
        }
        assign_tails(z, r, result, ccum);
        // Only here can a tail fall below the smallest normalized double (in the middle
        // range it is above 7e-9).
        if (*result < kSmallest) *result = 0.0;
        if (*ccum < kSmallest) *ccum = 0.0;
    } else {
        // The argument's NaN, quieted, with the sign turned as the split's exponent -u/2
        // turns it.
        *result = -(z + 0.0);
        *ccum = *result;
    }
    return gauss;
}

// Phi(z) in *result and 1 - Phi(z) in *ccum; tails below the smallest normalized double are 0.
inline void normal_kernel(double z, double *result, double *ccum) { normal_kernel_and_gaussian(z, result, ccum); }

}  // namespace kelvo::special::normal
