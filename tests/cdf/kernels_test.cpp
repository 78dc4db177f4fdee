// The cumulative distribution kernels against the mpmath tables of
// tests/data/cdf_kernel_reference.txt (tools/make_cdf_kernel_reference.py) and, at the ends of the
// double range, tests/data/kernel_limits_reference.txt (tools/make_kernel_limits_reference.py),
// P and Q each against its own reference, and the properties the kernels promise exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "kelvo/kelvo.h"
#include "deadline.h"
#include "cumulative_kernels.h"
#include "reference_table.h"

namespace {

using kelvo_test::expect_within;
using kelvo_test::reference_table;
using kelvo_test::worst_by_region;
using Args = std::vector<double>;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kLargest = std::numeric_limits<double>::max();

// The kernels by name, each taking the table's arguments and giving {P, Q}.
const auto &kKernels = kelvo_test::cumulative_kernels();

struct Bound {
    const char *kernel;
    double ordinary;  // every region not named below
    std::map<std::string, double> regions;
};

// Worst relative error allowed on P and on Q, each against its own reference value. Regions
// "<name>/deep" hold the rows whose reference is below 1e-20, where the error grows with the
// exponent; values below the smallest normalized double are returned as 0 and not compared.
// Beyond the normal kernel's own approximation the errors are those of the incomplete gamma
// and beta ratios underneath (a few units in 1e-14, more for shapes of 1e5 and up).
const Bound kBounds[] = {
    {"cumnor", 1e-14, {}},
    {"cumgam", 1e-14, {{"large", 3e-13}, {"large/deep", 7e-13}}},
    {"cumchi", 1e-14, {{"ordinary/deep", 2e-14}}},
    {"cumpoi", 3e-14, {{"ordinary/deep", 5e-14}, {"large", 2e-13}}},
    {"cumbet", 5e-14, {{"ordinary/deep", 2e-13}, {"large", 2e-13}}},
    {"cumbin", 1e-14, {{"ordinary/deep", 3e-14}, {"large/deep", 7e-14}}},
    {"cumnbn", 1e-14, {{"large/deep", 3e-14}}},
    {"cumf", 1e-14, {{"ordinary/deep", 4e-14}}},
    {"cumt", 1e-14, {{"ordinary/deep", 8e-14}}},
};

kelvo_test::Options table_options() {
    kelvo_test::Options options;
    options.smallest_compared = 2.2250738585072014e-308;
    options.deep_below = 1e-20;
    return options;
}

TEST(Kernels, AgreeWithTheReferenceOnBothTails) {
    for (const Bound &b : kBounds) {
        for (size_t tail = 0; tail < 2; ++tail) {
            auto worst = worst_by_region(reference_table("cdf_kernel_reference.txt"), b.kernel, kKernels.at(b.kernel),
                                         tail, table_options());
            expect_within(worst, b.kernel, b.ordinary, b.regions);
        }
    }
}

// The noncentral series stop when a term falls below 1e-5 (chi-square) or 1e-4 (F) of the
// sum, which bounds their accuracy; Q = 1 - P, so Q is held to an absolute bound.
TEST(Kernels, NoncentralSeriesAgreeToTheirStoppingTolerance) {
    for (auto [kernel, bound] : {std::pair{"cumchn", 1e-4}, std::pair{"cumfnc", 5e-4}}) {
        expect_within(worst_by_region(reference_table("cdf_kernel_reference.txt"), kernel, kKernels.at(kernel), 0,
                                      table_options()),
                      kernel, bound);
        kelvo_test::Options absolute = table_options();
        absolute.absolute_regions = {"ordinary"};
        expect_within(
            worst_by_region(reference_table("cdf_kernel_reference.txt"), kernel, kKernels.at(kernel), 1, absolute),
            kernel, bound);
    }
}

Args normal(double z) { return kKernels.at("cumnor")({z}); }

TEST(Kernels, NormalIsSymmetricAndVanishesBeyondTheSmallestDouble) {
    EXPECT_EQ(normal(0.0), (Args{0.5, 0.5}));
    for (double z = 0.01; z < 40; z *= 1.07) {
        EXPECT_EQ(normal(z)[0], normal(-z)[1]) << z;
        EXPECT_EQ(normal(z)[1], normal(-z)[0]) << z;
    }
    // Past z = 37.5 the tail is below the smallest normalized double: exactly 0.
    EXPECT_EQ(normal(-38.5), (Args{0.0, 1.0}));
    EXPECT_EQ(normal(40.0), (Args{1.0, 0.0}));
    // An infinite argument leaves no tail (the exponent split would give inf - inf).
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(normal(inf), (Args{1.0, 0.0}));
    EXPECT_EQ(normal(-inf), (Args{0.0, 1.0}));
    EXPECT_TRUE(std::isnan(normal(std::nan(""))[0]));
}

// Past |z| = 40 both tails are exact, up to the largest double. The split of the exponent at
// k = trunc(1.6 |z|)/1.6 rounds k above |z| for about 8% of |z| beyond 4.3e14, where it used
// to give 0 times infinity (1e152 is one of them).
TEST(Kernels, NormalFarTailsAreExactUpToTheLargestDouble) {
    for (double z : {40.0, 1e152, 4.3e14, kLargest}) {
        EXPECT_EQ(normal(z), (Args{1.0, 0.0})) << z;
        EXPECT_EQ(normal(-z), (Args{0.0, 1.0})) << z;
    }
    for (double z = 38.0; z < 1e308; z *= 1.0137) {
        const Args r = normal(z), l = normal(-z);
        ASSERT_TRUE(r[0] == 1.0 && r[1] == 0.0 && l[0] == 0.0 && l[1] == 1.0) << z;
    }
}

TEST(Kernels, EndPointsGiveTheirExactTails) {
    struct Case {
        const char *kernel;
        Args args, expected;
    };
    const Case cases[] = {
        {"cumt", {0.0, 3.5}, {0.5, 0.5}},
        {"cumt", {0.0, 1e-3}, {0.5, 0.5}},
        {"cumbin", {5.0, 5.0, 0.3}, {1.0, 0.0}},  // s >= xn without the beta ratio
        {"cumbin", {7.0, 5.0, 0.3}, {1.0, 0.0}},
        {"cumpoi", {3.0, 0.0}, {1.0, 0.0}},  // xlam = 0
        {"cumgam", {0.0, 2.0}, {0.0, 1.0}},
        {"cumf", {0.0, 2.0, 3.0}, {0.0, 1.0}},
        {"cumchn", {0.0, 2.0, 3.0}, {0.0, 1.0}},
        {"cumfnc", {-1.0, 2.0, 3.0, 4.0}, {0.0, 1.0}},
        // The laws' limits at infinite arguments and shapes.
        {"cumt", {kInf, 0.5}, {1.0, 0.0}},
        {"cumt", {-kInf, 5e-324}, {0.0, 1.0}},
        {"cumt", {kInf, kInf}, {1.0, 0.0}},
        {"cumf", {kInf, 2.0, 3.0}, {1.0, 0.0}},
        {"cumf", {0.9, kInf, kInf}, {0.0, 1.0}},  // the point mass at 1
        {"cumf", {1.0, kInf, kInf}, {0.5, 0.5}},
        {"cumf", {1.1, kInf, kInf}, {1.0, 0.0}},
        {"cumf", {0.5, 5e-324, 5e-324}, {0.5, 0.5}},  // both halves 0: I -> b/(a + b)
        {"cumbet", {0.3, kInf, 2.0}, {0.0, 1.0}},     // the mass at 1
        {"cumbet", {0.3, 2.0, kInf}, {1.0, 0.0}},     // the mass at 0
        {"cumbet", {0.3, kInf, kInf}, {0.0, 1.0}},    // both: at 1/2
        {"cumbet", {0.5, kInf, kInf}, {0.5, 0.5}},
        {"cumbet", {0.7, 1e300, 1.7976931348623157e308}, {1.0, 0.0}},  // the mass at 5.6e-9
        {"cumgam", {kInf, 3.0}, {1.0, 0.0}},
        {"cumgam", {1e300, kInf}, {0.0, 1.0}},
        {"cumf", {1.0, 1e308, 1e308}, {0.5, 0.5}},  // both halves above 1e34: the mass at 1
        {"cumf", {1.0000000000000002, 1e308, 1e308}, {1.0, 0.0}},
        {"cumf", {0.9999999999999999, 1e308, 1e308}, {0.0, 1.0}},
        {"cumbet", {0.5, 1e308, 1e308}, {0.5, 0.5}},  // shapes above 1e34: the mass at a/(a + b)
        {"cumbet", {0.49999999999999994, 1e40, 1e40}, {0.0, 1.0}},
        {"cumbet", {0.5000000000000001, 1e40, 1e40}, {1.0, 0.0}},
        {"cumpoi", {1e308, 1.7e308}, {0.0, 1.0}},  // 2 (s + 1) and 2 xlam would overflow
        {"cumpoi", {1.7e308, 1e308}, {1.0, 0.0}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(kKernels.at(c.kernel)(c.args), c.expected) << c.kernel << " " << c.args[0] << " " << c.args[1];

    // dfd/2 rounds to 0: P to first order in dfd, a subnormal (mpmath 3.6745786289221206e-321,
    // kernel_limits_reference.txt), to within two units of the last place.
    const Args f = kKernels.at("cumf")({3721.56, 0.0027, 5e-324});
    EXPECT_NEAR(f[0], 3.6745786289221206e-321, 1e-323);
    EXPECT_EQ(f[1], 1.0);

    // x <= 0 wins over y <= 0.
    double x = 0, y = 0, a = 2, b = 3, p = -1, q = -1;
    cumbet_(&x, &y, &a, &b, &p, &q);
    EXPECT_EQ(p, 0.0);
    EXPECT_EQ(q, 1.0);
}

TEST(Kernels, NoncentralityAtTheCentralThresholds) {
    // cumchn_ takes the central path up to 1e-10 included.
    Args central = kKernels.at("cumchi")({3.0, 4.0});
    EXPECT_EQ(kKernels.at("cumchn")({3.0, 4.0, 1e-10}), central);
    EXPECT_EQ(kKernels.at("cumchn")({3.0, 4.0, 0.0}), central);
    // The F series at 1e-10 agrees with the central value to the series' tolerance.
    Args f = kKernels.at("cumf")({1.5, 3.0, 7.0});
    Args series = kKernels.at("cumfnc")({1.5, 3.0, 7.0, 1e-10});
    EXPECT_NEAR(series[0], f[0], 1e-4);
    EXPECT_EQ(kKernels.at("cumfnc")({1.5, 3.0, 7.0, 0.9e-10}), f);
}

TEST(Kernels, EveryCallEndsForExtremeArguments) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> values = {0.0, 1e-300, 0.5, 3.0, 1e300, inf, -inf, nan, 4294967296.0 * 4};
    kelvo_test::returns_within(std::chrono::seconds(60), "kernels at extreme arguments", [&] {
        for (const auto &[name, kernel] : kKernels) {
            const size_t arity = name == "cumnor"                                                               ? 1
                                 : name == "cumfnc"                                                             ? 4
                                 : (name == "cumgam" || name == "cumchi" || name == "cumpoi" || name == "cumt") ? 2
                                                                                                                : 3;
            std::vector<size_t> at(arity, 0);
            for (;;) {
                Args args(arity);
                for (size_t i = 0; i < arity; ++i) args[i] = values[at[i]];
                kernel(args);
                size_t i = 0;
                while (i < arity && ++at[i] == values.size()) at[i++] = 0;
                if (i == arity) break;
            }
        }
    });
}

// The ends of the double range, against tests/data/kernel_limits_reference.txt: t whose square
// overflows and degrees of freedom from the smallest subnormal to infinity, F with infinite or
// subnormal degrees of freedom and beta variables outside the double range, gamma shapes
// above 1e29 and beta shapes near the largest double. Bounds from the measured worst cases
// (2026-12, beside each): where a beta variable underflows its power is formed from the
// variable's factors, within an ulp or two (5e-16); t at df = 1e30 and 1e300 goes through the
// beta ratio at a shape of 5e29 and more with b = 1/2, within about 3 ulp (7e-16), and
// in its far tail too; the rest is the accuracy of what the limits rest on: the gamma
// ratio for the infinite degrees of freedom and the gamma law of huge beta shapes (5e-15,
// 3.6e-15), its series at x = 1.5e-200 with shape 1.5 (3.7e-15) and the normal kernel under
// the huge gamma shapes (1.1e-15).
TEST(Kernels, AgreeWithTheReferenceAtTheEndsOfTheDoubleRange) {
    const auto &rows = reference_table("kernel_limits_reference.txt");
    const Bound bounds[] = {
        {"cumt", 8e-16, {}},   {"cumf", 1e-15, {{"infinite_df", 6e-15}, {"subnormal/deep", 5e-15}}},
        {"cumgam", 2e-15, {}}, {"cumchi", 1e-15, {}},
        {"cumbet", 6e-15, {}},
    };
    for (const Bound &b : bounds)
        for (size_t tail = 0; tail < 2; ++tail)
            expect_within(worst_by_region(rows, b.kernel, kKernels.at(b.kernel), tail, table_options()), b.kernel,
                          b.ordinary, b.regions);
}

// Every central kernel over the extreme arguments the drivers accept (0, subnormals, 1e-300,
// 1e300, the largest double, infinity): P and Q in [0, 1] and summing to 1 to rounding. The
// one exception is the gamma ratio's failure value 2 where both its arguments are infinite,
// which the gamma and chi-square drivers report as status 10.
TEST(Kernels, ExtremeArgumentsGiveTailsInRangeSummingToOne) {
    const Args positive = {0.0, 5e-324, 1e-310, 1e-300, 1e-20, 0.5, 1.0, 3.0, 1e20, 1e300, kLargest, kInf};
    Args any = positive;
    for (double v : positive)
        if (v != 0.0) any.push_back(-v);
    const Args unit = {0.0, 5e-324, 1e-310, 1e-300, 1e-20, 0.3, 0.5, 0.7, 1 - 1e-16, 1.0};
    const Args shapes(positive.begin() + 1, positive.end());
    const std::map<std::string, std::vector<Args>> grids = {
        {"cumnor", {any}},
        {"cumgam", {positive, shapes}},
        {"cumchi", {positive, shapes}},
        {"cumpoi", {positive, positive}},
        {"cumbet", {unit, shapes, shapes}},
        {"cumbin", {positive, shapes, unit}},
        {"cumnbn", {positive, positive, unit}},
        {"cumf", {positive, shapes, shapes}},
        {"cumt", {any, shapes}},
    };
    for (const auto &[name, grid] : grids) {
        std::vector<size_t> at(grid.size(), 0);
        for (;;) {
            Args args(grid.size());
            for (size_t i = 0; i < grid.size(); ++i) args[i] = grid[i][at[i]];
            const Args r = kKernels.at(name)(args);
            const bool gamma_failure = (name == "cumgam" || name == "cumchi" || name == "cumpoi") &&
                                       std::isinf(args[0]) && std::isinf(args[1]);
            std::ostringstream where;
            where.precision(17);
            where << name;
            for (double a : args) where << " " << a;
            if (gamma_failure) {
                EXPECT_EQ(std::max(r[0], r[1]), 2.0) << where.str();
            } else if (!(name == "cumbin" && args[0] > args[1])) {
                EXPECT_TRUE(r[0] >= 0.0 && r[0] <= 1.0 && r[1] >= 0.0 && r[1] <= 1.0)
                    << where.str() << " gives " << r[0] << " " << r[1];
                EXPECT_LE(std::fabs(r[0] + r[1] - 1.0), 2.3e-16) << where.str();
            }
            size_t i = 0;
            while (i < grid.size() && ++at[i] == grid[i].size()) at[i++] = 0;
            if (i == grid.size()) break;
        }
    }
}

// The t variate's search starts at the approximate quantile dt1_, whose expansion in 1/df
// leaves [-1e150, 1e150] (or is 0/0) for tiny df: the median then starts at 0 and is found,
// and an answer beyond the nearer end is reported as such, with that end as T. Where dt1_ is
// inside the range nothing changes.
TEST(Kernels, TVariateSearchStartsInsideItsRange) {
    struct Case {
        double p, df;
        int status;
        double t;  // the answer, or the range end reported
    };
    const Case cases[] = {
        {0.5, 1e-110, 0, 0.0},
        {0.5, 1e-300, 0, 0.0},
        {0.25, 1e-300, 1, -1e150},
        {0.75, 1e-110, 2, 1e150},
        {0.9, 5.0, 0, 1.4758840488244813},  // start inside: the quantile as before
    };
    for (const Case &c : cases) {
        int which = 2, status = -999;
        double p = c.p, q = 1.0 - c.p, t = -7.0, df = c.df, bound = -999.0;
        cdft_(&which, &p, &q, &t, &df, &status, &bound);
        EXPECT_EQ(status, c.status) << c.p << " " << c.df;
        if (status == 0)
            EXPECT_NEAR(t, c.t, 1e-12 * std::fabs(c.t)) << c.p << " " << c.df;
        else
            EXPECT_EQ(bound, c.t) << c.p << " " << c.df;
    }
}

}  // namespace
