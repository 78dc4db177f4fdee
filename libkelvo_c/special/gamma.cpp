// The gamma function and its logarithms, 1/Gamma(a + 1) - 1, and the power-exponential term
// e^-x x^a / Gamma(a). Rational approximations and branch points of the auxiliary routines of
// A. R. DiDonato and A. H. Morris, ACM Algorithm 654 (1987) and Algorithm 708 (1992); alngam_
// follows the ln Gamma of B. W. Brown, J. Lovato and K. Russell's CDF library (1994), a
// rational form on [2, 3] with Stirling's series beyond 12.
#include <cmath>

#include "kelvo/kelvo.h"
#include "special_support.h"

using namespace kelvo::special;

double kelvo::special::gamma_function(double av) {
    // pi to double precision: the 14-digit value of the published routine would pass its
    // error, 6.6e-15, to sin(pi t)/pi of the reflection.
    constexpr double pi = 3.141592653589793;
    constexpr double d = 0.4189385332046727;  // (ln(2 pi) - 1)/2
    constexpr double p[7] = {0.000539637273585445,
                             0.0026193926004269,
                             0.020449366759492,
                             0.0730981088720487,
                             0.279648642639792,
                             0.553413866010467,
                             1.0};
    constexpr double q[7] = {-0.000832979206704073,
                             0.00470059485860584,
                             0.022521113103534,
                             -0.17045896931336,
                             -0.056790276197494,
                             1.13062953091122,
                             1.0};
    constexpr double r[5] = {0.000820756370353826, -0.000595156336428591, 0.000793650663183693, -0.00277777777770481,
                             0.0833333333333333};
    if (std::fabs(av) < 15.0) {
        // Gamma(a) = t Gamma(1 + x) or Gamma(1 + x)/t with 0 <= x < 1, by the recurrence.
        double t = 1.0;
        const int m = static_cast<int>(av) - 1;
        double x = av;
        if (m >= 0) {
            for (int j = 0; j < m; ++j) {
                x -= 1.0;
                t *= x;
            }
            x -= 1.0;
        } else {
            t = av;
            if (av <= 0.0) {
                const int k = -m - 1;
                for (int j = 0; j < k; ++j) {
                    x += 1.0;
                    t *= x;
                }
                x = (x + 0.5) + 0.5;
                t *= x;
                if (t == 0.0) return 0.0;
            }
            if (std::fabs(t) < 1e-30) {
                if (std::fabs(t) * kLargestDouble <= 1.0001) return 0.0;
                return 1.0 / t;
            }
        }
        double top = p[0];
        double bot = q[0];
        for (int i = 1; i < 7; ++i) {
            top = p[i] + x * top;
            bot = q[i] + x * bot;
        }
        const double g = top / bot;
        return av >= 1.0 ? g * t : g / t;
    }

    // |a| >= 15: Stirling's formula, with the reflection formula for negative a.
    if (std::fabs(av) >= 1000.0) return 0.0;
    double x = av;
    double s = 0.0;
    if (av <= 0.0) {
        x = -av;
        const int n = static_cast<int>(x);
        double t = x - n;
        if (t > 0.9) t = 1.0 - t;
        s = std::sin(pi * t) / pi;
        if (n % 2 == 0) s = -s;
        if (s == 0.0) return 0.0;
    }
    const double t = (1.0 / x) * (1.0 / x);
    const double g = ((((r[0] * t + r[1]) * t + r[2]) * t + r[3]) * t + r[4]) / x;
    // w = (d + g) + (x - 0.5) (ln x - 1) as (d + g + 1/2) + ((x - 1/2) ln x - x), the last
    // term in double length: rounded, its size (up to 700) would pass to the result as that
    // many ulp.
    int k;
    double m;
    double m_lo;
    reduce_by_two({x, 0.0}, &m, &m_lo, &k);
    const DoubleDouble power = power_exponent(x - 0.5, x, m, k);
    double w_err;
    const double w = two_sum(power.hi, (d + g) + 0.5, &w_err);
    if (w > 0.99999 * kExpArgLargest) return 0.0;
    const double result = dd_exp({w, w_err + power.lo});
    return av < 0.0 ? (1.0 / (result * s)) / x : result;
}

