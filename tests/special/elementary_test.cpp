// Machine constants and the elementary special functions: the selectors, the pinned values of
// each branch, every function against mpmath (tests/data/elementary_reference.txt, from
// tools/make_elementary_reference.py), and NaN and infinite arguments.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>

#include "kelvo/kelvo.h"
#include "reference_table.h"
#include "special_support.h"

namespace {

using kelvo_test::expect_within;
using kelvo_test::reference_table;
using kelvo_test::worst_by_region;
using Args = std::vector<double>;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

double call(double (*f)(double *), double x) { return f(&x); }

TEST(MachineConstants, SpmparSelectors) {
    const struct {
        int i;
        double want;
    } cases[] = {{1, 0x1p-52}, {2, DBL_MIN}, {3, DBL_MAX}, {4, 0.0}, {0, 0.0}, {-1, 0.0}};
    for (auto c : cases) {
        int i = c.i;
        EXPECT_EQ(spmpar_(&i), c.want) << "spmpar_(" << c.i << ")";
    }
}

TEST(MachineConstants, IpmparSelectors) {
    const struct {
        int i;
        int want;
    } cases[] = {{3, INT_MAX}, {4, 2}, {9, -1021}, {10, 1024}};
    for (auto c : cases) {
        int i = c.i;
        testing::internal::CaptureStdout();
        EXPECT_EQ(ipmpar_(&i), c.want) << "ipmpar_(" << c.i << ")";
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    }
    EXPECT_EQ(largestint_(), 2147483647);
}

TEST(MachineConstants, IpmparWrongSelectorPrintsAndGivesZero) {
    for (int selector : {1, 2, 0, 5, 11, -3}) {
        int i = selector;
        testing::internal::CaptureStdout();
        EXPECT_EQ(ipmpar_(&i), 0) << selector;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "ipmpar called with wrong argument\n") << selector;
    }
}

TEST(MachineConstants, ExpargIsTheSafeExponentRangeWithItsMargin) {
    const double ln2 = std::log(2.0);
    int l = 0;
    const double upper = exparg_(&l);
    EXPECT_NEAR(upper, 0.99999 * 1024 * ln2, 1e-11);
    EXPECT_TRUE(std::isfinite(std::exp(upper)));
    EXPECT_GT(upper, 709.7);
    for (int lower_selector : {1, -1, 7}) {
        l = lower_selector;
        const double lower = exparg_(&l);
        EXPECT_NEAR(lower, 0.99999 * -1022 * ln2, 1e-11) << lower_selector;
        EXPECT_GE(std::exp(lower), DBL_MIN);
        EXPECT_LT(lower, -708.3);
    }
}

// The kernels use compile-time copies of these constants: they must be the very values the
// exported routines read from dlamch.
TEST(MachineConstants, KernelCopiesEqualTheExportedValues) {
    using namespace kelvo::special;
    int one = 1, two = 2, three = 3, zero = 0;
    EXPECT_EQ(spmpar_(&one), kMachinePrecision);
    EXPECT_EQ(spmpar_(&two), kSmallestNormal);
    EXPECT_EQ(spmpar_(&three), kLargestDouble);
    EXPECT_EQ(ipmpar_(&three), kLargestInt);
    EXPECT_EQ(exparg_(&zero), kExpArgLargest);
    EXPECT_EQ(exparg_(&one), kExpArgMostNegative);
    // The exponentials of the recurrence's scale, formed once: those of the library's exp.
    volatile double scale = kScaleExponent;
    EXPECT_EQ(kExpOfScale, std::exp(scale));
    EXPECT_EQ(kExpOfMinusScale, std::exp(-scale));
}

