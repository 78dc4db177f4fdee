// The regularized incomplete gamma ratios P(a, x) and Q(a, x) = 1 - P(a, x), by the algorithm
// of A. R. DiDonato and A. H. Morris, "Computation of the incomplete gamma function ratios
// and their inverse", ACM TOMS 12 (1986), ACM Algorithm 654: finite sums for integer and
// half-integer a, a series for small a, Taylor and asymptotic series, Legendre's continued
// fraction, and N. M. Temme's uniform expansion (1979) for large a near the transition x = a.
// grat1_ is the small-a companion of Algorithm 708 (DiDonato and Morris, 1992).
//
// The series and the continued fraction run until their published stopping tests; each also
// has a cap far above what any finite argument needs (measured over the reference grid, see
// kMaxFractionSteps and kMaxSeriesTerms below), and a binding cap gives NaN for both ratios.
#include <algorithm>
#include <cmath>

#include "kelvo/kelvo.h"
#include "special_support.h"

using namespace kelvo::special;

namespace {

constexpr double ln10 = 2.30258509299405;
constexpr double rt2pin = 0.398942280401433;  // 1/sqrt(2 pi)
constexpr double rtpi = 1.77245385090552;     // sqrt(pi)

// Safety caps on the open loops, 100 times the most steps taken over the reference grid of
// tests/data/gamma_reference.txt: 74 for the continued fraction, 44 for the series (a dense
// scan of a up to 1e7 needs at most 78 and 77).
constexpr int kMaxFractionSteps = 7400;
constexpr int kMaxSeriesTerms = 4400;

// Accuracy sets by iop - 1: tolerance, the shape from which the large-a methods apply, the
// Temme switch |s| <= e00/sqrt(a), and the x from which the asymptotic series applies.
constexpr double acc0[3] = {5e-15, 5e-07, 0.0005};
constexpr double big[3] = {20.0, 14.0, 10.0};
constexpr double e00[3] = {0.00025, 0.025, 0.14};
constexpr double x00[3] = {31.0, 17.0, 9.7};

// Taylor coefficients of Temme's c_k(eta), constant term first (row k holds d_k0, d_k1, ...),
// to 15 significant digits: tools/make_temme_coefficients.py derives them exactly, and
// tools/temme_coefficients.txt is its output.
constexpr double d0[14] = {-0.333333333333333,    0.0833333333333333,    -0.0148148148148148,   0.00115740740740741,
                           0.000352733686067019,  -0.000178755144032922, 3.91926317852244e-05,  -2.18544851067999e-06,
                           -1.85406221071516e-06, 8.29671134095309e-07,  -1.76659527368261e-07, 6.7078535434015e-09,
                           1.02618097842403e-08,  -4.38203601845335e-09};
constexpr double d1[13] = {-0.00185185185185185,  -0.00347222222222222,  0.00264550264550265,  -0.00099022633744856,
                           0.000205761316872428,  -4.01877572016461e-07, -1.809855033449e-05,  7.64916091608111e-06,
                           -1.61209008945634e-06, 4.64712780280743e-09,  1.37863344691572e-07, -5.7525456035177e-08,
                           1.19516285997781e-08};
constexpr double d2[11] = {0.00413359788359788,   -0.00268132716049383,  0.000771604938271605,  2.0093878600823e-06,
                           -0.000107366532263652, 5.29234488291201e-05,  -1.27606351886187e-05, 3.42357873409614e-08,
                           1.37219573090629e-06,  -6.29899213838005e-07, 1.42806142060642e-07};
constexpr double d3[9] = {0.000649434156378601, 0.000229472093621399,  -0.000469189494395256,
                          0.000267720632062839, -7.56180167188398e-05, -2.3965051138673e-07,
                          1.10826541153473e-05, -5.6749528269916e-06,  1.42309007324359e-06};
constexpr double d4[7] = {-0.000861888290916712, 0.000784039221720067,  -0.00029907248030319, -1.46384525788434e-06,
                          6.64149821546512e-05,  -3.96836504717943e-05, 1.13757269706784e-05};
constexpr double d5[5] = {-0.000336798553366358, -6.97281375836586e-05, 0.000277275324495939, -0.000199325705161888,
                          6.79778047793721e-05};
constexpr double d6[3] = {0.000531307936463992, -0.000592166437353694, 0.000270878209671804};
constexpr double d70 = 0.000344367606892378;

// d[0] + d[1] z + ... + d[count-1] z^(count-1)
template <size_t N>
double row(const double (&d)[N], size_t count, double z) {
    double result = d[count - 1];
    for (size_t i = count - 1; i-- > 0;) result = result * z + d[i];
    return result;
}

double seven_terms(double u, double c0, double c1, double c2, double c3, double c4, double c5, double c6) {
    return ((((((d70 * u + c6) * u + c5) * u + c4) * u + c3) * u + c2) * u + c1) * u + c0;
}

struct Ratios {
    double p;
    double q;
};

constexpr Ratios failed{quiet_nan, quiet_nan};

Ratios from_p(double p) { return {p, 0.5 + (0.5 - p)}; }
Ratios from_q(double q) { return {0.5 + (0.5 - q), q}; }

// The limits when one of a, x is 0 or the prefactor underflows.
Ratios limits(double a, double x) { return x <= a ? Ratios{0.0, 1.0} : Ratios{1.0, 0.0}; }

// erfc(sqrt(x)) for x >= 1/4 as exp(x) erfc(sqrt(x)) times e^-x: e^-x from the exact x, not
// from the square of the rounded sqrt(x), which would move it by x ulp.
double erfc_of_root(double x, double rx) { return erfc1(1, rx) * std::exp(-x); }

// a = 1/2: P = erf(sqrt(x)), Q = erfc(sqrt(x)), each from the side that keeps it accurate.
Ratios half(double x) {
    double rx = std::sqrt(x);
    if (x < 0.25) return from_p(erf_(&rx));
    return from_q(erfc_of_root(x, rx));
}

// Q/r by Legendre's continued fraction, evaluated through its even and odd convergents;
// r = e^-x x^a / Gamma(a). NaN when the cap binds.
double continued_fraction(double a, double x, double tol) {
    double a2nm1 = 1.0;
    double a2n = 1.0;
    double b2nm1 = x;
    double b2n = x + (1.0 - a);
    double c = 1.0;
    for (int step = 0; step < kMaxFractionSteps; ++step) {
        a2nm1 = x * a2n + c * a2nm1;
        b2nm1 = x * b2n + c * b2nm1;
        const double am0 = a2nm1 / b2nm1;
        c += 1.0;
        const double cma = c - a;
        a2n = a2nm1 + cma * a2n;
        b2n = b2nm1 + cma * b2n;
        const double an0 = a2n / b2n;
        if (!(std::fabs(an0 - am0) >= tol * an0)) return an0;
    }
    return quiet_nan;
}

// The series for a < 1 and x < 1.1 (DiDonato and Morris, eq. 17), with P or Q formed
// directly according to which one is small.
Ratios small_a_series(double a, double x, double tol) {
    double an = 3.0;
    double c = x;
    double sum = x / (a + 3.0);
    double t;
    int step = 0;
    do {
        if (++step > kMaxSeriesTerms) return failed;
        an += 1.0;
        c = -c * (x / an);
        t = c / (a + an);
        sum += t;
    } while (std::fabs(t) > tol);
    const double j = a * x * ((sum / 6.0 - 0.5 / (a + 2.0)) * x + 1.0 / (a + 1.0));
    double z = a * std::log(x);
    double av = a;
    const double h = gam1(av);
    const double g = 1.0 + h;
    const bool direct_p = x < 0.25 ? z <= -0.13394 : a >= x / 2.59;
    if (direct_p) {
        // x^a with a ln x beyond 16 in size (x below 1e-7 at a = 1, and every x next to the
        // subnormals) in double length: exp of the rounded exponent is off by |z| ulp of 1.
        const double w = z >= -16.0 ? std::exp(z) : exp_power(a, x) * std::exp(x);
        return from_p(w * g * (0.5 + (0.5 - j)));
    }
    const double l = rexp_(&z);
    const double w = 0.5 + (0.5 + l);
    const double q = (w * j - l) * g - h;
    if (q < 0.0) return {1.0, 0.0};
    return from_q(q);
}

// With the prefactor r = e^-x x^a / Gamma(a) in hand (a >= 1): the Taylor series for P/r when
// x <= max(a, ln 10), the continued fraction for Q/r when x < x0, the asymptotic series for
// Q/r beyond. The first twenty terms of each series are kept and added last, smallest first.
Ratios with_prefactor(double a, double x, double r, double acc, double e, double x0) {
    if (r == 0.0) return limits(a, x);
    double wk[20];
    if (x <= std::max(a, ln10)) {
        double apn = a + 1.0;
        double t = x / apn;
        wk[0] = t;
        int n = 2;
        for (; n <= 20; ++n) {
            apn += 1.0;
            t *= x / apn;
            if (t <= 1e-3) break;
            wk[n - 1] = t;
        }
        if (n > 20) n = 20;
        double sum = t;
        const double tol = 0.5 * acc;
        int step = 0;
        do {
            if (++step > kMaxSeriesTerms) return failed;
            apn += 1.0;
            t *= x / apn;
            sum += t;
        } while (t > tol);
        for (int m = n - 1; m >= 1; --m) sum += wk[m - 1];
        return from_p((r / a) * (1.0 + sum));
    }
    if (x < x0) {
        const double fraction = continued_fraction(a, x, std::max(5.0 * e, acc));
        if (std::isnan(fraction)) return failed;
        return from_q(r * fraction);
    }
    double amn = a - 1.0;
    double t = amn / x;
    wk[0] = t;
    int n = 2;
    for (; n <= 20; ++n) {
        amn -= 1.0;
        t *= amn / x;
        if (std::fabs(t) <= 1e-3) break;
        wk[n - 1] = t;
    }
    if (n > 20) n = 20;
    double sum = t;
    int step = 0;
    while (std::fabs(t) > acc) {
        if (++step > kMaxSeriesTerms) return failed;
        amn -= 1.0;
        t *= amn / x;
        sum += t;
    }
    for (int m = n - 1; m >= 1; --m) sum += wk[m - 1];
    return from_q((r / x) * (1.0 + sum));
}

// Finite sums for a = i (integer) or a = i + 1/2, a <= x < x0.
Ratios finite_sum(double a, double x, int i) {
    double sum;
    double t;
    int n;
    double c;
    if (a == i) {
        sum = std::exp(-x);
        t = sum;
        n = 1;
        c = 0.0;
    } else {
        const double rtx = std::sqrt(x);
        sum = erfc_of_root(x, rtx);
        t = std::exp(-x) / (rtpi * rtx);
        n = 0;
        c = -0.5;
    }
    while (n != i) {
        n += 1;
        c += 1.0;
        t = (x * t) / c;
        sum += t;
    }
    return from_q(sum);
}

struct GammaResult {
    Ratios ratios;
    bool indeterminate;  // the error return ans = 2
};

// a >= big: Temme's expansion near x = a, else the prefactor by Stirling's series.
GammaResult large_a(double a, double x, int iop, double acc, double e) {
    double l = x / a;
    if (l == 0.0) return {{0.0, 1.0}, false};
    const double s = 0.5 + (0.5 - l);
    double z = rlog_(&l);
    if (z >= 700.0 / a) {
        if (std::fabs(s) <= 2.0 * e) return {{}, true};
        return {limits(a, x), false};
    }
    // y = a z in double length: a z rounded, or z taken from the rounded x/a, would move the
    // ratios by up to (|x - a| + y) ulp.
    const DoubleDouble y2 = scaled_rlog(a, x, z);
    const double y = y2.hi;
    const double rta = std::sqrt(a);
    const bool near_one = std::fabs(s) <= e00[iop - 1] / rta;
    if (!near_one && std::fabs(s) > 0.4) {
        const double t = (1.0 / a) * (1.0 / a);
        double t1_err;
        const double t1 = two_sum((((0.75 * t - 1.0) * t + 3.5) * t - 105.0) / (1260.0 * a), -y, &t1_err);
        const double r = rt2pin * rta * dd_exp({t1, t1_err - y2.lo});
        return {with_prefactor(a, x, r, acc, e, x00[iop - 1]), false};
    }

    double cf;
    double w;
    if (near_one) {
        if (a * e * e > 0.00328) return {{}, true};
        cf = 0.5 + (0.5 - y);
        w = (0.5 - std::sqrt(y) * (0.5 + (0.5 - y / 3.0)) / rtpi) / cf;
    } else {
        if (std::fabs(s) <= 2.0 * e && a * e * e > 0.00328) return {{}, true};
        cf = dd_exp({-y, -y2.lo});
        w = 0.5 * erfc1(1, std::sqrt(y));
    }
    const double u = 1.0 / a;
    z = std::sqrt(z + z);
    // The side of the mode from x and a themselves: x/a rounds to 1 for x within an ulp of
    // 1 of a, where the expansion's leading term still carries the sign of x - a.
    const bool below_mode = x < a;
    if (below_mode) z = -z;

    double t;
    if (iop == 1) {
        if (near_one || std::fabs(s) <= 1e-3) {
            t = seven_terms(u, row(d0, 8, z), row(d1, 7, z), row(d2, 6, z), row(d3, 5, z), row(d4, 3, z), row(d5, 3, z),
                            row(d6, 2, z));
        } else {
            t = seven_terms(u, row(d0, 14, z), row(d1, 13, z), row(d2, 11, z), row(d3, 9, z), row(d4, 7, z),
                            row(d5, 5, z), row(d6, 3, z));
        }
    } else if (iop == 2) {
        if (near_one) {
            t = (d2[0] * u + row(d1, 2, z)) * u + row(d0, 3, z);
        } else {
            t = (row(d2, 2, z) * u + row(d1, 5, z)) * u + row(d0, 7, z);
        }
    } else {
        t = near_one ? row(d0, 2, z) : row(d0, 4, z);
    }

    if (below_mode) return {from_p(cf * (w - rt2pin * t / rta)), false};
    return {from_q(cf * (w + rt2pin * t / rta)), false};
}

}  // namespace

