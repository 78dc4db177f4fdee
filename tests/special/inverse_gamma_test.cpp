// The inverse incomplete gamma ratio against high-precision solutions
// (tests/data/inverse_gamma_reference.txt, from tools/make_inverse_gamma_reference.py), its
// statuses and the returns without iteration.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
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

struct Solution {
    double x;
    int ierr;
};

Solution inverse(double a, double p, double q, double x0 = -1.0) {
    Solution s{-1.0, 12345};
    gaminv_(&a, &s.x, &x0, &p, &q, &s.ierr);
    return s;
}

Args solved(const Args &a) {
    const Solution s = inverse(a[0], a[1], a[2]);
    EXPECT_GE(s.ierr, 0) << a[0] << " " << a[1];
    return Args{s.x};
}

// The published iteration stops at a step of 1e-10 relative (eps0) or a residual of 1e-5
// relative, and some first approximations are returned without iteration (up to 1.2e-11
// off here before); further Schroeder steps then refine x until the residual is at the
// ratio's rounding. Measured: 6.5e-15 (a = 1.28, p = 0.66) and 4.9e-15 for a < 1, where x
// moves by 1/a times the rounding of the ratio.
TEST(InverseGammaReference, SolutionsToTheRatiosAccuracy) {
    expect_within(worst_by_region(reference_table("inverse_gamma_reference.txt"), "gaminv", solved), "gaminv", 7e-15);
}

// Shapes 1e3 to 1e6 (tests/data/large_gamma_reference.txt): measured 1.8e-16, within an ulp
// (4.0e-14 before the refinement).
TEST(InverseGammaReference, LargeShapes) {
    const auto &rows = reference_table("large_gamma_reference.txt");
    expect_within(worst_by_region(rows, "gaminv", solved), "gaminv", 2.5e-16);
}

TEST(InverseGamma, Statuses) {
    EXPECT_EQ(inverse(0.0, 0.3, 0.7).ierr, -2);
    EXPECT_EQ(inverse(-1.0, 0.3, 0.7).ierr, -2);
    EXPECT_EQ(inverse(0.0, 0.3, 0.7).x, 0.0);
    EXPECT_EQ(inverse(2.0, 0.3, 0.6).ierr, -4);
    EXPECT_EQ(inverse(2.0, 0.3, 0.6).x, 0.0);
    // The first approximation exp(ln(p Gamma(1 + a))/a) underflows: no solution.
    EXPECT_EQ(inverse(1e-10, 0.5, 0.5).ierr, -3);
    // p below 1e10 times the smallest double: no iteration possible from the supplied x0.
    const Solution tiny = inverse(2.0, 1e-300, 1.0, 1.0);
    EXPECT_EQ(tiny.ierr, -8);
    EXPECT_EQ(tiny.x, 1.0);
    // a beyond amax = 4e-11/eps^2 with x0 at a: the iterate cannot be told from a.
    const Solution huge = inverse(1e21, 0.5, 0.5, 1e21);
    EXPECT_EQ(huge.ierr, -8);
    EXPECT_EQ(huge.x, 1e21);
}

TEST(InverseGamma, ReturnsWithoutIteration) {
    Solution s = inverse(2.0, 0.0, 1.0);
    EXPECT_EQ(s.ierr, 0);
    EXPECT_EQ(s.x, 0.0);
    s = inverse(2.0, 1.0, 0.0);
    EXPECT_EQ(s.ierr, 0);
    EXPECT_EQ(s.x, DBL_MAX);
    s = inverse(1.0, 0.3, 0.7);
    EXPECT_EQ(s.ierr, 0);
    EXPECT_NEAR(s.x, -std::log(0.7), 1e-16);
    s = inverse(1.0, 0.05, 0.95);
    EXPECT_EQ(s.ierr, 0);
    EXPECT_NEAR(s.x / -std::log1p(-0.05), 1.0, 1e-15);
}

// The first approximations that the published algorithm returns without iteration are
// refined by Schroeder steps, counted in ierr, to the accuracy of the ratio: the tail at the
// answer matches the target within 4e-15 plus what one ulp of x moves it by, (r/tail) ulp
// with r = e^-x x^a/Gamma(a) (69 ulp for a = 0.1, q = 1e-30). Unrefined, the tails were off
// by 2.8e-9, 2.8e-11 and 3.6e-10.
TEST(InverseGamma, FirstApproximationsAreRefined) {
    const struct {
        double a, p, q;
    } cases[] = {
        // a = 0.1 with q so small that b = q Gamma(1.1)/0.1 is below 1e-28: the series answer.
        {0.1, 1.0, 1e-30},
        // Large a with p near 0.5: the first approximation is within 1e-6 of a.
        {1e6, 0.5, 0.5},
        // x at most 0.002 (a + 1) from the lower-tail approximation.
        {28.8899489960175, 1.7086258191030267e-67, 1.0},
    };
    for (auto c : cases) {
        Solution s = inverse(c.a, c.p, c.q);
        EXPECT_GT(s.ierr, 0) << c.a;
        double a = c.a, p = 0.0, q = 0.0;
        int zero = 0;
        gratio_(&a, &s.x, &p, &q, &zero);
        const double target = std::min(c.p, c.q);
        const double one_ulp_of_x = rcomp_(&a, &s.x) / target * 0x1p-52;
        EXPECT_NEAR((c.p <= c.q ? p : q) / target, 1.0, 4e-15 + one_ulp_of_x) << c.a;
    }
}

TEST(InverseGamma, IterationCountsAndSuppliedStart) {
    const Solution s = inverse(2.5, 0.3, 0.7);
    EXPECT_GT(s.ierr, 0);
    EXPECT_LT(s.ierr, 6);
    // A supplied start skips the first approximation and goes straight to the iteration.
    const Solution started = inverse(2.5, 0.3, 0.7, s.x);
    EXPECT_GT(started.ierr, 0);
    EXPECT_NEAR(started.x / s.x, 1.0, 1e-10);
}

TEST(InverseGamma, NonFiniteArgumentsReturn) {
    kelvo_test::returns_within(std::chrono::seconds(20), "gaminv_ with NaN and infinities", [] {
        const double values[] = {nan, inf, -inf, 0.0, 1e-300, 0.3, 0.5, 1.0};
        for (double a : {nan, inf, -inf, 0.0, 1e-5, 0.5, 1.0, 3.0, 1e4, 1e300}) {
            for (double p : values) {
                for (double x0 : {-1.0, nan, inf, 2.0}) {
                    const Solution s = inverse(a, p, 1.0 - p, x0);
                    if (std::isnan(a)) {
                        EXPECT_EQ(s.ierr, -2);
                    } else if (std::isnan(p) && a > 0) {
                        EXPECT_EQ(s.ierr, -4);
                    }
                    EXPECT_GE(s.ierr, -8);
                    EXPECT_LE(s.ierr, 20);
                }
            }
        }
    });
}

}  // namespace