// Every function of the table against mpmath, region by region. Where a region sits above
// 1e-15 its bound is the measured worst case rounded up, for a reason inherent in the
// published forms: erfc and its scaled form carry exp(-+x^2) of a rounded x^2, whose relative
// error grows as x^2 times the precision; psi near one of its zeros (the positive zero x0 is
// itself a rounded constant, 9e-17 from the true one; the negative ones are reached through
// the cotangent of the reflection) has a small absolute error but a large relative one: the
// region "zero" about x0 is measured by absolute error.
TEST(ElementaryReference, EveryFunctionWithinItsBound) {
    const auto &rows = reference_table("elementary_reference.txt");
    auto unary = [](double (*f)(double *)) { return [f](const Args &a) { return Args{call(f, a[0])}; }; };
    expect_within(worst_by_region(rows, "rexp", unary(rexp_)), "rexp", 1e-15);
    expect_within(worst_by_region(rows, "dcddexpm1", unary(dcddexpm1_)), "dcddexpm1", 1e-15);
    expect_within(worst_by_region(rows, "alnrel", unary(alnrel_)), "alnrel", 1e-15);
    expect_within(worst_by_region(rows, "logp1", unary(logp1_)), "logp1", 1e-15);
    expect_within(worst_by_region(rows, "lnp1m1", unary(lnp1m1_)), "lnp1m1", 1e-15);
    expect_within(worst_by_region(rows, "rlog", unary(rlog_)), "rlog", 1e-15, {{"upper", 2e-15}});
    expect_within(worst_by_region(rows, "rlog1", unary(rlog1_)), "rlog1", 1e-15, {{"log", 2e-15}, {"lower", 2e-15}});
    expect_within(worst_by_region(rows, "erf", unary(erf_)), "erf", 1e-15);
    expect_within(worst_by_region(rows, "psi1", unary(psi1_), 0, {{"zero"}}), "psi1", 1e-15,
                  {{"small", 5e-15}, {"zero", 2e-16}, {"reflection", 5e-14}});
    expect_within(worst_by_region(rows, "erfc1",
                                  [](const Args &a) {
                                      int ind = static_cast<int>(a[0]);
                                      double x = a[1];
                                      return Args{erfc1_(&ind, &x)};
                                  }),
                  "erfc1", 1e-15, {{"middle", 3e-15}, {"asymptotic", 1e-13}, {"negative", 1e-13}});
    expect_within(worst_by_region(rows, "esum",
                                  [](const Args &a) {
                                      int mu = static_cast<int>(a[0]);
                                      double x = a[1];
                                      return Args{esum_(&mu, &x)};
                                  }),
                  "esum", 1e-15);
}

TEST(Elementary, ErfIsOddAndSaturates) {
    for (const auto &row : reference_table("elementary_reference.txt")) {
        if (row.function != "erf") continue;
        EXPECT_EQ(call(erf_, -row.args[0]), -call(erf_, row.args[0])) << row.text;
    }
    EXPECT_EQ(call(erf_, 0.0), 0.0);
    EXPECT_EQ(call(erf_, 5.8), 1.0);
    EXPECT_EQ(call(erf_, -6.0), -1.0);
    EXPECT_LT(call(erf_, std::nextafter(5.8, 0.0)), 1.0);
}

TEST(Elementary, ErfcPinnedReturns) {
    int plain = 0;
    int scaled = 1;
    double x = -5.6;
    EXPECT_EQ(erfc1_(&plain, &x), 2.0);
    EXPECT_NEAR(erfc1_(&scaled, &x) / (2.0 * std::exp(31.36)), 1.0, 1e-14);
    for (double big : {27.0, 150.0, 1e300}) {
        x = big;
        EXPECT_EQ(erfc1_(&plain, &x), 0.0) << big;
    }
    // Just inside the underflow limit the value is still computed.
    x = 26.6;
    EXPECT_GT(erfc1_(&plain, &x), 0.0);
}

TEST(Elementary, LogarithmsAtTheirBoundaries) {
    EXPECT_TRUE(std::isnan(call(logp1_, -2.0)));
    EXPECT_EQ(call(logp1_, -1.0), -inf);
    EXPECT_EQ(call(logp1_, 0.0), 0.0);
    EXPECT_EQ(call(lnp1m1_, 0.0), 0.0);
    EXPECT_EQ(call(rexp_, 0.0), 0.0);
    EXPECT_EQ(call(rlog_, 1.0), 0.0);
    EXPECT_EQ(call(rlog1_, 0.0), 0.0);
}

