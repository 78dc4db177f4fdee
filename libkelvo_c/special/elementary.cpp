// Elementary functions under the incomplete gamma and beta ratios: exponentials and
// logarithms that keep their accuracy near 0 and 1, the error function, the digamma function
// and a polynomial evaluator. Coefficients, branch points and special returns are those of the
// auxiliary routines of DiDonato and Morris, ACM Algorithm 654 (1987, incomplete gamma ratio)
// and ACM Algorithm 708 (1992, incomplete beta ratio).
#include <algorithm>
#include <cmath>

#include "fortran_runtime.h"
#include "kelvo/kelvo.h"
#include "special_support.h"

using namespace kelvo::special;

namespace {

// Rational minimax form of (exp(x) - 1)/x on |x| <= 0.15.
double expm1_small(double x) {
    constexpr double p1 = 9.14041914819518e-10;
    constexpr double p2 = 0.0238082361044469;
    constexpr double q1 = -0.499999999085958;
    constexpr double q2 = 0.107141568980644;
    constexpr double q3 = -0.0119041179760821;
    constexpr double q4 = 0.000595130811860248;
    return x * ((p2 * x + p1) * x + 1.0) / ((((q4 * x + q3) * x + q2) * x + q1) * x + 1.0);
}

double expm1_any(double x) {
    if (std::fabs(x) <= 0.15) return expm1_small(x);
    const double w = std::exp(x);
    if (x > 0.0) return w * (0.5 + (0.5 - 1.0 / w));
    return (w - 0.5) - 0.5;
}

// Shared by rlog_ and rlog1_: 2 t (1/(1 - r) - r w(t)) + w1 with r = h/(h + 2), t = r^2, the
// tail of x - ln(1 + x) after the leading term; w1 restores the shift of the reduced argument.
double rlog_core(double h, double w1) {
    constexpr double p0 = 0.333333333333333;
    constexpr double p1 = -0.224696413112536;
    constexpr double p2 = 0.00620886815375787;
    constexpr double q1 = -1.27408923933623;
    constexpr double q2 = 0.354508718369557;
    const double r = h / (h + 2.0);
    const double t = r * r;
    const double w = ((p2 * t + p1) * t + p0) / ((q2 * t + q1) * t + 1.0);
    return 2.0 * t * (1.0 / (1.0 - r) - r * w) + w1;
}

// ln(1.3) - 0.3 and ln(4/3) - 1/4, the shifts of the two outer reductions.
constexpr double rlog_a = 0.0566749439387324;
constexpr double rlog_b = 0.0456512608815524;

// The error-function coefficients shared by erf_ and erfc1_.
namespace erfc {
constexpr double a[5] = {7.7105849500132e-05, -0.00133733772997339, 0.0323076579225834, 0.0479137145607681,
                         0.128379167095513};
constexpr double b[3] = {0.00301048631703895, 0.0538971687740286, 0.375795757275549};
constexpr double p[8] = {-1.36864857382717e-07, 0.564195517478974, 7.21175825088309, 43.1622272220567,
                         152.98928504694,       339.320816734344,  451.918953711873, 300.459261020162};
constexpr double q[8] = {1.0,
                         12.7827273196294,
                         77.0001529352295,
                         277.585444743988,
                         638.980264465631,
                         931.35409485061,
                         790.950925327898,
                         300.459260956983};
constexpr double r[5] = {2.10144126479064, 26.2370141675169, 21.3688200555087, 4.6580782871847, 0.282094791773523};
constexpr double s[4] = {94.153775055546, 187.11481179959, 99.0191814623914, 18.0124575948747};
constexpr double c0 = 0.564189583547756;  // 1/sqrt(pi)

double top_a(double t) { return (((a[0] * t + a[1]) * t + a[2]) * t + a[3]) * t + a[4] + 1.0; }
double bot_b(double t) { return ((b[0] * t + b[1]) * t + b[2]) * t + 1.0; }
double top_p(double ax) {
    return ((((((p[0] * ax + p[1]) * ax + p[2]) * ax + p[3]) * ax + p[4]) * ax + p[5]) * ax + p[6]) * ax + p[7];
}
double bot_q(double ax) {
    return ((((((q[0] * ax + q[1]) * ax + q[2]) * ax + q[3]) * ax + q[4]) * ax + q[5]) * ax + q[6]) * ax + q[7];
}
double top_r(double t) { return (((r[0] * t + r[1]) * t + r[2]) * t + r[3]) * t + r[4]; }
double bot_s(double t) { return (((s[0] * t + s[1]) * t + s[2]) * t + s[3]) * t + 1.0; }
}  // namespace erfc

}  // namespace