int kelvo::special::gamma_ratio(double av, double xv, double *ans, double *qans, int ind) {
    if (std::isnan(av) || std::isnan(xv)) {
        *ans = quiet_nan;
        *qans = quiet_nan;
        return 0;
    }
    if (av < 0.0 || xv < 0.0 || (av == 0.0 && xv == 0.0) || (av == infinity && xv == infinity)) {
        *ans = 2.0;
        return 0;
    }
    Ratios result;
    // Only an exact 0 is a limit: a product of two tiny arguments may underflow where
    // x^a / Gamma(a + 1) is far from 0 (a = 0.3, x = 5e-324: 1e-97; a = 1e-5, x = 1e-320: 0.99).
    if (av == 0.0 || xv == 0.0) {
        result = limits(av, xv);
    } else if (xv == infinity) {
        result = {1.0, 0.0};
    } else {
        const double e = kMachinePrecision;
        const int iop = ind == 0 ? 1 : (ind == 1 ? 2 : 3);
        const double acc = std::max(acc0[iop - 1], e);
        const double x0 = x00[iop - 1];
        if (av >= big[iop - 1]) {
            const GammaResult large = large_a(av, xv, iop, acc, e);
            if (large.indeterminate) {
                *ans = 2.0;
                return 0;
            }
            result = large.ratios;
        } else if (av < 1.0) {
            if (av == 0.5) {
                result = half(xv);
            } else if (xv < 1.1) {
                result = small_a_series(av, xv, 3.0 * acc / (av + 1.0));
            } else {
                const double u = av * exp_power(av, xv);
                if (u == 0.0) {
                    result = {1.0, 0.0};
                } else {
                    const double r = u * (1.0 + gam1(av));
                    const double fraction = continued_fraction(av, xv, std::max(5.0 * e, acc));
                    result = std::isnan(fraction) ? failed : from_q(r * fraction);
                }
            }
        } else {
            const double twoa = av + av;
            const int m = static_cast<int>(twoa);
            if (av <= xv && xv < x0 && twoa == m) {
                result = finite_sum(av, xv, m / 2);
            } else {
                const double r = exp_power(av, xv) / gamma_function(av);
                result = with_prefactor(av, xv, r, acc, e, x0);
            }
        }
    }
    *ans = result.p;
    *qans = result.q;
    return 0;
}

extern "C" {

int gratio_(double *a, double *x, double *ans, double *qans, int *ind) { return gamma_ratio(*a, *x, ans, qans, *ind); }

int grat1_(double *a, double *x, double *r, double *p, double *q, double *eps) {
    const double av = *a;
    const double xv = *x;
    Ratios result;
    if (std::isnan(av) || std::isnan(xv) || std::isnan(*r) || std::isnan(*eps)) {
        result = failed;
    } else if (av == 0.0 || xv == 0.0) {
        result = limits(av, xv);
    } else if (av == 0.5) {
        result = half(xv);
    } else if (xv < 1.1) {
        result = small_a_series(av, xv, 0.1 * *eps / (av + 1.0));
    } else {
        const double fraction = continued_fraction(av, xv, *eps);
        result = std::isnan(fraction) ? failed : from_q(*r * fraction);
    }
    *p = result.p;
    *q = result.q;
    return 0;
}

}  // extern "C"
