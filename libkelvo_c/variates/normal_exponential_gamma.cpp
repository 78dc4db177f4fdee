// Normal, exponential and gamma deviates, and their parameterised forms.
//
// snorm_: Ahrens and Dieter, "Extensions of Forsythe's method for random sampling from the
//   normal distribution", Math. Comp. 27 (1973), algorithm FL with 32 equiprobable intervals
//   of the half-normal and a tail procedure. No transcendental function.
// sexpo_: Ahrens and Dieter, "Computer methods for sampling from the exponential and normal
//   distributions", Comm. ACM 15 (1972), algorithm SA. No logarithm.
// sgamma_: Ahrens and Dieter, "Generating gamma variates by a modified rejection technique",
//   Comm. ACM 25 (1982), algorithm GD for shapes a >= 1; "Computer methods for sampling from
//   gamma, beta, Poisson and binomial distributions", Computing 12 (1974), algorithm GS for
//   a < 1.
//
// Constants written with an f suffix are the published decimals rounded to single precision:
// the algorithms were published for single precision and are computed here in double with
// those constants.
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "kelvo/kelvo.h"
#include "variates/deviate_tables.h"
#include "variates/variates.h"

namespace kelvo::variates {

UniformSource uniform_source = {nullptr, 0.0};

namespace {

// Steps 4 and 5 of FL in interval i after the first test of step 4 has failed: Forsythe's
// comparison of ascending uniforms against (0.5 w + aa) w. Returns the magnitude.
[[gnu::noinline]] double normal_centre(int i, double ustar) {
    double aa = kNormalA[i];
    for (;;) {
        double u = uniform();
        double w = u * (kNormalA[i + 1] - aa);
        double tt = (0.5 * w + aa) * w;
        for (;;) {
            if (ustar > tt) return aa + w;
            u = uniform();
            if (ustar < u) break;
            tt = u;
            ustar = uniform();
        }
        ustar = uniform();
        if (ustar > kNormalT[i]) return aa + (ustar - kNormalT[i]) * kNormalH[i];
    }
}

// The tail beyond a(32), from u in [0, 1): each halving of u moves one step d further out.
// A uniform on a grid of 2^-32 or coarser ends the doubling with i <= 31; the bound keeps the
// index in the table whatever the generator. Returns the magnitude.
[[gnu::noinline]] double normal_tail(double u) {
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
            double ustar = uniform();
            if (ustar > tt) return aa + w;
            u = uniform();
            if (ustar < u) break;
            tt = u;
        }
        u = uniform();
    }
}

}  // namespace

double standard_normal() {
    // u in (0, 1]: its first bit gives the sign, the next five the interval i of the
    // half-normal, the rest the position ustar within it.
    double u = 1.0 - uniform();
    int sg = u > 0.5 ? 1 : 0;
    u = (u + u) - sg;
    u = 32.0 * u;
    int i = static_cast<int>(u);
    if (i == 32) i = 31;
    // The sign by a multiplication: a branch on it would be mispredicted every other call.
    static constexpr double kSign[2] = {1.0, -1.0};
    if (i == 0) [[unlikely]]
        return normal_tail(u) * kSign[sg];
    double ustar = u - i;
    if (ustar > kNormalT[i]) [[likely]]
        return (kNormalA[i] + (ustar - kNormalT[i]) * kNormalH[i]) * kSign[sg];
    return normal_centre(i, ustar) * kSign[sg];
}

double standard_exponential() {
    const auto &q = kExponentialQ;
    // A zero uniform would never reach 1 by doubling: draw again.
    double u;
    do u = uniform();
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
    double ustar = uniform();
    double umin = ustar;
    do {
        ustar = uniform();
        if (ustar < umin) umin = ustar;
        i = i + 1;
    } while (u > q[i] && i < 8);
    return a + umin * q[1];
}

