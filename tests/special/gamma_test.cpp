// The gamma functions and the incomplete gamma ratios against mpmath
// (tests/data/gamma_reference.txt, from tools/make_gamma_reference.py), their pinned values,
// error returns, and NaN and infinite arguments.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "deadline.h"
#include "kelvo/kelvo.h"
#include "reference_table.h"

namespace {

using kelvo_test::expect_within;
using kelvo_test::reference_table;
using kelvo_test::worst_by_region;
using Args = std::vector<double>;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
const double sqrt_pi = std::sqrt(3.14159265358979323846);

double call(double (*f)(double *), double x) { return f(&x); }

struct Pq {
    double p;
    double q;
};

Pq ratio(double a, double x, int ind = 0) {
    Pq r{-1.0, -1.0};
    gratio_(&a, &x, &r.p, &r.q, &ind);
    return r;
}

// Tails are compared where the reference value is above 1e-300; those below 1e-30 are
// reported apart, as "<region>/deep".
const kelvo_test::Options tails{{}, 1e-300, 1e-30};

std::map<std::string, kelvo_test::Worst> gratio_worst(size_t k) {
    return worst_by_region(
        reference_table("gamma_reference.txt"), "gratio",
        [](const Args &a) {
            const Pq r = ratio(a[1], a[2], static_cast<int>(a[0]));
            return Args{r.p, r.q};
        },
        k, tails);
}

// Bounds above 1e-15 are the measured worst cases of the published approximations, rounded
// up: the rational forms of gamma_, gamln1_ and gam1_ carry about 15 significant digits
// (gamma_ beyond 15 and rcomp_ form their exponents in double length: measured 5.6e-15 for
// gamma_'s Stirling branch, 1.9e-15 for its reflection, 5.3e-15 for rcomp_ with
// 1 <= a < 20 through gamma_, 2.3e-15 for large a); alngam_ has an absolute error near
// 3e-15 (measured absolutely on 0.75..2.5, where ln Gamma is small).
TEST(GammaReference, GammaFunctions) {
    const auto &rows = reference_table("gamma_reference.txt");
    auto unary = [](double (*f)(double *)) { return [f](const Args &a) { return Args{call(f, a[0])}; }; };
    expect_within(worst_by_region(rows, "gamma", unary(gamma_)), "gamma", 6e-15);
    expect_within(worst_by_region(rows, "gamln", unary(gamln_)), "gamln", 3e-15);
    expect_within(worst_by_region(rows, "alngam", unary(alngam_), 0, {{"near_zero"}}), "alngam", 3e-15,
                  {{"near_zero", 5e-15}, {"rational", 1e-14}});
    expect_within(worst_by_region(rows, "gamln1", unary(gamln1_)), "gamln1", 3e-15);
    expect_within(worst_by_region(rows, "gam1", unary(gam1_)), "gam1", 3e-15);
    expect_within(worst_by_region(
                      rows, "rcomp",
                      [](const Args &a) {
                          double av = a[0], xv = a[1];
                          return Args{rcomp_(&av, &xv)};
                      },
                      0, tails),
                  "rcomp", 6e-15);
}

// Target 3e-14 for both tails (measured 2.5e-14: Q as the complement of the Taylor series'
// P near 0.87 at a = 1.1, the published choice of method). Above it, as measured: Temme's
// expansion, truncated after a^-7, near a = 20 with |1 - x/a| from 0.3 to 0.4 (6.6e-14 at
// a = 20.3, x = 13.4; the "prefactor" rows at a = 21.5, x = 14.9 lie in Temme's range too,
// 3.0e-14). The prefactor's exponent is formed in double length, so the far tails below
// 1e-30 stay within the target.
TEST(GammaReference, IncompleteGammaRatios) {
    const std::map<std::string, double> bounds{{"temme", 7e-14},      {"prefactor", 3.5e-14}, {"level1", 5e-6},
                                               {"level1/deep", 5e-6}, {"level2", 5e-3},       {"level2/deep", 5e-3}};
    expect_within(gratio_worst(0), "gratio P", 3e-14, bounds);
    expect_within(gratio_worst(1), "gratio Q", 3e-14, bounds);
}

Args kernel(int (*f)(double *, double *, double *, double *), const Args &a) {
    double x = a[0], shape = a[1], p = -1.0, q = -1.0;
    f(&x, &shape, &p, &q);
    return {p, q};
}

// Shapes 1e3 to 1e6, 1 to 40 standard deviations from the mean and the tails down to 1e-300
// (tests/data/large_gamma_reference.txt, from tools/make_large_gamma_reference.py). Before
// the exponents a rlog(x/a) were formed in double length the rounding of x/a and of a rlog
// alone moved the ratios by (|x - a| + a rlog) ulp, up to 2.9e-12 here. Measured now: 4.0e-15
// (the tails below 1e-30, where exp multiplies the last rounding of an exponent near 700),
// 1.4e-15 above.
TEST(GammaReference, LargeShapes) {
    for (size_t k : {0, 1}) {
        expect_within(worst_by_region(
                          reference_table("large_gamma_reference.txt"), "gratio",
                          [](const Args &a) {
                              const Pq r = ratio(a[1], a[2], static_cast<int>(a[0]));
                              return Args{r.p, r.q};
                          },
                          k, tails),
                      k == 0 ? "gratio P" : "gratio Q", 2e-15, {{"temme/deep", 5e-15}, {"prefactor/deep", 5e-15}});
        using Kernel = int (*)(double *, double *, double *, double *);
        const std::pair<const char *, Kernel> kernels[] = {
            {"cumgam", cumgam_}, {"cumchi", cumchi_}, {"cumpoi", cumpoi_}};
        for (const auto &[name, f] : kernels) {
            expect_within(worst_by_region(
                              reference_table("large_gamma_reference.txt"), name,
                              [f = f](const Args &a) { return kernel(f, a); }, k, tails),
                          name, 2e-15, {{"large/deep", 5e-15}});
        }
    }
}

TEST(GammaReference, SmallShapeRatio) {
    for (size_t k : {0, 1}) {
        expect_within(worst_by_region(
                          reference_table("gamma_reference.txt"), "grat1",
                          [&](const Args &a) {
                              double av = a[0], xv = a[1], r = a[2], eps = a[3];
                              double p = -1, q = -1;
                              grat1_(&av, &xv, &r, &p, &q, &eps);
                              return Args{p, q};
                          },
                          k),
                      k == 0 ? "grat1 P" : "grat1 Q", 5e-14);
    }
}

TEST(Gamma, PinnedValues) {
    EXPECT_NEAR(call(gamma_, 5.0) / 24.0, 1.0, 6e-15);
    EXPECT_NEAR(call(gamma_, 0.5) / sqrt_pi, 1.0, 6e-15);
    EXPECT_NEAR(call(gamma_, -0.5) / (-2.0 * sqrt_pi), 1.0, 6e-15);
    EXPECT_TRUE(std::isfinite(call(gamma_, 171.0)));
    EXPECT_GT(call(gamma_, 171.0), 1e306);
    // Not computable: poles, overflow, |a| >= 1000.
    for (double a : {0.0, -1.0, -2.0, -14.0, -20.0, 172.0, 1000.0, -1000.0, 1e300, inf, -inf})
        EXPECT_EQ(call(gamma_, a), 0.0) << a;
    EXPECT_EQ(call(gam1_, 0.0), 0.0);
    EXPECT_EQ(call(gam1_, 1.0), 0.0);
    EXPECT_NEAR(call(gam1_, 0.5), 2.0 / sqrt_pi - 1.0, 1e-16);
    double a = 20.0, x = 0.0;
    EXPECT_EQ(rcomp_(&a, &x), 0.0);
}

TEST(IncompleteGamma, TrivialAndErrorReturns) {
    EXPECT_EQ(ratio(0.0, 2.0).p, 1.0);
    EXPECT_EQ(ratio(0.0, 2.0).q, 0.0);
    EXPECT_EQ(ratio(3.0, 0.0).p, 0.0);
    EXPECT_EQ(ratio(3.0, 0.0).q, 1.0);
    // The error return: ans = 2, qans as it was.
    const struct {
        double a, x;
    } errors[] = {{0.0, 0.0},
                  {-1.0, 2.0},
                  {2.0, -1.0},
                  {-inf, 1.0},
                  {inf, inf},
                  // Indeterminate for huge a with x extremely close to a.
                  {1e30, 1e30},
                  {1e300, 1e300 * (1.0 - 0x1p-52)}};
    for (auto c : errors) {
        Pq r = ratio(c.a, c.x);
        EXPECT_EQ(r.p, 2.0) << c.a << ", " << c.x;
        EXPECT_EQ(r.q, -1.0) << c.a << ", " << c.x;
    }
}

TEST(IncompleteGamma, FiniteSumsAndHalfShape) {
    const Pq r = ratio(3.0, 5.0);
    EXPECT_NEAR(r.q / (std::exp(-5.0) * (1.0 + 5.0 + 12.5)), 1.0, 1e-15);
    EXPECT_EQ(r.p, 0.5 + (0.5 - r.q));
    for (double x : {0.01, 0.2499, 0.25, 3.0}) {
        const Pq h = ratio(0.5, x);
        EXPECT_NEAR(h.p / std::erf(std::sqrt(x)), 1.0, 1e-15) << x;
        EXPECT_NEAR(h.q / std::erfc(std::sqrt(x)), 1.0, 1e-15) << x;
    }
}

TEST(IncompleteGamma, AccuracyLevelSelector) {
    // Every ind other than 0 and 1 selects the loosest set.
    for (const auto &row : reference_table("gamma_reference.txt")) {
        if (row.function != "gratio" || row.region != "level2") continue;
        const Pq loose = ratio(row.args[1], row.args[2], 2);
        for (int ind : {5, -1, 100}) {
            const Pq other = ratio(row.args[1], row.args[2], ind);
            EXPECT_EQ(other.p, loose.p) << row.text << " ind " << ind;
            EXPECT_EQ(other.q, loose.q) << row.text << " ind " << ind;
        }
    }
}

TEST(IncompleteGamma, CapGivesNanPair) {
    // A negative tolerance is never met: the continued fraction stops at its cap.
    double a = 0.3, x = 5.0, r = 0.01, eps = -1.0, p = 0.0, q = 0.0;
    grat1_(&a, &x, &r, &p, &q, &eps);
    EXPECT_TRUE(std::isnan(p) && std::isnan(q));
    x = 0.5;
    grat1_(&a, &x, &r, &p, &q, &eps);
    EXPECT_TRUE(std::isnan(p) && std::isnan(q));
}

TEST(IncompleteGamma, NonFiniteArgumentsReturn) {
    kelvo_test::returns_within(std::chrono::seconds(20), "gamma family with NaN and infinities", [] {
        const double values[] = {nan, inf, -inf, 0.0, 1e-300, 0.5, 1.0, 30.0, 1e6, 1e300, -1.0};
        for (double a : values) {
            for (double x : values) {
                for (int ind : {0, 1, 2}) {
                    const Pq r = ratio(a, x, ind);
                    if (std::isnan(a) || std::isnan(x)) {
                        EXPECT_TRUE(std::isnan(r.p) && std::isnan(r.q)) << a << ", " << x;
                    } else if (r.p != 2.0) {
                        EXPECT_TRUE(r.p >= 0.0 && r.p <= 1.0 && r.q >= 0.0 && r.q <= 1.0)
                            << a << ", " << x << ": " << r.p << " " << r.q;
                    }
                }
                double av = a, xv = x, rv = 1.0, eps = 1e-15, p = 0, q = 0;
                if (a <= 1.0) grat1_(&av, &xv, &rv, &p, &q, &eps);
                rcomp_(&av, &xv);
            }
            call(gamma_, a);
            call(gamln_, a);
            call(gamln1_, a);
            call(gam1_, a);
            call(alngam_, a);
        }
        EXPECT_EQ(ratio(2.0, inf).p, 1.0);
        EXPECT_EQ(ratio(inf, 2.0).q, 1.0);
        EXPECT_TRUE(std::isnan(call(alngam_, -inf)));
        EXPECT_TRUE(std::isnan(call(alngam_, -1e300)));
        EXPECT_TRUE(std::isnan(call(alngam_, nan)));
        EXPECT_EQ(call(alngam_, inf), inf);
        EXPECT_EQ(call(gamln_, inf), inf);
        EXPECT_TRUE(std::isnan(call(gamln_, nan)));
        EXPECT_TRUE(std::isnan(call(gamma_, nan)));
    });
}

}  // namespace