double kelvo::special::gamln1(double av) {
    // ln Gamma(1) = ln Gamma(2) = 0, where the integer shapes of the discrete laws bring the
    // ratio's prefactors: the forms below give -a w and (a - 1) w there with w finite and
    // positive, that is the zero of the sign of -a at 0 and +0 at 1.
    if (av == 0.0) return -av;
    if (av == 1.0) return 0.0;
    if (av < 0.6) {
        constexpr double p0 = 0.577215664901533, p1 = 0.844203922187225, p2 = -0.168860593646662,
                         p3 = -0.780427615533591, p4 = -0.402055799310489, p5 = -0.0673562214325671,
                         p6 = -0.00271935708322958;
        constexpr double q1 = 2.88743195473681, q2 = 3.12755088914843, q3 = 1.56875193295039, q4 = 0.361951990101499,
                         q5 = 0.0325038868253937, q6 = 0.000667465618796164;
        const double w = ((((((p6 * av + p5) * av + p4) * av + p3) * av + p2) * av + p1) * av + p0) /
                         ((((((q6 * av + q5) * av + q4) * av + q3) * av + q2) * av + q1) * av + 1.0);
        return -av * w;
    }
    constexpr double r0 = 0.422784335098467, r1 = 0.848044614534529, r2 = 0.565221050691933, r3 = 0.156513060486551,
                     r4 = 0.017050248402265, r5 = 0.000497958207639485;
    constexpr double s1 = 1.24313399877507, s2 = 0.548042109832463, s3 = 0.10155218743983, s4 = 0.00713309612391,
                     s5 = 0.000116165475989616;
    const double x = (av - 0.5) - 0.5;
    const double w = (((((r5 * x + r4) * x + r3) * x + r2) * x + r1) * x + r0) /
                     (((((s5 * x + s4) * x + s3) * x + s2) * x + s1) * x + 1.0);
    return x * w;
}

double kelvo::special::gamln(double av) {
    constexpr double d = 0.418938533204673;  // (ln(2 pi) - 1)/2
    constexpr double c0 = 0.0833333333333333, c1 = -0.00277777777760991, c2 = 0.00079365066682539,
                     c3 = -0.00059520293135187, c4 = 0.000837308034031215, c5 = -0.00165322962780713;
    if (av <= 0.8) {
        return gamln1(av) - std::log(av);
    }
    if (av <= 2.25) {
        double t = (av - 0.5) - 0.5;
        return gamln1(t);
    }
    if (av < 10.0) {
        const int n = static_cast<int>(av - 1.25);
        double t = av;
        double w = 1.0;
        for (int i = 0; i < n; ++i) {
            t -= 1.0;
            w *= t;
        }
        double tm1 = t - 1.0;
        return gamln1(tm1) + std::log(w);
    }
    const double t = (1.0 / av) * (1.0 / av);
    const double w = (((((c5 * t + c4) * t + c3) * t + c2) * t + c1) * t + c0) / av;
    return (d + w) + (av - 0.5) * (std::log(av) - 1.0);
}

double kelvo::special::gam1(double av) {
    constexpr double p[7] = {0.577215664901533,  -0.409078193005776,   -0.230975380857675,  0.0597275330452234,
                             0.0076696818164949, -0.00514889771323592, 0.000589597428611429};
    constexpr double q[5] = {1.0, 0.427569613095214, 0.158451672430138, 0.0261132021441447, 0.00423244297896961};
    constexpr double r[9] = {-0.422784335098468,  -0.771330383816272,   -0.244757765222226,
                             0.118378989872749,   0.000930357293360349, -0.0118290993445146,
                             0.00223047661158249, 0.000266505979058923, -0.000132674909766242};
    constexpr double s1 = 0.273076135303957;
    constexpr double s2 = 0.0559398236957378;
    double t = av;
    const double d = av - 0.5;
    if (d > 0.0) t = d - 0.5;
    if (t == 0.0) return 0.0;
    if (t > 0.0) {
        const double top = (((((p[6] * t + p[5]) * t + p[4]) * t + p[3]) * t + p[2]) * t + p[1]) * t + p[0];
        const double bot = (((q[4] * t + q[3]) * t + q[2]) * t + q[1]) * t + 1.0;
        const double w = top / bot;
        return d > 0.0 ? (t / av) * ((w - 0.5) - 0.5) : av * w;
    }
    const double top =
        (((((((r[8] * t + r[7]) * t + r[6]) * t + r[5]) * t + r[4]) * t + r[3]) * t + r[2]) * t + r[1]) * t + r[0];
    const double bot = (s2 * t + s1) * t + 1.0;
    const double w = top / bot;
    return d > 0.0 ? t * w / av : av * ((w + 0.5) + 0.5);
}