namespace {

// Algorithm GD.
constexpr double q1 = 0.04166669f, q2 = 0.02083148f, q3 = 0.00801191f, q4 = 0.00144121f,
                 q5 = -0.00007388f, q6 = 0.00024511f, q7 = 0.0002424f;
constexpr double a1 = 0.3333333f, a2 = -0.250003f, a3 = 0.2000062f, a4 = -0.1662921f,
                 a5 = 0.1423657f, a6 = -0.1367177f, a7 = 0.1233795f;
constexpr double e1 = 1.0, e2 = 0.4999897f, e3 = 0.166829f, e4 = 0.0407753f, e5 = 0.010293f;
constexpr double sqrt32 = 5.656854f;

// The two set-ups of GD, each with the shape it was computed for as its key. Only shapes
// a >= 1 become keys; the initial 0 matches none of them.
struct {
    double key = 0.0;
    double s2 = 0.0, s = 0.0, d = 0.0;
} first;
struct {
    double key = 0.0;
    double q0 = 0.0, b = 0.0, si = 0.0, c = 0.0;
} second;

// Q(t, v): the logarithm of the ratio of the gamma density at x = (s + t/2)^2 to the normal
// density at t, by its series in v = t / (2s) near 0.
inline double log_ratio(double t, double v) {
    if (std::fabs(v) <= 0.25) {
        double p = ((((((a7 * v + a6) * v + a5) * v + a4) * v + a3) * v + a2) * v + a1);
        return second.q0 + (p * ((t * 0.5) * t)) * v;
    }
    return (first.s2 + first.s2) * std::log(1.0 + v) + ((second.q0 - t * first.s) + (t * 0.25) * t);
}

// Algorithm GS for 0 < a < 1: rejection from a mixture of the densities x^(a-1) on [0, 1]
// and e^-x beyond.
double gamma_small(double a) {
    double b = 1.0 + 0.3678794 * a;
    for (;;) {
        double p = b * uniform();
        if (p >= 1.0) {
            double x = -std::log((b - p) / a);
            if ((1.0 - a) * std::log(x) <= standard_exponential()) return x;
        } else {
            double x = std::exp(std::log(p) / a);
            if (x <= standard_exponential()) return x;
        }
    }
}

}  // namespace

double standard_gamma(double a) {
    // Outside the domain (a <= 0, NaN): NaN, without drawing.
    if (!(a > 0.0)) return std::numeric_limits<double>::quiet_NaN();
    if (a != first.key) {
        if (a < 1.0) return gamma_small(a);
        first.key = a;
        first.s2 = a - 0.5;
        first.s = std::sqrt(first.s2);
        first.d = sqrt32 - 12.0 * first.s;
    }
    const double s2 = first.s2, s = first.s, d = first.d;

    // Immediate acceptance: x = s + t/2 from a normal deviate t.
    double t = standard_normal();
    double x = s + 0.5 * t;
    double g = x * x;
    if (t >= 0.0) return g;
    // Squeeze.
    double u = uniform();
    if (d * u <= t * t * t) return g;

    if (a != second.key) {
        second.key = a;
        double r = 1.0 / a;
        second.q0 = ((((((q7 * r + q6) * r + q5) * r + q4) * r + q3) * r + q2) * r + q1) * r;
        if (a <= 3.686) {
            second.b = s + 0.463f + 0.178f * s2;
            second.si = 1.235f;
            second.c = 0.195f / s - 0.079f + 0.16f * s;
        } else if (a <= 13.022) {
            second.b = 1.654f + 0.0076f * s2;
            second.si = 1.68f / s + 0.275f;
            second.c = 0.062f / s + 0.024f;
        } else {
            second.b = 1.77f;
            second.si = 0.75f;
            second.c = 0.1515f / s;
        }
    }
    const double b = second.b, si = second.si, c = second.c;

    // Quotient acceptance for the normal sample.
    if (x > 0.0) {
        double v = t / (s + s);
        double q = log_ratio(t, v);
        if (std::log(1.0 - u) <= q) return g;
    }

    // Double-exponential rejection.
    for (;;) {
        double e = standard_exponential();
        u = 2.0 * uniform() - 1.0;
        t = u >= 0.0 ? b + std::fabs(si * e) : b - std::fabs(si * e);
        if (t < -0.7187449) continue;
        double v = t / (s + s);
        double q = log_ratio(t, v);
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

}  // namespace kelvo::variates

using namespace kelvo::variates;

extern "C" {

double snorm_(void) {
    select_uniform();
    return standard_normal();
}

double sexpo_(void) {
    select_uniform();
    return standard_exponential();
}

double sgamma_(double *a) {
    select_uniform();
    return standard_gamma(*a);
}

double genunf_(double *low, double *high) {
    select_uniform();
    return *low + (*high - *low) * uniform();
}

double gennor_(double *av, double *sd) {
    select_uniform();
    return *sd * standard_normal() + *av;
}

double gengam_(double *a, double *r) {
    select_uniform();
    return standard_gamma(*r) / *a;
}

double genexp_(double *av) {
    select_uniform();
    return standard_exponential() * *av;
}

void fill_gennor(double *out, int64_t count, double *av, double *sd) {
    select_uniform();
    for (int64_t i = 0; i < count; ++i) out[i] = *sd * standard_normal() + *av;
}

void fill_gengam(double *out, int64_t count, double *a, double *r) {
    select_uniform();
    for (int64_t i = 0; i < count; ++i) out[i] = standard_gamma(*r) / *a;
}

}  // extern "C"
