// Binomial, Poisson, negative binomial and geometric deviates, and the sign transfer.
//
// ignbin_: Kachitvichyanukul and Schmeiser, "Binomial random variate generation", Comm. ACM 31
//   (1988), algorithm BTPE (triangle, parallelogram, exponential tails) when
//   n min(p, 1 - p) >= 30; sequential inversion of the distribution function otherwise.
// ignpoi_: Ahrens and Dieter, "Computer generation of Poisson deviates from modified normal
//   distributions", ACM TOMS 8 (1982), algorithm PD for means of 10 or more; inversion with a
//   table of up to 35 cumulative probabilities below.
// ignnbn_: the negative binomial as a Poisson deviate whose mean is a gamma deviate.
// igngeom: the geometric deviate by inversion.
//
// Out of their domains the integer routines return -1 instead of drawing; a Poisson mean too
// large for the deviate to fit a 32-bit integer gives 2147483647.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "kelvo/kelvo.h"
#include "variates/variates.h"

namespace {

using kelvo::variates::standard_exponential;
using kelvo::variates::standard_normal;
using kelvo::variates::uniform;

constexpr int kOutsideDomain = -1;

// |a| with the sign of b; b = -0.0 counts as non-negative.
inline double sign_transfer(double a, double b) { return b >= 0.0 ? std::fabs(a) : -std::fabs(a); }

// ---- Binomial ----------------------------------------------------------------------------

// The two set-ups of ignbin_: the probability set-up for the key pkey, the count set-up for
// (nkey, pkey).
struct {
    double pkey = -1.0e37;
    int nkey = -214748365;
    double p = 0.0, q = 0.0, xnp = 0.0;
    double qn = 0.0, r = 0.0, g = 0.0;  // inversion
    int m = 0;                          // BTPE
    double ffm = 0.0, fm = 0.0, xnpq = 0.0, p1 = 0.0, xm = 0.0, xl = 0.0, xr = 0.0, c = 0.0,
           xll = 0.0, xlr = 0.0, p2 = 0.0, p3 = 0.0, p4 = 0.0;
} bin;

void binomial_count_setup(int n) {
    auto &b = bin;
    b.nkey = n;
    b.xnp = n * b.p;
    if (b.xnp < 30.0) {
        b.qn = std::pow(b.q, n);
        b.r = b.p / b.q;
        b.g = b.r * (n + 1.0);  // in double: n may be the largest int
        return;
    }
    b.ffm = b.xnp + b.p;
    b.m = static_cast<int>(b.ffm);
    b.fm = b.m;
    b.xnpq = b.xnp * b.q;
    b.p1 = static_cast<int>(2.195 * std::sqrt(b.xnpq) - 4.6 * b.q) + 0.5;
    b.xm = b.fm + 0.5;
    b.xl = b.xm - b.p1;
    b.xr = b.xm + b.p1;
    b.c = 0.134 + 20.5 / (15.3 + b.fm);
    double al = (b.ffm - b.xl) / (b.ffm - b.xl * b.p);
    b.xll = al * (1.0 + 0.5 * al);
    al = (b.xr - b.ffm) / (b.xr * b.q);
    b.xlr = al * (1.0 + 0.5 * al);
    b.p2 = b.p1 * (1.0 + b.c + b.c);
    b.p3 = b.p2 + b.c / b.xll;
    b.p4 = b.p3 + b.c / b.xlr;
}

// Sequential inversion from 0 upward; a uniform beyond the first 111 values is replaced.
int binomial_inversion() {
    const auto &b = bin;
    for (;;) {
        int ix = 0;
        double f = b.qn;
        double u = uniform();
        for (;;) {
            if (u < f) return ix;
            if (ix > 110) break;
            u = u - f;
            ix = ix + 1;
            f = f * (b.g / ix - b.r);
        }
    }
}

// Stirling's correction term for the final acceptance test.
inline double stirling(double y) {
    double y2 = y * y;
    return (13860.0 - (462.0 - (132.0 - (99.0 - 140.0 / y2) / y2) / y2) / y2) / y / 166320.0;
}

int binomial_btpe(int n) {
    const auto &b = bin;
    const double p = b.p, q = b.q;
    for (;;) {
        double u = uniform() * b.p4;
        double v = uniform();
        int ix;
        if (u <= b.p1) {
            // Triangle: accepted at once.
            return static_cast<int>(b.xm - b.p1 * v + u);
        }
        if (u <= b.p2) {
            // Parallelogram.
            double x = b.xl + (u - b.p1) / b.c;
            v = v * b.c + 1.0 - std::fabs(b.xm - x) / b.p1;
            if (v > 1.0 || v <= 0.0) continue;
            ix = static_cast<int>(x);
        } else if (u <= b.p3) {
            // Left exponential tail. Truncated in double and tested before conversion: a
            // uniform v of 0 puts the candidate at minus infinity.
            double x = std::trunc(b.xl + std::log(v) / b.xll);
            if (x < 0.0) continue;
            ix = static_cast<int>(x);
            v = v * (u - b.p2) * b.xll;
        } else {
            // Right exponential tail, likewise for plus infinity.
            double x = std::trunc(b.xr - std::log(v) / b.xlr);
            if (x > n) continue;
            ix = static_cast<int>(x);
            v = v * (u - b.p3) * b.xlr;
        }

        int k = std::abs(ix - b.m);
        if (k <= 20 || k >= b.xnpq / 2.0 - 1.0) {
            // Explicit evaluation of f(ix) / f(m) by the recurrence.
            double f = 1.0;
            double rr = p / q;
            double gg = (n + 1.0) * rr;
            if (b.m < ix) {
                for (int64_t i = b.m + 1; i <= ix; ++i) f = f * (gg / i - rr);
            } else if (b.m > ix) {
                for (int64_t i = ix + 1; i <= b.m; ++i) f = f / (gg / i - rr);
            }
            if (v <= f) return ix;
            continue;
        }

        // Squeeze on the logarithm of the ratio, then the exact test by Stirling's formula.
        double kd = k;
        double amaxp = (kd / b.xnpq) * ((kd * (kd / 3.0 + 0.625) + 0.1666666666666) / b.xnpq + 0.5);
        double ynorm = -(kd * kd) / (2.0 * b.xnpq);
        double alv = std::log(v);
        if (alv < ynorm - amaxp) return ix;
        if (alv > ynorm + amaxp) continue;

        double x1 = ix + 1.0;
        double f1 = b.fm + 1.0;
        double z = n + 1.0 - b.fm;
        double w = n - ix + 1.0;
        double bound = (n - b.m + 0.5) * std::log(z / w) + b.xm * std::log(f1 / x1) +
                       (ix - b.m) * std::log(w * p / (x1 * q)) + stirling(f1) + stirling(z) +
                       stirling(x1) + stirling(w);
        if (alv <= bound) return ix;
    }
}

// ---- Poisson -----------------------------------------------------------------------------

// Deviates of larger means may not fit a 32-bit integer: mu + 25 sqrt(mu) bounds every
// candidate of PD (a normal deviate stays below 6.5, an exponential one below 23).
constexpr double kLargestPoissonMean = 2.0e9;

constexpr double kFactorial[10] = {1, 1, 2, 6, 24, 120, 720, 5040, 40320, 362880};
constexpr double pa0 = -0.5, pa1 = 0.3333333, pa2 = -0.2500068, pa3 = 0.2000118, pa4 = -0.1661269,
                 pa5 = 0.1421878, pa6 = -0.1384794, pa7 = 0.125006;

// The two set-ups of PD, each keyed by its own mean.
struct {
    double mu1 = -1.0e37;
    double s = 0.0, d = 0.0;
    int l = 0;
    double mu2 = -1.0e37;
    double omega = 0.0, b1 = 0.0, b2 = 0.0, c0 = 0.0, c1 = 0.0, c2 = 0.0, c3 = 0.0, c = 0.0;
} pd;

// Procedure F of PD: px, py (the Poisson probability of k as py exp(px)) and fx, fy (the
// normal approximation as fy exp(fx)).
struct Probabilities {
    double px, py, fx, fy;
};

Probabilities procedure_f(double mu, int k, double fk, double difmuk) {
    Probabilities r;
    if (k < 10) {
        r.px = -mu;
        r.py = std::pow(mu, k) / kFactorial[k];
    } else {
        double del = 0.08333333 / fk;
        del = del - 4.8 * (del * del * del);
        double v = difmuk / fk;
        if (std::fabs(v) <= 0.25) {
            r.px = fk * v * v * (((((((pa7 * v + pa6) * v + pa5) * v + pa4) * v + pa3) * v + pa2) * v + pa1) * v + pa0) -
                   del;
        } else {
            r.px = fk * std::log(1.0 + v) - difmuk - del;
        }
        r.py = 0.3989423 / std::sqrt(fk);
    }
    double x = (0.5 - difmuk) / pd.s;
    double xx = x * x;
    r.fx = -0.5 * xx;
    r.fy = pd.omega * (((pd.c3 * xx + pd.c2) * xx + pd.c1) * xx + pd.c0);
    return r;
}

// Inversion for means below 10 with the table of cumulative probabilities built as far as the
// uniforms of this call need it.
int poisson_table(double mu) {
    pd.mu1 = -1.0e37;
    double pt[36];
    int m = std::max(1, static_cast<int>(mu));
    int l = 0;
    double p = std::exp(-mu), q = p, pz = p;
    for (;;) {
        double u = uniform();
        if (u <= pz) return 0;
        if (l > 0) {
            int j = u > 0.458 ? std::min(l, m) : 1;
            for (int k = j; k <= l; ++k)
                if (u <= pt[k]) return k;
            if (l == 35) continue;
        }
        for (int k = l + 1; k <= 35; ++k) {
            p = p * mu / k;
            q = q + p;
            pt[k] = q;
            if (u <= q) return k;
        }
        l = 35;
    }
}

}  // namespace