// e^-x x^a / Gamma(a), a > 0, x >= 0; for a >= 20 through Stirling's series and
// a rlog(u) = a (u - 1 - ln u) with u = x/a, which keeps the exponent accurate near x = a.
// The exponents are formed in double length where their rounding would show.
double kelvo::special::rcomp(double av, double xv) {
    constexpr double rt2pin = 0.398942280401433;  // 1/sqrt(2 pi)
    if (av < 20.0) {
        if (av < 1.0) return (av * exp_power(av, xv)) * (1.0 + gam1(av));
        return exp_power(av, xv) / gamma_function(av);
    }
    double u = xv / av;
    if (u == 0.0 || xv == infinity) return 0.0;
    // The exponent a rlog(x/a) in double length (see scaled_rlog).
    const DoubleDouble y = scaled_rlog(av, xv, rlog_(&u));
    const double t = (1.0 / av) * (1.0 / av);
    double t1_err;
    const double t1 = two_sum((((0.75 * t - 1.0) * t + 3.5) * t - 105.0) / (1260.0 * av), -y.hi, &t1_err);
    return rt2pin * std::sqrt(av) * dd_exp({t1, t1_err - y.lo});
}

extern "C" {

double gamma_(double *a) { return gamma_function(*a); }

double gamln1_(double *a) { return gamln1(*a); }

double gamln_(double *a) { return gamln(*a); }

double gam1_(double *a) { return gam1(*a); }

// ln Gamma(x) for x > 0. Outside the domain (x < 0, NaN) the result is NaN; the argument
// shift loops below would otherwise run for about |x| steps, or forever at -infinity.
double alngam_(double *x) {
    constexpr double numerator[9] = {62.00383800712726,   36.036772530024834, 20.782472531792127,
                                     6.338067999387272,   2.1599431284605908, 0.39806713102035707,
                                     0.10931159567104395, 0.0092381945590276, 0.0029737866448101653};
    constexpr double denominator[4] = {62.00383800712699, 9.822521104713996, -8.906016659497462, 1.0};
    constexpr double series[5] = {0.08333333333333302, -0.002777777776881881, 0.00079365006754279, -0.000594997310889,
                                  0.0008065880899};
    constexpr double half_ln_2pi = 0.9189385332046728;
    const double xv = *x;
    if (!(xv >= 0.0)) return quiet_nan;
    if (xv == infinity) return infinity;
    if (xv <= 6.0) {
        double prod = 1.0;
        double xx = xv;
        if (xv > 3.0) {
            while (xx > 3.0) {
                xx -= 1.0;
                prod *= xx;
            }
        }
        if (xv < 2.0) {
            while (xx < 2.0) {
                prod /= xx;
                xx += 1.0;
            }
        }
        double reduced = xx - 2.0;
        int nine = 9;
        int four = 4;
        return std::log(prod * devlpl_(const_cast<double *>(numerator), &nine, &reduced) /
                        devlpl_(const_cast<double *>(denominator), &four, &reduced));
    }
    double offset = half_ln_2pi;
    double xx = xv;
    const int n = xv <= 12.0 ? static_cast<int>(12.0 - xv) : 0;
    if (n > 0) {
        double prod = 1.0;
        for (int i = 0; i < n; ++i) prod *= xv + i;
        offset -= std::log(prod);
        xx = xv + n;
    }
    double w = 1.0 / (xx * xx);
    int five = 5;
    return devlpl_(const_cast<double *>(series), &five, &w) / xx + offset + (xx - 0.5) * std::log(xx) - xx;
}

double rcomp_(double *a, double *x) { return rcomp(*a, *x); }

}  // extern "C"
