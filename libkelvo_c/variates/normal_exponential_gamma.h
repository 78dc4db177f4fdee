// Normal, exponential and gamma deviates over a uniform source U (uniform() as ranf_()).
//
// Normal: Ahrens and Dieter, "Extensions of Forsythe's method for random sampling from the
//   normal distribution", Math. Comp. 27 (1973), algorithm FL with 32 equiprobable intervals
//   of the half-normal and a tail procedure. No transcendental function.
// Exponential: Ahrens and Dieter, "Computer methods for sampling from the exponential and
//   normal distributions", Comm. ACM 15 (1972), algorithm SA. No logarithm.
// Gamma: Ahrens and Dieter, "Generating gamma variates by a modified rejection technique",
//   Comm. ACM 25 (1982), algorithm GD for shapes a >= 1; "Computer methods for sampling from
//   gamma, beta, Poisson and binomial distributions", Computing 12 (1974), algorithm GS for
//   a < 1.
//
// Constants written with an f suffix are the published decimals rounded to single precision:
// the algorithms were published for single precision and are computed here in double with
// those constants.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "deviate_caches.h"
#include "deviate_tables.h"

// Nothing here is exported: the library's instances stay inside it.
#pragma GCC visibility push(hidden)

namespace kelvo::variates {

// source.uniform() when take, else no draw and an unspecified value; without a branch on
// take for the sources that can look ahead (generators/sources.h).
template <class U>
inline double uniform_if(U &source, bool take) {
    if constexpr (requires { source.uniform_when(take); })
        return source.uniform_when(take);
    else
        return take ? source.uniform() : 0.0;
}

namespace normal_detail {

// Steps 4 and 5 of FL in interval i after the first test of step 4 has failed: Forsythe's
// comparison of ascending uniforms against (0.5 w + aa) w. Returns the magnitude.
template <class U>
[[gnu::noinline]] double centre(U &source, int i, double ustar) {
    double aa = kNormalA[i];
    for (;;) {
        double u = source.uniform();
        double w = u * (kNormalA[i + 1] - aa);
        double tt = (0.5 * w + aa) * w;
        for (;;) {
            if (ustar > tt) return aa + w;
            u = source.uniform();
            if (ustar < u) break;
            tt = u;
            ustar = source.uniform();
        }
        ustar = source.uniform();
        if (ustar > kNormalT[i]) return aa + (ustar - kNormalT[i]) * kNormalH[i];
    }
}

// The tail beyond a(32), from u in [0, 1): each halving of u moves one step d further out.
// A uniform on a grid of 2^-32 or coarser ends the doubling with i <= 31; the bound keeps the
// index in the table whatever the generator. Returns the magnitude.
template <class U>
[[gnu::noinline]] double tail(U &source, double u) {
    int i = 6;
    double aa = kNormalA[32];
    u = u + u;
    while (u < 1.0 && i < 31) {
        aa = aa + kNormalD[i];
        i = i + 1;
        u = u + u;
    }
    u = u - 1.0;
    for (;;) {
        double w = u * kNormalD[i];
        double tt = (0.5 * w + aa) * w;
        for (;;) {
            double ustar = source.uniform();
            if (ustar > tt) return aa + w;
            u = source.uniform();
            if (ustar < u) break;
            tt = u;
        }
        u = source.uniform();
    }
}

}  // namespace normal_detail

// snorm_.
template <class U>
double standard_normal(U &source, DeviateCaches &) {
    // u in (0, 1]: its first bit gives the sign, the next five the interval i of the
    // half-normal, the rest the position ustar within it.
    int sg, i;
    double u, ustar;
    if constexpr (requires {
                      requires U::kUniformBits >
                      6;
                  }) {
        // The uniform is x 2^-B for a B-bit draw x, and every step below is exact on it: u
        // is 1 - x 2^-B, sg is x < 2^(B-1), 32 ((u + u) - sg) is y 2^-(B-6) with y =
        // 2^(B-1) - (x mod 2^(B-1)), i its integer part and ustar the rest. Taken from the
        // integer, the interval is known a few cycles after the draw: the branch on ustar,
        // mispredicted about one draw in six, waits for less.
        constexpr int kBits = U::kUniformBits;
        constexpr uint32_t kHalf = uint32_t{1} << (kBits - 1);
        constexpr double kStep = 1.0 / static_cast<double>(uint32_t{1} << (kBits - 6));
        const uint32_t x = source.draw();
        sg = x < kHalf ? 1 : 0;
        const uint32_t y = kHalf - (x & (kHalf - 1));
        i = static_cast<int>(y >> (kBits - 6));
        u = static_cast<double>(y) * kStep;
        if (i == 32) i = 31;
        ustar = static_cast<double>(y - (static_cast<uint32_t>(i) << (kBits - 6))) * kStep;
    } else {
        u = 1.0 - source.uniform();
        sg = u > 0.5 ? 1 : 0;
        u = (u + u) - sg;
        u = 32.0 * u;
        i = static_cast<int>(u);
        if (i == 32) i = 31;
        ustar = u - i;
    }
    // The sign by a multiplication: a branch on it would be mispredicted every other call.
    static constexpr double kSign[2] = {1.0, -1.0};
    if (i == 0) [[unlikely]]
        return normal_detail::tail(source, u) * kSign[sg];
    if (ustar > kNormalT[i]) [[likely]]
        return (kNormalA[i] + (ustar - kNormalT[i]) * kNormalH[i]) * kSign[sg];
    return normal_detail::centre(source, i, ustar) * kSign[sg];
}

// sexpo_.
template <class U>
double standard_exponential(U &source, DeviateCaches &) {
    const auto &q = kExponentialQ;
    // A zero uniform would never reach 1 by doubling: draw again.
    double u;
    do u = source.uniform();
    while (u == 0.0);
    // u := 2u, then doubled until it reaches [1, 2), each doubling adding q(1) = ln 2 to a.
    // The doublings are counted from the binary exponent of 2u and u is brought into [1, 2) by
    // setting that exponent to 0: the same values as the loop (k q(1) is exact, q(1) having
    // 24 bits and k at most 32), without its unpredictable branch.
    const uint64_t bits = std::bit_cast<uint64_t>(u + u);
    const int doublings = 1023 - static_cast<int>(bits >> 52);
    const double a = doublings * q[1];
    u = std::bit_cast<double>((bits & 0x000fffffffffffffu) | 0x3ff0000000000000u);
    u = u - 1.0;
    if (u <= q[1]) return a + u;

    // The minimum of i uniforms, i the first index with u <= q(i); the eighth entry ends the
    // search (q(8) taken as 1).
    int i = 1;
    double ustar = source.uniform();
    double umin = ustar;
    do {
        ustar = source.uniform();
        if (ustar < umin) umin = ustar;
        i = i + 1;
    } while (u > q[i] && i < 8);
    return a + umin * q[1];
}

namespace gamma_detail {

// GD's set-ups, computed on a miss (out of line: a repeated shape never needs them).
constexpr double q1 = 0.04166669f, q2 = 0.02083148f, q3 = 0.00801191f, q4 = 0.00144121f, q5 = -0.00007388f,
                 q6 = 0.00024511f, q7 = 0.0002424f;
constexpr double sqrt32 = 5.656854f;

[[gnu::noinline]] inline void set_up_first(GammaSetup &g, double a) {
    g.key = a;
    g.s2 = a - 0.5;
    g.s = std::sqrt(g.s2);
    g.d = sqrt32 - 12.0 * g.s;
    g.has_second = false;
}

[[gnu::noinline]] inline void set_up_second(GammaSetup &g) {
    const double a = g.key, s = g.s, s2 = g.s2;
    double r = 1.0 / a;
    g.q0 = ((((((q7 * r + q6) * r + q5) * r + q4) * r + q3) * r + q2) * r + q1) * r;
    if (a <= 3.686) {
        g.b = s + 0.463f + 0.178f * s2;
        g.si = 1.235f;
        g.c = 0.195f / s - 0.079f + 0.16f * s;
    } else if (a <= 13.022) {
        g.b = 1.654f + 0.0076f * s2;
        g.si = 1.68f / s + 0.275f;
        g.c = 0.062f / s + 0.024f;
    } else {
        g.b = 1.77f;
        g.si = 0.75f;
        g.c = 0.1515f / s;
    }
    g.has_second = true;
}

// The set-up of shape a >= 1 from the two-entry cache.
inline GammaSetup &setup_for(GammaCache &cache, double a) {
    if (cache.entry[cache.recent].key == a) return cache.entry[cache.recent];
    cache.recent = 1 - cache.recent;
    GammaSetup &e = cache.entry[cache.recent];
    if (e.key != a) set_up_first(e, a);
    return e;
}

constexpr double a1 = 0.3333333f, a2 = -0.250003f, a3 = 0.2000062f, a4 = -0.1662921f, a5 = 0.1423657f, a6 = -0.1367177f,
                 a7 = 0.1233795f;
constexpr double e1 = 1.0, e2 = 0.4999897f, e3 = 0.166829f, e4 = 0.0407753f, e5 = 0.010293f;

// Q(t, v): the logarithm of the ratio of the gamma density at x = (s + t/2)^2 to the normal
// density at t, by its series in v = t / (2s) near 0.
inline double log_ratio(const GammaSetup &g, double t, double v) {
    if (std::fabs(v) <= 0.25) {
        double p = ((((((a7 * v + a6) * v + a5) * v + a4) * v + a3) * v + a2) * v + a1);
        return g.q0 + (p * ((t * 0.5) * t)) * v;
    }
    return (g.s2 + g.s2) * std::log(1.0 + v) + ((g.q0 - t * g.s) + (t * 0.25) * t);
}

// Algorithm GS for 0 < a < 1: rejection from a mixture of the densities x^(a-1) on [0, 1]
// and e^-x beyond.
template <class U>
double gs(U &source, DeviateCaches &caches, double a) {
    double b = 1.0 + 0.3678794 * a;
    for (;;) {
        double p = b * source.uniform();
        if (p >= 1.0) {
            double x = -std::log((b - p) / a);
            if ((1.0 - a) * std::log(x) <= standard_exponential(source, caches)) return x;
        } else {
            double x = std::exp(std::log(p) / a);
            if (x <= standard_exponential(source, caches)) return x;
        }
    }
}

// GD after the immediate acceptance and the squeeze have failed: quotient acceptance, then
// double-exponential rejection. Out of line: about one draw in ten comes here.
template <class U>
[[gnu::noinline]] double gd_rest(U &source, DeviateCaches &caches, GammaSetup &g, double t, double x, double u) {
    if (!g.has_second) set_up_second(g);
    const double s = g.s, b = g.b, si = g.si, c = g.c;

    // Quotient acceptance for the normal sample.
    if (x > 0.0) {
        double v = t / (s + s);
        double q = log_ratio(g, t, v);
        if (std::log(1.0 - u) <= q) return x * x;
    }

    // Double-exponential rejection.
    for (;;) {
        double e = standard_exponential(source, caches);
        u = 2.0 * source.uniform() - 1.0;
        t = u >= 0.0 ? b + std::fabs(si * e) : b - std::fabs(si * e);
        if (t < -0.7187449) continue;
        double v = t / (s + s);
        double q = log_ratio(g, t, v);
        if (q <= 0.0) continue;
        if (q <= 0.5) {
            double w = ((((e5 * q + e4) * q + e3) * q + e2) * q + e1) * q;
            if (c * std::fabs(u) > w * std::exp(e - 0.5 * t * t)) continue;
        } else if (q < 15.0) {
            double w = std::exp(q) - 1.0;
            if (c * std::fabs(u) > w * std::exp(e - 0.5 * t * t)) continue;
        } else {
            // w exp(e - t^2/2) is exp(z) to working precision here; beyond 87.49823 it exceeds
            // any cc |u| and the sample is accepted without the exponential.
            double z = q + e - 0.5 * t * t;
            if (z <= 87.49823 && c * std::fabs(u) > std::exp(z)) continue;
        }
        break;
    }
    x = s + 0.5 * t;
    return x * x;
}

}  // namespace gamma_detail

// sgamma_: NaN unless a > 0, without drawing.
template <class U>
double standard_gamma(U &source, DeviateCaches &caches, double a) {
    if (!(a > 0.0)) return std::numeric_limits<double>::quiet_NaN();
    if (a < 1.0) return gamma_detail::gs(source, caches, a);
    GammaSetup &g = gamma_detail::setup_for(caches.gamma, a);

    // Immediate acceptance: x = s + t/2 from a normal deviate t.
    double t = standard_normal(source, caches);
    double x = g.s + 0.5 * t;
    double gx = x * x;
    // Squeeze when t < 0: its uniform is drawn on the sign of t, which is a coin flip, so it
    // is looked ahead and the two tests combined without a branch between them.
    const bool squeezed = !(t >= 0.0);
    double u = uniform_if(source, squeezed);
    if (!squeezed | (g.d * u <= t * t * t)) return gx;
    return gamma_detail::gd_rest(source, caches, g, t, x, u);
}

// genunf_, gennor_, gengam_ (a the rate, r the shape), genexp_.
template <class U>
double uniform_deviate(U &source, DeviateCaches &, double low, double high) {
    const double u = source.uniform();
    const double width = high - low;
    // Bounds whose difference overflows: weighted, so that nothing overflows.
    if (std::isinf(width) && std::isfinite(low) && std::isfinite(high)) [[unlikely]]
        return low * (1.0 - u) + high * u;
    return low + width * u;
}

template <class U>
double normal_deviate(U &source, DeviateCaches &caches, double av, double sd) {
    return sd * standard_normal(source, caches) + av;
}

template <class U>
double gamma_deviate(U &source, DeviateCaches &caches, double a, double r) {
    // A NaN rate gives NaN whatever is drawn: it draws nothing, as a shape outside the law does.
    if (std::isnan(a)) [[unlikely]]
        return std::numeric_limits<double>::quiet_NaN();
    return standard_gamma(source, caches, r) / a;
}

template <class U>
double exponential_deviate(U &source, DeviateCaches &caches, double av) {
    return standard_exponential(source, caches) * av;
}

}  // namespace kelvo::variates

#pragma GCC visibility pop