namespace kelvo::variates {

int poisson_deviate(double mu) {
    if (!(mu >= 0.0)) return kOutsideDomain;
    if (mu > kLargestPoissonMean) return INT_MAX;
    if (mu != pd.mu1) {
        if (mu < 10.0) return poisson_table(mu);
        pd.mu1 = mu;
        pd.s = std::sqrt(mu);
        pd.d = 6.0 * mu * mu;
        pd.l = static_cast<int>(mu - 1.1484);
    }
    const double s = pd.s;

    // Step N: a normal deviate, accepted at once when large enough; step S: squeeze.
    double g = mu + s * standard_normal();
    int k = 0;
    double fk = 0.0, difmuk = 0.0, u = 0.0;
    if (g >= 0.0) {
        k = static_cast<int>(g);
        if (k >= pd.l) return k;
        fk = k;
        difmuk = mu - fk;
        u = uniform();
        if (pd.d * u >= difmuk * difmuk * difmuk) return k;
    }

    // Step P: the constants of the normal approximation, keyed separately.
    if (mu != pd.mu2) {
        pd.mu2 = mu;
        pd.omega = 0.3989423 / s;
        pd.b1 = 0.04166667 / mu;
        pd.b2 = 0.3 * pd.b1 * pd.b1;
        pd.c3 = 0.1428571 * pd.b1 * pd.b2;
        pd.c2 = pd.b2 - 15.0 * pd.c3;
        pd.c1 = pd.b1 - 6.0 * pd.b2 + 45.0 * pd.c3;
        pd.c0 = 1.0 - pd.b1 + 3.0 * pd.b2 - 15.0 * pd.c3;
        pd.c = 0.1069 / mu;
    }

    // Step Q: quotient acceptance of the normal sample.
    if (g >= 0.0) {
        Probabilities f = procedure_f(mu, k, fk, difmuk);
        if (f.fy - u * f.fy <= f.py * std::exp(f.px - f.fx)) return k;
    }

    // Step E: double-exponential rejection, step H its test.
    for (;;) {
        double e = standard_exponential();
        u = 2.0 * uniform() - 1.0;
        double t = 1.8 + sign_transfer(e, u);
        if (t <= -0.6744) continue;
        k = static_cast<int>(mu + s * t);
        fk = k;
        difmuk = mu - fk;
        Probabilities f = procedure_f(mu, k, fk, difmuk);
        if (pd.c * std::fabs(u) > f.py * std::exp(f.px + e) - f.fy * std::exp(f.fx + e)) continue;
        return k;
    }
}

}  // namespace kelvo::variates

