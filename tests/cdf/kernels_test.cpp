// The cumulative distribution kernels against the mpmath tables of
// tests/data/cdf_kernel_reference.txt (tools/make_cdf_kernel_reference.py), P and Q each
// against its own reference, and the properties the kernels promise exactly.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "kelvo/kelvo.h"
#include "deadline.h"
#include "reference_table.h"

namespace {

using kelvo_test::expect_within;
using kelvo_test::load_table;
using kelvo_test::worst_by_region;
using Args = std::vector<double>;

const std::vector<kelvo_test::ReferenceRow> &table() {
    static const auto rows = load_table("cdf_kernel_reference.txt");
    return rows;
}

// The kernels by name, each taking the table's arguments and giving {P, Q}.
const std::map<std::string, std::function<Args(Args)>> kKernels = {
    {"cumnor", [](Args a) { Args r(2); cumnor_(&a[0], &r[0], &r[1]); return r; }},
    {"cumgam", [](Args a) { Args r(2); cumgam_(&a[0], &a[1], &r[0], &r[1]); return r; }},
    {"cumchi", [](Args a) { Args r(2); cumchi_(&a[0], &a[1], &r[0], &r[1]); return r; }},
    {"cumpoi", [](Args a) { Args r(2); cumpoi_(&a[0], &a[1], &r[0], &r[1]); return r; }},
    {"cumbet", [](Args a) { Args r(2); double y = 1 - a[0]; cumbet_(&a[0], &y, &a[1], &a[2], &r[0], &r[1]); return r; }},
    {"cumbin", [](Args a) { Args r(2); double om = 1 - a[2]; cumbin_(&a[0], &a[1], &a[2], &om, &r[0], &r[1]); return r; }},
    {"cumnbn", [](Args a) { Args r(2); double om = 1 - a[2]; cumnbn_(&a[0], &a[1], &a[2], &om, &r[0], &r[1]); return r; }},
    {"cumf", [](Args a) { Args r(2); cumf_(&a[0], &a[1], &a[2], &r[0], &r[1]); return r; }},
    {"cumt", [](Args a) { Args r(2); cumt_(&a[0], &a[1], &r[0], &r[1]); return r; }},
    {"cumchn", [](Args a) { Args r(2); cumchn_(&a[0], &a[1], &a[2], &r[0], &r[1]); return r; }},
    {"cumfnc", [](Args a) { Args r(2); cumfnc_(&a[0], &a[1], &a[2], &a[3], &r[0], &r[1]); return r; }},
};

struct Bound {
    const char *kernel;
    double ordinary;                       // every region not named below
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
            auto worst = worst_by_region(table(), b.kernel, kKernels.at(b.kernel), tail, table_options());
            expect_within(worst, b.kernel, b.ordinary, b.regions);
        }
    }
}

// The noncentral series stop when a term falls below 1e-5 (chi-square) or 1e-4 (F) of the
// sum, which bounds their accuracy; Q = 1 - P, so Q is held to an absolute bound.
TEST(Kernels, NoncentralSeriesAgreeToTheirStoppingTolerance) {
    for (auto [kernel, bound] : {std::pair{"cumchn", 1e-4}, std::pair{"cumfnc", 5e-4}}) {
        expect_within(worst_by_region(table(), kernel, kKernels.at(kernel), 0, table_options()), kernel, bound);
        kelvo_test::Options absolute = table_options();
        absolute.absolute_regions = {"ordinary"};
        expect_within(worst_by_region(table(), kernel, kKernels.at(kernel), 1, absolute), kernel, bound);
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

TEST(Kernels, EndPointsGiveTheirExactTails) {
    struct Case {
        const char *kernel;
        Args args, expected;
    };
    const Case cases[] = {
        {"cumt", {0.0, 3.5}, {0.5, 0.5}},
        {"cumt", {0.0, 1e-3}, {0.5, 0.5}},
        {"cumbin", {5.0, 5.0, 0.3}, {1.0, 0.0}},    // s >= xn without the beta ratio
        {"cumbin", {7.0, 5.0, 0.3}, {1.0, 0.0}},
        {"cumpoi", {3.0, 0.0}, {1.0, 0.0}},         // xlam = 0
        {"cumgam", {0.0, 2.0}, {0.0, 1.0}},
        {"cumf", {0.0, 2.0, 3.0}, {0.0, 1.0}},
        {"cumchn", {0.0, 2.0, 3.0}, {0.0, 1.0}},
        {"cumfnc", {-1.0, 2.0, 3.0, 4.0}, {0.0, 1.0}},
    };
    for (const Case &c : cases) EXPECT_EQ(kKernels.at(c.kernel)(c.args), c.expected) << c.kernel << " " << c.args[0];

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
            const size_t arity = name == "cumnor" ? 1 : name == "cumfnc" ? 4
                               : (name == "cumgam" || name == "cumchi" || name == "cumpoi" || name == "cumt") ? 2 : 3;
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

}  // namespace
