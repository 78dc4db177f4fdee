// The inverse of the incomplete gamma ratio: x with P(a, x) = p, Q(a, x) = q, by the algorithm
// of A. R. DiDonato and A. H. Morris, ACM TOMS 12 (1986), ACM Algorithm 654 (routine GAMINV):
// a first approximation chosen by the size of a, q Gamma(a + 1) and p, then at most 20 steps
// of Schroeder's third-order iteration on P or on Q, whichever is the smaller.
#include <algorithm>
#include <cmath>

#include "kelvo/kelvo.h"
#include "special_support.h"

using namespace kelvo::special;

namespace {

constexpr double ln10 = 2.302585;
constexpr double euler = 0.577215664901533;
constexpr double a0 = 3.31125922108741, a1 = 11.6616720288968, a2 = 4.28342155967104, a3 = 0.213623493715853;
constexpr double b1 = 6.61053765625462, b2 = 6.40691597760039, b3 = 1.27364489782223, b4 = 0.036117081018842;
constexpr double tol = 1e-5;

// Sets by iop - 1 (iop 1 when the precision is at most 1e-10).
constexpr double eps0[2] = {1e-10, 1e-08};
constexpr double amin[2] = {500.0, 100.0};
constexpr double bmin[2] = {1e-28, 1e-13};
constexpr double dmin[2] = {1e-06, 0.0001};
constexpr double emin[2] = {0.002, 0.006};

// How the first approximation continues.
enum class Next { lower_tail, upper_tail, dispatch };

struct Problem {
    double a;
    double p;
    double q;
    double e;
    double e2;
    double amax;
    double eps;
    double xmin;
};

// Schroeder iteration on P (lower = true) or Q from xn; *x and *ierr as gaminv_ returns them.
// Returns the relative error the last step leaves in x, as estimated from the first term the
// step neglects: (1 + w^2) |t|^3 for Schroeder's step, (1 + |w|) t^2 for Newton's; 0 when
// the iteration failed.
double schroeder(const Problem &pr, double xn, bool lower, double *x, int *ierr) {
    const double a = pr.a;
    const double target = lower ? pr.p : pr.q;
    if (target <= 1e10 * pr.xmin) {
        *x = xn;
        *ierr = -8;
        return 0.0;
    }
    const double am1 = (a - 0.5) - 0.5;
    for (;;) {
        if (a > pr.amax) {
            const double d = 0.5 + (0.5 - xn / a);
            if (std::fabs(d) <= pr.e2) {
                *x = xn;
                *ierr = -8;
                return 0.0;
            }
        }
        if (*ierr >= 20) {
            *ierr = -6;
            return 0.0;
        }
        *ierr += 1;
        double av = a;
        double xv = xn;
        double pn = 0.0;
        double qn = 0.0;
        int zero = 0;
        gratio_(&av, &xv, &pn, &qn, &zero);
        // gratio_'s error return (huge a with xn indistinguishable from a) is as uncertain
        // as a ratio of 0.
        if (pn == 0.0 || qn == 0.0 || pn == 2.0) {
            *x = xn;
            *ierr = -8;
            return 0.0;
        }
        const double r = rcomp(av, xv);
        if (r == 0.0) {
            *x = xn;
            *ierr = -8;
            return 0.0;
        }
        const double t = lower ? (pn - pr.p) / r : (pr.q - qn) / r;
        const double w = 0.5 * (am1 - xn);
        double d;
        double left;
        if (std::fabs(t) <= 0.1 && std::fabs(w * t) <= 0.1) {
            const double h = t * (1.0 + w * t);
            *x = xn * (1.0 - h);
            if (*x <= 0.0) {
                *ierr = -7;
                return 0.0;
            }
            left = (1.0 + w * w) * std::fabs(t * t * t);
            if (std::fabs(w) >= 1.0 && std::fabs(w) * t * t <= pr.eps) return left;
            d = std::fabs(h);
        } else {
            *x = xn * (1.0 - t);
            if (*x <= 0.0) {
                *ierr = -7;
                return 0.0;
            }
            d = std::fabs(t);
            left = (1.0 + std::fabs(w)) * t * t;
        }
        xn = *x;
        if (d > tol) continue;
        if (d <= pr.eps) return left;
        if (std::fabs(lower ? pr.p - pn : pr.q - qn) <= tol * target) return left;
    }
}

// Where the published iteration stops (a step of at most eps0 = 1e-10, a residual within
// tol = 1e-5, or |w| t^2 <= eps0) with an estimated error above an eighth of the precision
// left in x, and where a first approximation is returned without iteration, x is refined by
// further Schroeder steps on the same tail, at most kPolishSteps of them, each counted in
// *ierr (never beyond 20). The ratios are accurate to about 1e-15, so a step is taken only
// while the residual exceeds 16 times the precision of the target: below that the step
// would follow the rounding of the ratio, which the condition of the problem (1/a for small
// a) magnifies in x. A step that cannot be taken leaves x as it is.
constexpr int kPolishSteps = 3;

void polish(const Problem &pr, bool lower, double *x, int *ierr) {
    const double am1 = (pr.a - 0.5) - 0.5;
    const double target = lower ? pr.p : pr.q;
    for (int step = 0; step < kPolishSteps && *ierr < 20; ++step) {
        double av = pr.a;
        double xv = *x;
        double pn = 0.0;
        double qn = 0.0;
        int zero = 0;
        gratio_(&av, &xv, &pn, &qn, &zero);
        if (pn == 0.0 || qn == 0.0 || pn == 2.0) return;
        const double residual = lower ? pn - pr.p : pr.q - qn;
        if (std::fabs(residual) <= 16.0 * pr.e * target) return;
        const double r = rcomp(av, xv);
        if (r == 0.0) return;
        const double t = residual / r;
        const double w = 0.5 * (am1 - xv);
        if (!(std::fabs(t) <= 0.1 && std::fabs(w * t) <= 0.1)) return;
        const double h = t * (1.0 + w * t);
        const double next = xv * (1.0 - h);
        if (!(next > 0.0)) return;
        *ierr += 1;
        *x = next;
        // As in the published rule, a step of at most eps0 settles x: the third-order step
        // leaves an error of order h^3, with no need to evaluate the ratio again.
        if (std::fabs(h) <= pr.eps) return;
    }
}

// The series of the first approximation for small b (a < 1), also used for a > 1 when y is
// large (DiDonato and Morris, eq. 34), with s = 1 - a, y = -ln b, z = ln y.
double series(double a, double y, double s, double z) {
    const double c1 = -s * z;
    const double c2 = -s * (1.0 + c1);
    const double c3 = s * ((0.5 * c1 + (2.0 - a)) * c1 + (2.5 - 1.5 * a));
    const double c4 =
        -s * (((c1 / 3.0 + (2.5 - 1.5 * a)) * c1 + ((a - 6.0) * a + 7.0)) * c1 + ((11.0 * a - 46.0) * a + 47.0) / 6.0);
    const double c5 = -s * ((((-c1 / 4.0 + (11.0 * a - 17.0) / 6.0) * c1 + ((-3.0 * a + 13.0) * a - 13.0)) * c1 +
                             0.5 * (((2.0 * a - 25.0) * a + 72.0) * a - 61.0)) *
                                c1 +
                            (((25.0 * a - 195.0) * a + 477.0) * a - 379.0) / 12.0);
    return ((((c5 / y + c4) / y + c3) / y + c2) / y + c1) + y;
}

}  // namespace