double kelvo::special::alnrel(double a) {
    if (std::fabs(a) > 0.375) return std::log(1.0 + a);
    constexpr double p1 = -1.29418923021993;
    constexpr double p2 = 0.405303492862024;
    constexpr double p3 = -0.0178874546012214;
    constexpr double q1 = -1.62752256355323;
    constexpr double q2 = 0.747811014037616;
    constexpr double q3 = -0.0845104217945565;
    const double t = a / (a + 2.0);
    const double t2 = t * t;
    const double w = (((p3 * t2 + p2) * t2 + p1) * t2 + 1.0) / (((q3 * t2 + q2) * t2 + q1) * t2 + 1.0);
    return 2.0 * t * w;
}

// erfc(x) for ind = 0, exp(x^2) erfc(x) otherwise.
double kelvo::special::erfc1(int ind, double x) {
    using namespace erfc;
    const double v = x;
    const double ax = std::fabs(v);
    if (ax <= 0.5) {
        const double t = v * v;
        const double result = 0.5 + (0.5 - v * (top_a(t) / bot_b(t)));
        return ind != 0 ? std::exp(t) * result : result;
    }
    double e;
    if (ax <= 4.0) {
        e = top_p(ax) / bot_q(ax);
    } else {
        if (v <= -5.6) return ind == 0 ? 2.0 : 2.0 * std::exp(v * v);
        if (ind == 0) {
            if (v > 100.0 || v * v > -kExpArgMostNegative) return 0.0;
        }
        const double t = (1.0 / v) * (1.0 / v);
        e = (c0 - t * top_r(t) / bot_s(t)) / ax;
    }
    if (ind != 0) return v < 0.0 ? 2.0 * std::exp(v * v) - e : e;
    const double result = e * std::exp(-v * v);
    return v < 0.0 ? 2.0 - result : result;
}

// x - ln(1 + x). Infinity gives infinity (the difference of two infinities would be NaN).
double kelvo::special::rlog1(double v) {
    if (v < -0.39 || v > 0.57) {
        if (v == infinity) return infinity;
        return v - std::log((v + 0.5) + 0.5);
    }
    if (v < -0.18) {
        const double h = (v + 0.3) / 0.7;
        return rlog_core(h, rlog_a - 0.3 * h);
    }
    if (v > 0.18) {
        const double h = 0.75 * v - 0.25;
        return rlog_core(h, rlog_b + h / 3.0);
    }
    return rlog_core(v, 0.0);
}