namespace {

using kelvo::variates::poisson_deviate;
using kelvo::variates::select_uniform;
using kelvo::variates::standard_gamma;

// ---- Geometric ---------------------------------------------------------------------------

struct {
    double p = 1.0;
    double lq = 0.0;  // ln(1 - p)
} geom;

// ---- Binomial and negative binomial by value --------------------------------------------


int binomial_deviate(int count, double prob) {
    if (!(prob >= 0.0 && prob <= 1.0) || count < 0) return kOutsideDomain;
    auto &b = bin;
    if (prob != b.pkey) {
        b.pkey = prob;
        b.p = 1.0 - prob <= prob ? 1.0 - prob : prob;
        b.q = 1.0 - b.p;
        binomial_count_setup(count);
    } else if (count != b.nkey) {
        binomial_count_setup(count);
    }
    int ix = b.xnp < 30.0 ? binomial_inversion() : binomial_btpe(count);
    return b.pkey > 0.5 ? count - ix : ix;
}

int negative_binomial_deviate(int count, double prob) {
    if (!(prob >= 0.0 && prob <= 1.0) || count < 0) return kOutsideDomain;
    // Zero successes are reached after zero failures.
    if (count == 0) return 0;
    double r = prob / (1.0 - prob);
    double y = standard_gamma(static_cast<double>(count)) / r;
    return poisson_deviate(y);
}

}  // namespace

extern "C" {

int ignbin_(int *n, double *pp) {
    select_uniform();
    return binomial_deviate(*n, *pp);
}

int ignpoi_(double *mu) {
    select_uniform();
    return poisson_deviate(*mu);
}

int ignnbn_(int *n, double *p) {
    select_uniform();
    return negative_binomial_deviate(*n, *p);
}

void fill_ignbin(double *out, int64_t count, int *n, double *pp) {
    select_uniform();
    for (int64_t i = 0; i < count; ++i) out[i] = binomial_deviate(*n, *pp);
}

void fill_ignnbn(double *out, int64_t count, int *n, double *p) {
    select_uniform();
    for (int64_t i = 0; i < count; ++i) out[i] = negative_binomial_deviate(*n, *p);
}

double igngeom(double p) {
    if (!(p > 0.0 && p <= 1.0)) return std::numeric_limits<double>::quiet_NaN();
    if (p == 1.0) return 1.0;
    if (p != geom.p) {
        geom.p = p;
        double minus_p = -p;
        geom.lq = logp1_(&minus_p);
    }
    select_uniform();
    double minus_u = -uniform();
    return std::floor(logp1_(&minus_u) / geom.lq + 1.0);
}

double fsign1(double a, double b) { return sign_transfer(a, b); }

double fsign(double a, double b) { return sign_transfer(a, b); }

}  // extern "C"
