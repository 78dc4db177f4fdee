// The set-ups the deviate algorithms keep between calls, in one plain value: default-
// constructible, copyable, no heap. The global routines share one instance; a generator object
// owns its own. Every set-up is a function of its key alone, so a draw gives the same result
// whatever the caches held before it.
#pragma once

#include <array>
#include <cstdint>

namespace kelvo::variates {

// GD's two set-ups for one shape a >= 1: the first serves every draw, the second only the
// draws that the immediate acceptance and the squeeze do not settle.
struct GammaSetup {
    double key = 0.0;  // the shape; no shape a >= 1 is 0
    double s2 = 0.0, s = 0.0, d = 0.0;
    bool has_second = false;
    double q0 = 0.0, b = 0.0, si = 0.0, c = 0.0;
};

// Two shapes, so that the F deviate's numerator and denominator (or any two alternating
// shapes) keep theirs; a new shape replaces the one used less recently.
struct GammaCache {
    std::array<GammaSetup, 2> entry{};
    int recent = 0;
};

// Cheng's set-up for the last pair of shapes, computed by BB or BC when stale.
struct BetaSetup {
    double key_a = -1.0e37, key_b = -1.0e37;
    bool stale = true;
    double a0 = 0.0, b0 = 0.0, alpha = 0.0, beta = 0.0;
    double gamma = 0.0;                      // BB
    double delta = 0.0, k1 = 0.0, k2 = 0.0;  // BC
};

// The set-up of the binomial for n trials of probability prob (the keys): p = min(prob,
// 1 - prob), then the inversion constants when n p < 30, BTPE's otherwise.
struct BinomialSetup {
    double prob = -1.0e37;
    int n = -1;
    double p = 0.0, q = 0.0, xnp = 0.0;
    double qn = 0.0, r = 0.0, g = 0.0;  // inversion
    int m = 0;                          // BTPE
    double fm = 0.0, xnpq = 0.0, p1 = 0.0, xm = 0.0, xl = 0.0, xr = 0.0, c = 0.0, xll = 0.0, xlr = 0.0, p2 = 0.0,
           p3 = 0.0, p4 = 0.0;
};

// BTPE's explicit evaluation of f(m + d) / f(m) for |d| up to kSpan, each value as the
// published product loop computes it, kept once computed: upward the loop's running products
// are the values for d = 1, 2, ..., so they extend one another; downward each value starts its
// divisions at the far end and is computed on its own.
struct BinomialRatios {
    static constexpr int kSpan = 64;
    std::array<double, kSpan + 1> up{}, down{};
    int up_known = 0;         // up[0..up_known] hold values
    uint64_t down_known = 0;  // bit d - 1: down[d] holds its value
};

struct BinomialCache {
    BinomialSetup setup;
    BinomialRatios ratios;  // for setup
};

// PD's two set-ups, each keyed by its own mean, and the inversion table of a mean below 10,
// built as far as the uniforms have needed it.
struct PoissonCache {
    double mu1 = -1.0e37;
    double s = 0.0, d = 0.0;
    int l = 0;
    double mu2 = -1.0e37;
    double omega = 0.0, b1 = 0.0, b2 = 0.0, c0 = 0.0, c1 = 0.0, c2 = 0.0, c3 = 0.0, c = 0.0;

    double table_mu = -1.0e37;
    int table_m = 0;      // max(1, floor(mu)): where a large uniform starts its search
    int table_known = 0;  // pt[0] = p0 and pt[1..table_known] the cumulative probabilities
    double p0 = 0.0;      // exp(-mu): the probability of 0
    double p_last = 0.0;  // the probability of table_known
    std::array<double, 36> pt{};
};

struct GeometricCache {
    double p = 1.0;
    double lq = 0.0;  // ln(1 - p)
};

struct DeviateCaches {
    GammaCache gamma;
    BetaSetup beta;
    BinomialCache binomial;
    PoissonCache poisson;
    GeometricCache geometric;
};

}  // namespace kelvo::variates
