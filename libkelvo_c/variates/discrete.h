// Binomial, Poisson, negative binomial and geometric deviates over a uniform source.
//
// Binomial: Kachitvichyanukul and Schmeiser, "Binomial random variate generation", Comm. ACM
//   31 (1988), algorithm BTPE (triangle, parallelogram, exponential tails) when
//   n min(p, 1 - p) >= 30; sequential inversion of the distribution function otherwise.
// Poisson: Ahrens and Dieter, "Computer generation of Poisson deviates from modified normal
//   distributions", ACM TOMS 8 (1982), algorithm PD for means of 10 or more; inversion with a
//   table of up to 35 cumulative probabilities below.
// Negative binomial: a Poisson deviate whose mean is a gamma deviate.
// Geometric: inversion.
//
// Out of their domains the integer routines return -1 instead of drawing; a Poisson mean too
// large for the deviate to fit a 32-bit integer gives 2147483647.
#pragma once

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "kelvo/kelvo.h"
#include "deviate_caches.h"
#include "normal_exponential_gamma.h"

// Nothing here is exported: the library's instances stay inside it.
#pragma GCC visibility push(hidden)

namespace kelvo::variates {

constexpr int kOutsideDomain = -1;

// |a| with the sign of b; b = -0.0 counts as non-negative.
inline double sign_transfer(double a, double b) { return b >= 0.0 ? std::fabs(a) : -std::fabs(a); }

// ---- Binomial ----------------------------------------------------------------------------

namespace binomial_detail {

// The set-up for n trials of probability prob (out of line: repeated parameters never need it).
[[gnu::noinline]] inline void set_up(BinomialSetup &b, double prob, int n) {
    b.prob = prob;
    b.n = n;
    b.p = 1.0 - prob <= prob ? 1.0 - prob : prob;
    b.q = 1.0 - b.p;
    b.xnp = n * b.p;
    if (b.xnp < 30.0) {
        b.qn = std::pow(b.q, n);
        b.r = b.p / b.q;
        b.g = b.r * (n + 1.0);  // in double: n may be the largest int
        return;
    }
    double ffm = b.xnp + b.p;
    b.m = static_cast<int>(ffm);
    b.fm = b.m;
    b.xnpq = b.xnp * b.q;
    b.p1 = static_cast<int>(2.195 * std::sqrt(b.xnpq) - 4.6 * b.q) + 0.5;
    b.xm = b.fm + 0.5;
    b.xl = b.xm - b.p1;
    b.xr = b.xm + b.p1;
    b.c = 0.134 + 20.5 / (15.3 + b.fm);
    double al = (ffm - b.xl) / (ffm - b.xl * b.p);
    b.xll = al * (1.0 + 0.5 * al);
    al = (b.xr - ffm) / (b.xr * b.q);
    b.xlr = al * (1.0 + 0.5 * al);
    b.p2 = b.p1 * (1.0 + b.c + b.c);
    b.p3 = b.p2 + b.c / b.xll;
    b.p4 = b.p3 + b.c / b.xlr;
}

inline void forget(BinomialRatios &t) {
    t.up[0] = 1.0;
    t.up_known = 0;
    t.down_known = 0;
}

// Sequential inversion from 0 upward; a uniform beyond the first 111 values is replaced.
template <class U>
int inversion(U &source, const BinomialSetup &b) {
    for (;;) {
        int ix = 0;
        double f = b.qn;
        double u = source.uniform();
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

// BTPE's explicit evaluation of f(ix) / f(m) by the published product loop.
inline double explicit_ratio(const BinomialSetup &b, int ix) {
    double f = 1.0;
    double rr = b.p / b.q;
    double gg = (b.n + 1.0) * rr;
    if (b.m < ix) {
        for (int64_t i = b.m + 1; i <= ix; ++i) f = f * (gg / i - rr);
    } else if (b.m > ix) {
        for (int64_t i = ix + 1; i <= b.m; ++i) f = f / (gg / i - rr);
    }
    return f;
}

// The same value, kept in t for ix within kSpan of m. Upward the loop's running product after
// d factors is the value for m + d, so the table is extended factor by factor exactly as the
// loop would compute it; downward the loop divides from ix + 1 up to m, a different sequence
// for each ix, so each value is the loop's own, computed once.
inline double cached_ratio(BinomialRatios &t, const BinomialSetup &b, int ix) {
    const int d = ix - b.m;
    if (d > 0 && d <= BinomialRatios::kSpan) {
        if (d > t.up_known) {
            double rr = b.p / b.q;
            double gg = (b.n + 1.0) * rr;
            double f = t.up[t.up_known];
            for (int j = t.up_known + 1; j <= d; ++j) {
                int64_t i = int64_t{b.m} + j;
                f = f * (gg / i - rr);
                t.up[j] = f;
            }
            t.up_known = d;
        }
        return t.up[d];
    }
    if (d < 0 && d >= -BinomialRatios::kSpan) {
        const uint64_t bit = uint64_t{1} << (-d - 1);
        if (!(t.down_known & bit)) {
            t.down[-d] = explicit_ratio(b, ix);
            t.down_known |= bit;
        }
        return t.down[-d];
    }
    return explicit_ratio(b, ix);
}

// BTPE; t, when given, keeps the explicit evaluations of this set-up.
template <class U>
int btpe(U &source, const BinomialSetup &b, BinomialRatios *t) {
    const int n = b.n;
    const double p = b.p, q = b.q;
    for (;;) {
        double u = source.uniform() * b.p4;
        double v = source.uniform();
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
            double f = t ? cached_ratio(*t, b, ix) : explicit_ratio(b, ix);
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
                       (ix - b.m) * std::log(w * p / (x1 * q)) + stirling(f1) + stirling(z) + stirling(x1) +
                       stirling(w);
        if (alv <= bound) return ix;
    }
}

// One deviate from a set-up of valid parameters. Always inline, as binomial_deviate: a fill's
// loop then calls the algorithm itself (a further call level measured 5% slower at n = 10^6).
template <class U>
[[gnu::always_inline]] inline int draw(U &source, const BinomialSetup &b, BinomialRatios *t) {
    int ix = b.xnp < 30.0 ? inversion(source, b) : btpe(source, b, t);
    return b.prob > 0.5 ? b.n - ix : ix;
}

}  // namespace binomial_detail

// ignbin_.
template <class U>
[[gnu::always_inline]] inline int binomial_deviate(U &source, DeviateCaches &caches, int n, double prob) {
    if (!(prob >= 0.0 && prob <= 1.0) || n < 0) return kOutsideDomain;
    BinomialCache &c = caches.binomial;
    if (prob != c.setup.prob || n != c.setup.n) {
        binomial_detail::set_up(c.setup, prob, n);
        binomial_detail::forget(c.ratios);
    }
    return binomial_detail::draw(source, c.setup, &c.ratios);
}

// ---- Poisson -----------------------------------------------------------------------------

namespace poisson_detail {

// Deviates of larger means may not fit a 32-bit integer: mu + 25 sqrt(mu) bounds every
// candidate of PD (a normal deviate stays below 6.5, an exponential one below 23).
constexpr double kLargestPoissonMean = 2.0e9;

constexpr double kFactorial[10] = {1, 1, 2, 6, 24, 120, 720, 5040, 40320, 362880};
constexpr double pa0 = -0.5, pa1 = 0.3333333, pa2 = -0.2500068, pa3 = 0.2000118, pa4 = -0.1661269, pa5 = 0.1421878,
                 pa6 = -0.1384794, pa7 = 0.125006;

// PD's set-ups and the start of the table, on a change of mean (out of line).
[[gnu::noinline]] inline void set_up_first(PoissonCache &c, double mu) {
    c.mu1 = mu;
    c.s = std::sqrt(mu);
    c.d = 6.0 * mu * mu;
    c.l = static_cast<int>(mu - 1.1484);
}

[[gnu::noinline]] inline void set_up_second(PoissonCache &c, double mu) {
    c.mu2 = mu;
    c.omega = 0.3989423 / c.s;
    c.b1 = 0.04166667 / mu;
    c.b2 = 0.3 * c.b1 * c.b1;
    c.c3 = 0.1428571 * c.b1 * c.b2;
    c.c2 = c.b2 - 15.0 * c.c3;
    c.c1 = c.b1 - 6.0 * c.b2 + 45.0 * c.c3;
    c.c0 = 1.0 - c.b1 + 3.0 * c.b2 - 15.0 * c.c3;
    c.c = 0.1069 / mu;
}

[[gnu::noinline]] inline void set_up_table(PoissonCache &c, double mu) {
    c.table_mu = mu;
    c.table_m = std::max(1, static_cast<int>(mu));
    c.table_known = 0;
    c.p0 = std::exp(-mu);
    c.pt[0] = c.p0;
    c.p_last = c.p0;
}

// Procedure F of PD: px, py (the Poisson probability of k as py exp(px)) and fx, fy (the
// normal approximation as fy exp(fx)).
struct Probabilities {
    double px, py, fx, fy;
};

inline Probabilities procedure_f(const PoissonCache &pd, double mu, int k, double fk, double difmuk) {
    Probabilities r;
    if (k < 10) {
        r.px = -mu;
        r.py = std::pow(mu, k) / kFactorial[k];
    } else {
        double del = 0.08333333 / fk;
        del = del - 4.8 * (del * del * del);
        double v = difmuk / fk;
        if (std::fabs(v) <= 0.25) {
            r.px =
                fk * v * v * (((((((pa7 * v + pa6) * v + pa5) * v + pa4) * v + pa3) * v + pa2) * v + pa1) * v + pa0) -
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

// Inversion for means below 10. The published procedure builds the table of cumulative
// probabilities pt[1..35] as far as the first uniform needs it and, once it is complete,
// searches later uniforms from min(35, m) when they exceed 0.458; the table, a function of the
// mean alone, is kept between calls and extended only where no earlier call has built it.
template <class U>
int table(U &source, PoissonCache &c, double mu) {
    if (mu != c.table_mu) set_up_table(c, mu);
    double u = source.uniform();
    // Within the built table the first k with u <= pt[k] (pt[0] the probability of 0) is the
    // number of entries below u, the table being non-decreasing: counted without the
    // search's unpredictable exit.
    const int known = c.table_known;
    if (known > 0 && u <= c.pt[known]) [[likely]] {
        int k = 0;
        for (int j = 0; j < known; ++j) k += c.pt[j] < u;
        return k;
    }
    if (u <= c.p0) return 0;
    for (int k = 1; k <= c.table_known; ++k)
        if (u <= c.pt[k]) return k;
    if (c.table_known < 35) {
        double p = c.p_last;
        double q = c.table_known > 0 ? c.pt[c.table_known] : c.p0;
        for (int k = c.table_known + 1; k <= 35; ++k) {
            p = p * mu / k;
            q = q + p;
            c.pt[k] = q;
            if (u <= q) {
                c.table_known = k;
                c.p_last = p;
                return k;
            }
        }
        c.table_known = 35;
        c.p_last = p;
    }
    for (;;) {
        u = source.uniform();
        if (u <= c.p0) return 0;
        int j = u > 0.458 ? std::min(35, c.table_m) : 1;
        for (int k = j; k <= 35; ++k)
            if (u <= c.pt[k]) return k;
    }
}

// PD from step P on, when steps N and S have not settled the draw: g the normal sample, k
// its integer part, u the squeeze's uniform (out of line: most draws end before).
template <class U>
[[gnu::noinline]] int pd_rest(U &source, DeviateCaches &caches, double mu, double g, int k, double fk, double difmuk,
                              double u) {
    PoissonCache &c = caches.poisson;
    // Step P: the constants of the normal approximation, keyed separately.
    if (mu != c.mu2) set_up_second(c, mu);

    // Step Q: quotient acceptance of the normal sample.
    if (g >= 0.0) {
        Probabilities f = procedure_f(c, mu, k, fk, difmuk);
        if (f.fy - u * f.fy <= f.py * std::exp(f.px - f.fx)) return k;
    }

    // Step E: double-exponential rejection, step H its test.
    for (;;) {
        double e = standard_exponential(source, caches);
        u = 2.0 * source.uniform() - 1.0;
        double t = 1.8 + sign_transfer(e, u);
        if (t <= -0.6744) continue;
        k = static_cast<int>(mu + c.s * t);
        fk = k;
        difmuk = mu - fk;
        Probabilities f = procedure_f(c, mu, k, fk, difmuk);
        if (c.c * std::fabs(u) > f.py * std::exp(f.px + e) - f.fy * std::exp(f.fx + e)) continue;
        return k;
    }
}

}  // namespace poisson_detail

// ignpoi_.
template <class U>
int poisson_deviate(U &source, DeviateCaches &caches, double mu) {
    if (!(mu >= 0.0)) return kOutsideDomain;
    if (mu > poisson_detail::kLargestPoissonMean) return INT_MAX;
    PoissonCache &c = caches.poisson;
    if (mu < 10.0) return poisson_detail::table(source, c, mu);
    if (mu != c.mu1) poisson_detail::set_up_first(c, mu);

    // Step N: a normal deviate, accepted at once when large enough; step S: squeeze.
    double g = mu + c.s * standard_normal(source, caches);
    int k = 0;
    double fk = 0.0, difmuk = 0.0, u = 0.0;
    if (g >= 0.0) {
        k = static_cast<int>(g);
        // The squeeze's uniform is drawn on k < l, a coin flip for large means: looked ahead,
        // and the two tests combined without a branch between them.
        const bool squeezed = k < c.l;
        fk = k;
        difmuk = mu - fk;
        u = uniform_if(source, squeezed);
        if (!squeezed | (c.d * u >= difmuk * difmuk * difmuk)) return k;
    }
    return poisson_detail::pd_rest(source, caches, mu, g, k, fk, difmuk, u);
}

// ---- Negative binomial and geometric -----------------------------------------------------

// ignnbn_.
template <class U>
int negative_binomial_deviate(U &source, DeviateCaches &caches, int n, double prob) {
    if (!(prob >= 0.0 && prob <= 1.0) || n < 0) return kOutsideDomain;
    // Zero successes are reached after zero failures.
    if (n == 0) return 0;
    // -0 is the probability 0 (no success ever: the largest count), as +0 is.
    if (prob == 0.0) prob = 0.0;
    double r = prob / (1.0 - prob);
    double y = standard_gamma(source, caches, static_cast<double>(n)) / r;
    return poisson_deviate(source, caches, y);
}

// igngeom: NaN outside 0 < p <= 1, 1 for p = 1, both without drawing; the largest double where
// the count overflows.
template <class U>
double geometric_deviate(U &source, DeviateCaches &caches, double p) {
    if (!(p > 0.0 && p <= 1.0)) return std::numeric_limits<double>::quiet_NaN();
    if (p == 1.0) return 1.0;
    GeometricCache &c = caches.geometric;
    if (p != c.p) {
        c.p = p;
        double minus_p = -p;
        c.lq = logp1_(&minus_p);
    }
    double minus_u = -source.uniform();
    const double trials = std::floor(logp1_(&minus_u) / c.lq + 1.0);
    // A probability so small (subnormal) that the count overflows: the largest count a double holds.
    return std::isinf(trials) ? std::numeric_limits<double>::max() : trials;
}

}  // namespace kelvo::variates

#pragma GCC visibility pop
