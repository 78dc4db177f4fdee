// Normal and Student's t quantile approximations against mpmath
// (tests/data/normal_quantile_reference.txt, from tools/make_normal_quantile_reference.py),
// their symmetry, the exact 0 at p = 1/2, and NaN and infinite arguments.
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

double quantile(double p, double q) { return dinvnr_(&p, &q); }
double start(double p) { return stvaln_(&p); }
double t_start(double p, double q, double df) { return dt1_(&p, &q, &df); }

// Relative error 1e-15 in the tails, subnormal p included; about the centre (|x| <= 0.66)
// the error is absolute, the absolute error of the normal kernel divided by the density.
TEST(NormalQuantileReference, HalleyRefinedQuantile) {
    expect_within(worst_by_region(reference_table("normal_quantile_reference.txt"), "dinvnr",
                                  [](const Args &a) { return Args{quantile(a[0], a[1])}; }, 0, {{"central"}}),
                  "dinvnr", 1e-15, {{"central", 5e-16}});
}

// AS 70 is a starting value, good to about 1.5e-8 in x (Odeh and Evans) for p >= 1e-20.
TEST(NormalQuantileReference, StartingValueWithinItsPublishedAccuracy) {
    expect_within(worst_by_region(reference_table("normal_quantile_reference.txt"), "stvaln",
                                  [](const Args &a) { return Args{start(a[0])}; }, 0, {{"as70"}}),
                  "stvaln", 1.5e-8);
}

// dt1_ truncates the expansion after 1/df^4 and is only the start of the t driver's search:
// the bounds are its measured worst relative errors against the true t quantile for tails
// down to 1e-6 (at df = 1 the expansion is far off in the tails).
TEST(NormalQuantileReference, TQuantileStartByDegreesOfFreedom) {
    expect_within(worst_by_region(reference_table("normal_quantile_reference.txt"), "dt1",
                                  [](const Args &a) { return Args{t_start(a[0], a[1], a[2])}; }),
                  "dt1", 2e-5, {{"df10-30", 5e-3}, {"df<10", 1.0}});
}

TEST(NormalQuantile, SymmetryAndTheCentre) {
    for (const auto &row : reference_table("normal_quantile_reference.txt")) {
        if (row.function != "dinvnr") continue;
        EXPECT_EQ(quantile(row.args[1], row.args[0]), -quantile(row.args[0], row.args[1])) << row.text;
    }
    EXPECT_EQ(quantile(0.5, 0.5), 0.0);
    EXPECT_LT(start(0.5), 0.0);
    EXPECT_GT(start(0.5), -1.5e-8);
    // At the refined 1.96 a further Newton step changes x by less than 1e-13 of its value.
    double x = quantile(0.975, 0.025);
    EXPECT_NEAR(x, 1.959963984540054, 1e-15);
    double cum = 0.0, ccum = 0.0;
    cumnor_(&x, &cum, &ccum);
    EXPECT_LT(std::fabs((ccum - 0.025) / (0.3989422804014326 * std::exp(-0.5 * x * x)) / x), 1e-13);
}

TEST(TQuantileStart, SignAndNormalLimit) {
    const double centre = t_start(0.5, 0.5, 7.0);
    EXPECT_EQ(centre, 0.0);
    EXPECT_FALSE(std::signbit(centre));
    EXPECT_LT(t_start(0.3, 0.7, 7.0), 0.0);
    EXPECT_GT(t_start(0.7, 0.3, 7.0), 0.0);
    for (double p : {1e-10, 0.01, 0.3, 0.9}) {
        EXPECT_NEAR(t_start(p, 1.0 - p, 1e16), quantile(p, 1.0 - p), 1e-13) << p;
    }
}

TEST(NormalQuantile, NonFiniteArgumentsReturn) {
    kelvo_test::returns_within(std::chrono::seconds(20), "quantiles with NaN and infinities", [] {
        for (double p : {nan, inf, -inf, 0.0, 1.0, -0.5, 2.0, 1e-320}) {
            const double q = 1.0 - p;
            // Only a pair with a tail strictly between 0 and 1 has a quantile.
            if (p == 1e-320)
                EXPECT_NEAR(quantile(p, q), -38.27, 0.01);
            else
                EXPECT_TRUE(std::isnan(quantile(p, q))) << p;
            start(p);
            for (double df : {nan, inf, 0.0, -1.0, 5.0}) t_start(p, q, df);
        }
        EXPECT_TRUE(std::isnan(quantile(nan, nan)));
        EXPECT_TRUE(std::isnan(t_start(0.3, 0.7, nan)));
    });
}

}  // namespace