extern "C" {

double esum_(int *mu, double *x) { return exp_sum(*mu, *x); }

double rexp_(double *x) { return expm1_any(*x); }

double dcddexpm1_(double *x) { return expm1_any(*x); }

double alnrel_(double *a) { return alnrel(*a); }

// ln((1 + s)/(1 - s)) = 2 atanh(s) by its odd series in s. Outside -1 < s < 1 the series
// means nothing: the logarithm's own values stand there (the infinities at s = -1 and 1,
// NaN beyond).
double lnp1m1_(double *s) {
    const double v = *s;
    if (!(std::fabs(v) < 1.0)) {
        if (v == 1.0) return infinity;
        if (v == -1.0) return -infinity;
        return quiet_nan;
    }
    const double t = v * v;
    if (std::fabs(v) <= 0.003032) return v * (2.0 + t * (0.6666666666666666 + 0.4 * t));
    constexpr double c1 = 0.6666666666667268;
    constexpr double c2 = 0.3999999999617689;
    constexpr double c3 = 0.2857142939282938;
    constexpr double c4 = 0.22222138684562684;
    constexpr double c5 = 0.18186349187499223;
    constexpr double c6 = 0.15250315884469365;
    constexpr double c7 = 0.15367270224757007;
    return v * (2.0 + t * (c1 + t * (c2 + t * (c3 + t * (c4 + t * (c5 + t * (c6 + t * c7)))))));
}

// ln(1 + x) through ln((1 + s)/(1 - s)) with s = x/(x + 2), which maps -1/3..1/2 onto
// -0.2..0.2.
double logp1_(double *x) {
    const double v = *x;
    if (v < -1.0) return (v - v) / (v - v);
    if (v >= -0.3333333333333333 && v <= 0.5) {
        double s = v / (v + 2.0);
        return lnp1m1_(&s);
    }
    return std::log(v + 1.0);
}

double rlog1_(double *x) { return rlog1(*x); }

// x - 1 - ln(x). Infinity gives infinity.
double rlog_(double *x) {
    const double v = *x;
    if (v < 0.61 || v > 1.57) {
        if (v == infinity) return infinity;
        return ((v - 0.5) - 0.5) - std::log(v);
    }
    if (v < 0.82) {
        const double u = (v - 0.7) / 0.7;
        return rlog_core(u, rlog_a - 0.3 * u);
    }
    if (v > 1.18) {
        const double u = 0.75 * v - 1.0;
        return rlog_core(u, rlog_b + u / 3.0);
    }
    return rlog_core((v - 0.5) - 0.5, 0.0);
}

// The error function by the rational approximations of W. J. Cody (1969) as arranged in
// Algorithm 708. NaN gives NaN: the sign transfer of the last branch would make it -1.
double erf_(double *x) {
    using namespace erfc;
    const double v = *x;
    const double ax = std::fabs(v);
    if (ax <= 0.5) {
        const double t = v * v;
        return v * (top_a(t) / bot_b(t));
    }
    if (ax <= 4.0) {
        const double result = 0.5 + (0.5 - std::exp(-v * v) * top_p(ax) / bot_q(ax));
        return v < 0.0 ? -result : result;
    }
    if (ax < 5.8) {
        const double x2 = v * v;
        const double t = 1.0 / x2;
        const double e = (c0 - top_r(t) / (x2 * bot_s(t))) / ax;
        const double result = 0.5 + (0.5 - std::exp(-x2) * e);
        return v < 0.0 ? -result : result;
    }
    if (std::isnan(v)) return v;
    double one = 1.0;
    return d_sign(&one, x);
}

double erfc1_(int *ind, double *x) { return erfc1(*ind, *x); }

// The digamma function by the rational approximations of W. J. Cody, A. J. Strecok and
// H. C. Thacher (1973), with reflection for x < 0.5. Returns 0 where it cannot be computed:
// at the poles and for x < 0.5 with |x| too large to reduce.
double psi1_(double *xx) {
    constexpr double piov4 = 0.785398163397448;
    constexpr double x0 = 1.4616321449683622;  // the positive zero of psi
    constexpr double p1[7] = {0.0089538502298197, 4.77762828042627, 142.441585084029, 1186.45200713425,
                              3633.51846806499,   4138.10161269013, 1305.60269827897};
    constexpr double q1[6] = {44.8452573429826, 520.752771467162, 2210.0079924783,
                              3641.27349079381, 1908.310765963,   6.91091682714533e-06};
    constexpr double p2[4] = {-2.12940445131011, -7.01677227766759, -4.48616543918019, -0.648157123766197};
    constexpr double q2[4] = {32.2703493791143, 89.2920700481861, 54.6117738103215, 7.77788548522962};
    constexpr double xsmall = 1e-9;

    constexpr double xmax = std::min(static_cast<double>(kLargestInt), 1.0 / kMachinePrecision);
    double x = *xx;
    double aug = 0.0;

    if (x < 0.5) {
        // psi(1 - x) = psi(x) + pi cot(pi x)
        if (std::fabs(x) <= xsmall) {
            if (x == 0.0) return 0.0;
            aug = -1.0 / x;
        } else {
            // Reduce pi x to [0, pi/4] and take the cotangent there.
            double w = -x;
            double sgn = piov4;
            if (w <= 0.0) {
                w = x;
                sgn = -piov4;
            }
            if (w >= xmax) return 0.0;
            int nq = static_cast<int>(w);
            w -= nq;
            nq = static_cast<int>(4.0 * w);
            w = 4.0 * (w - 0.25 * nq);
            int n = nq / 2;
            if (n + n != nq) w = 1.0 - w;
            const double z = piov4 * w;
            int m = n / 2;
            if (m + m != n) sgn = -sgn;
            n = (nq + 1) / 2;
            m = 2 * (n / 2);
            if (m != n) {
                aug = sgn * (std::sin(z) / std::cos(z) * 4.0);
            } else {
                if (z == 0.0) return 0.0;
                aug = sgn * (std::cos(z) / std::sin(z) * 4.0);
            }
        }
        x = 1.0 - x;
    }

    if (x <= 3.0) {
        double den = x;
        double upper = p1[0] * x;
        for (int i = 0; i < 5; ++i) {
            den = (den + q1[i]) * x;
            upper = (upper + p1[i + 1]) * x;
        }
        return (upper + p1[6]) / (den + q1[5]) * (x - x0) + aug;
    }
    if (x >= xmax) return aug + std::log(x);

    const double w = 1.0 / (x * x);
    double den = w;
    double upper = p2[0] * w;
    for (int i = 0; i < 3; ++i) {
        den = (den + q2[i]) * w;
        upper = (upper + p2[i + 1]) * w;
    }
    aug = upper / (den + q2[3]) - 0.5 / x + aug;
    return aug + std::log(x);
}

// a[0] + a[1] x + ... + a[n-1] x^(n-1) by Horner's rule. An empty coefficient list (n < 1)
// is outside the routine's domain and gives NaN without reading a.
double devlpl_(double *a, int *n, double *x) {
    if (*n < 1) return quiet_nan;
    double term = a[*n - 1];
    for (int i = *n - 2; i >= 0; --i) term = term * *x + a[i];
    return term;
}

}  // extern "C"