TEST(Elementary, DigammaPolesAndReflection) {
    for (double pole : {0.0, -1.0, -2.0, -50.0, -3e9, -inf}) EXPECT_EQ(call(psi1_, pole), 0.0) << pole;
    EXPECT_EQ(call(psi1_, -1.5), call(psi1_, 2.5));
    EXPECT_NEAR(call(psi1_, 1.0), -0.57721566490153286, 1e-15);  // minus Euler's constant
    // |x| <= 1e-9: -1/x + psi(1 - x)
    for (double x : {1e-9, -1e-9, 3e-300}) {
        const double got = call(psi1_, x);
        EXPECT_NEAR(got / (-1.0 / x + call(psi1_, 1.0 - x)), 1.0, 1e-15) << x;
    }
}

TEST(Elementary, DevlplEvaluatesConstantTermFirst) {
    double a[] = {1.0, 2.0, 3.0};
    int n = 3;
    double x = 2.0;
    EXPECT_EQ(devlpl_(a, &n, &x), 17.0);
    n = 1;
    x = nan;
    EXPECT_EQ(devlpl_(a, &n, &x), 1.0);
    n = 0;
    x = 2.0;
    EXPECT_TRUE(std::isnan(devlpl_(a, &n, &x)));
}

// Non-finite arguments: each routine returns the limit where there is one, NaN otherwise.
TEST(Elementary, NonFiniteArguments) {
    const struct {
        const char *name;
        double (*f)(double *);
        double x;
        double want;  // NaN means: NaN wanted
    } cases[] = {
        {"rexp", rexp_, inf, inf},       {"rexp", rexp_, -inf, -1.0},
        {"rexp", rexp_, nan, nan},       {"dcddexpm1", dcddexpm1_, nan, nan},
        {"alnrel", alnrel_, inf, inf},   {"alnrel", alnrel_, -1.0, -inf},
        {"alnrel", alnrel_, -2.0, nan},  {"alnrel", alnrel_, nan, nan},
        {"logp1", logp1_, inf, inf},     {"logp1", logp1_, -inf, nan},
        {"logp1", logp1_, nan, nan},     {"lnp1m1", lnp1m1_, 1.0, inf},
        {"lnp1m1", lnp1m1_, -1.0, -inf}, {"lnp1m1", lnp1m1_, 2.0, nan},
        {"lnp1m1", lnp1m1_, -inf, nan},  {"lnp1m1", lnp1m1_, nan, nan},
        {"rlog", rlog_, inf, inf},       {"rlog", rlog_, 0.0, inf},
        {"rlog", rlog_, -1.0, nan},      {"rlog", rlog_, nan, nan},
        {"rlog1", rlog1_, inf, inf},     {"rlog1", rlog1_, -1.0, inf},
        {"rlog1", rlog1_, -2.0, nan},    {"rlog1", rlog1_, nan, nan},
        {"erf", erf_, inf, 1.0},         {"erf", erf_, -inf, -1.0},
        {"erf", erf_, nan, nan},         {"psi1", psi1_, inf, inf},
        {"psi1", psi1_, nan, nan},
    };
    for (const auto &c : cases) {
        const double got = call(c.f, c.x);
        if (std::isnan(c.want)) {
            EXPECT_TRUE(std::isnan(got)) << c.name << "(" << c.x << ") = " << got;
        } else {
            EXPECT_EQ(got, c.want) << c.name << "(" << c.x << ")";
        }
    }
    const struct {
        int ind;
        double x;
        double want;
    } erfc_cases[] = {{0, inf, 0.0}, {0, -inf, 2.0}, {1, inf, 0.0}, {1, -inf, inf}, {0, nan, nan}, {1, nan, nan}};
    for (auto c : erfc_cases) {
        int ind = c.ind;
        double x = c.x;
        const double got = erfc1_(&ind, &x);
        if (std::isnan(c.want)) {
            EXPECT_TRUE(std::isnan(got)) << "erfc1(" << c.ind << ", " << c.x << ") = " << got;
        } else {
            EXPECT_EQ(got, c.want) << "erfc1(" << c.ind << ", " << c.x << ")";
        }
    }
    int mu = 0;
    double x = inf;
    EXPECT_EQ(esum_(&mu, &x), inf);
    x = -inf;
    EXPECT_EQ(esum_(&mu, &x), 0.0);
    x = nan;
    EXPECT_TRUE(std::isnan(esum_(&mu, &x)));
    double a[] = {1.0, 2.0};
    int n = 2;
    EXPECT_TRUE(std::isnan(devlpl_(a, &n, &x)));
}

}  // namespace