extern "C" {

int gaminv_(double *a_arg, double *x, double *x0, double *p_arg, double *q_arg, int *ierr) {
    const double e = kMachinePrecision;
    const double a = *a_arg;
    const double p = *p_arg;
    const double q = *q_arg;
    const double xmax = kLargestDouble;
    *x = 0.0;
    // Written so that a NaN fails the checks.
    if (!(a > 0.0)) {
        *ierr = -2;
        return 0;
    }
    // A pair that adds up to 1 but lies outside [0, 1] (31 and -30, say) is no probability
    // either: no x solves it.
    if (!(std::fabs(p + q - 1.0) <= e) || p < 0.0 || q < 0.0) {
        *ierr = -4;
        return 0;
    }
    *ierr = 0;
    if (p == 0.0) return 0;
    if (q == 0.0) {
        *x = xmax;
        return 0;
    }
    if (a == 1.0) {
        if (q < 0.9) {
            *x = -std::log(q);
        } else {
            double minus_p = -p;
            *x = -alnrel(minus_p);
        }
        return 0;
    }

    const int iop = e > 1e-10 ? 2 : 1;
    const Problem pr{a, p, q, e, 2.0 * e, 4e-11 / (e * e), eps0[iop - 1], kSmallestNormal};
    double xn = *x0;
    Next next = Next::dispatch;
    double av = a;

    if (xn > 0.0) {
        next = Next::dispatch;
    } else if (a < 1.0) {
        double ap1 = a + 1.0;
        const double g = gamma_function(ap1);
        const double qg = q * g;
        if (qg == 0.0) {
            *x = xmax;
            *ierr = -8;
            return 0;
        }
        const double b = qg / a;
        bool from_power = qg > 0.6 * a;
        if (!from_power && a < 0.3 && b >= 0.35) {
            const double t = std::exp(-(b + euler));
            const double u = t * std::exp(t);
            xn = t * std::exp(u);
            next = Next::dispatch;
        } else if (!from_power && b >= 0.45) {
            from_power = true;
        } else if (!from_power) {
            if (b == 0.0) {
                *x = xmax;
                *ierr = -8;
                return 0;
            }
            const double y = -std::log(b);
            const double s = 0.5 + (0.5 - a);
            const double z = std::log(y);
            const double t = y - s * z;
            next = Next::upper_tail;
            if (b >= 0.15) {
                xn = y - s * std::log(t) - std::log(1.0 + s / (t + 1.0));
            } else if (b > 0.01) {
                const double u = ((t + 2.0 * (3.0 - a)) * t + (2.0 - a) * (3.0 - a)) / ((t + (5.0 - a)) * t + 2.0);
                xn = y - s * std::log(t) - std::log(u);
            } else {
                xn = series(a, y, s, z);
                if (b <= bmin[iop - 1]) {
                    *x = xn;
                    polish(pr, false, x, ierr);
                    return 0;
                }
            }
        }
        if (from_power) {
            if (b * q <= 1e-8) {
                xn = std::exp(-(q / a + euler));
            } else if (p > 0.9) {
                double minus_q = -q;
                xn = std::exp((alnrel(minus_q) + gamln1(av)) / a);
            } else {
                xn = std::exp(std::log(p * g) / a);
            }
            if (xn == 0.0) {
                *ierr = -3;
                return 0;
            }
            const double t = 0.5 + (0.5 - xn / (a + 1.0));
            xn /= t;
            next = Next::dispatch;
        }
    } else {
        // a > 1: a Cornish-Fisher type expansion about the normal quantile s.
        const double w = q <= 0.5 ? std::log(q) : std::log(p);
        double t = std::sqrt(-2.0 * w);
        double s = t - (((a3 * t + a2) * t + a1) * t + a0) / ((((b4 * t + b3) * t + b2) * t + b1) * t + 1.0);
        if (q > 0.5) s = -s;
        const double rta = std::sqrt(a);
        const double s2 = s * s;
        xn = a + s * rta + (s2 - 1.0) / 3.0 + s * (s2 - 7.0) / (36.0 * rta) -
             ((3.0 * s2 + 7.0) * s2 - 16.0) / (810.0 * a) + s * ((9.0 * s2 + 256.0) * s2 - 433.0) / (38880.0 * a * rta);
        xn = std::max(xn, 0.0);
        if (a >= amin[iop - 1]) {
            *x = xn;
            const double d = 0.5 + (0.5 - *x / a);
            if (std::fabs(d) <= dmin[iop - 1]) {
                polish(pr, p <= 0.5, x, ierr);
                return 0;
            }
        }

        if (p > 0.5) {
            next = Next::upper_tail;
            if (xn >= 3.0 * a) {
                const double y = -(w + gamln(av));
                const double d = std::max(2.0, a * (a - 1.0));
                if (y >= ln10 * d) {
                    xn = series(a, y, 1.0 - a, std::log(y));
                } else {
                    const double tm = a - 1.0;
                    for (int i = 0; i < 2; ++i) {
                        double ratio = -tm / (xn + 1.0);
                        xn = y + tm * std::log(xn) - alnrel(ratio);
                    }
                }
            }
        } else {
            // p <= 0.5: refine on the lower tail.
            double ap1 = a + 1.0;
            next = Next::lower_tail;
            if (xn <= 0.7 * ap1) {
                const double wl = w + gamln(ap1);
                bool by_series = true;
                if (xn <= 0.15 * ap1) {
                    const double ap2 = a + 2.0;
                    const double ap3 = a + 3.0;
                    double xv = *x;
                    xv = std::exp((wl + xv) / a);
                    xv = std::exp((wl + xv - std::log(1.0 + (xv / ap1) * (1.0 + xv / ap2))) / a);
                    xv = std::exp((wl + xv - std::log(1.0 + (xv / ap1) * (1.0 + xv / ap2))) / a);
                    xv = std::exp((wl + xv - std::log(1.0 + (xv / ap1) * (1.0 + (xv / ap2) * (1.0 + xv / ap3)))) / a);
                    *x = xv;
                    xn = xv;
                    if (xn <= 0.01 * ap1) {
                        if (xn <= emin[iop - 1] * ap1) {
                            polish(pr, true, x, ierr);
                            return 0;
                        }
                        by_series = false;
                    }
                }
                if (by_series) {
                    double apn = ap1;
                    double t = xn / apn;
                    double sum = 1.0 + t;
                    do {
                        apn += 1.0;
                        t *= xn / apn;
                        sum += t;
                    } while (t > 1e-4);
                    t = wl - std::log(sum);
                    xn = std::exp((xn + t) / a);
                    xn *= 1.0 - (a * std::log(xn) - xn - t) / (a - xn);
                }
            }
        }
    }

    if (next == Next::dispatch) next = p > 0.5 ? Next::upper_tail : Next::lower_tail;
    const bool lower = next == Next::lower_tail;
    const double left = schroeder(pr, xn, lower, x, ierr);
    if (*ierr > 0 && left > 0.125 * e) polish(pr, lower, x, ierr);
    return 0;
}

}  // extern "C"
