// The eleven distribution-function drivers: solves against mpmath-solved answers
// (tests/data/cdf_inversion_reference.txt, tools/make_cdf_inversion_reference.py, and
// tests/data/small_answer_reference.txt, tools/make_small_answer_reference.py), round trips
// of every `which`, the statuses and bounds, the NaN rule, and that every call ends.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "deadline.h"
#include "driver_calls.h"
#include "kelvo/kelvo.h"
#include "reference_table.h"

namespace {

using kelvo_test::reference_table;

using Args = std::vector<double>;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

struct Driver {
    int arguments;  // after which
    int largest_which;
    // The first argument each which computes (index after which), from which 1.
    std::vector<int> computes;
    int (*call)(int *, double *, int *, double *);
};

const std::map<std::string, Driver> kDrivers = {
    {"cdfbet", {6, 4, {0, 2, 4, 5}, call6<cdfbet_>}}, {"cdfbin", {6, 4, {0, 2, 3, 4}, call6<cdfbin_>}},
    {"cdfchi", {4, 3, {0, 2, 3}, call4<cdfchi_>}},    {"cdfchn", {5, 4, {0, 2, 3, 4}, call5<cdfchn_>}},
    {"cdff", {5, 4, {0, 2, 3, 4}, call5<cdff_>}},     {"cdffnc", {6, 5, {0, 2, 3, 4, 5}, call6<cdffnc_>}},
    {"cdfgam", {5, 4, {0, 2, 3, 4}, call5<cdfgam_>}}, {"cdfnbn", {6, 4, {0, 2, 3, 4}, call6<cdfnbn_>}},
    {"cdfnor", {5, 4, {0, 2, 3, 4}, call5<cdfnor_>}}, {"cdfpoi", {4, 3, {0, 2, 3}, call4<cdfpoi_>}},
    {"cdft", {4, 3, {0, 2, 3}, call4<cdft_>}},
};

struct Result {
    int status = -999;
    double bound = -999;
    Args args;
};

Result run(const std::string &name, int which, Args args) {
    const Driver &d = kDrivers.at(name);
    args.resize(static_cast<size_t>(d.arguments));
    Result r;
    d.call(&which, args.data(), &r.status, &r.bound);
    r.args = std::move(args);
    return r;
}

bool has_complement(const std::string &name, int which) {
    return which == 1 || (name == "cdfbet" && which == 2) || ((name == "cdfbin" || name == "cdfnbn") && which == 4);
}

double relative(double got, double want) { return kelvo_test::relative_error(got, want); }

TEST(Drivers, SolvesAgreeWithMpmath) {
    ASSERT_FALSE(reference_table("cdf_inversion_reference.txt").empty());
    for (const auto &row : reference_table("cdf_inversion_reference.txt")) {
        const int which = std::atoi(row.region.c_str());
        const int sought = kDrivers.at(row.function).computes[static_cast<size_t>(which - 1)];
        Args args = row.args;
        args[static_cast<size_t>(sought)] = 5.0;  // not read
        Result r = run(row.function, which, args);
        EXPECT_EQ(r.status, 0) << row.text;
        // The solver stops within max(1e-50, 1e-13 |answer|); the noncentral kernels are
        // accurate to their series' tolerance only.
        const bool noncentral = row.function == "cdfchn" || row.function == "cdffnc";
        const double got = r.args[static_cast<size_t>(sought)], want = row.expected[0];
        EXPECT_LE(std::fabs(got - want), std::fmax(1e-50, (noncentral ? 2e-4 : 1e-12) * std::fabs(want)))
            << row.text << "  got " << got;
    }
}

// Tiny answers, and probability pairs next to 0 or 1 from either tail
// (tests/data/small_answer_reference.txt, tools/make_small_answer_reference.py): each answer,
// and for a pair both of it, to the solver's relative tolerance.
TEST(Drivers, SmallAnswersAgreeWithMpmath) {
    const auto &rows = reference_table("small_answer_reference.txt");
    ASSERT_FALSE(rows.empty());
    for (const auto &row : rows) {
        const int which = std::atoi(row.region.c_str());
        const size_t sought = static_cast<size_t>(kDrivers.at(row.function).computes[static_cast<size_t>(which - 1)]);
        Args args = row.args;
        for (size_t k = 0; k < row.expected.size(); ++k) args[sought + k] = 5.0;  // not read
        Result r = run(row.function, which, args);
        EXPECT_EQ(r.status, 0) << row.text;
        // The zero finder stops within 1e-13 of the answer, relative; the kernel's own error,
        // divided by how fast the tail moves with the answer (as its power 0.001 in the worst
        // row, beta X with A = 0.001), adds the rest: measured worst 2.09e-13.
        for (size_t k = 0; k < row.expected.size(); ++k)
            EXPECT_LE(relative(r.args[sought + k], row.expected[k]), 2.5e-13)
                << row.text << "  got " << r.args[sought + k];
    }
}

// Points of each distribution (the arguments after p and q), the pair computed from them, and
// every other quantity solved back from that pair.
TEST(Drivers, EveryWhichRoundTrips) {
    const std::map<std::string, std::vector<Args>> points = {
        {"cdfbet", {{0.3, 0.7, 2.5, 3.5}, {0.001, 0.999, 0.5, 8.0}, {0.9, 0.1, 30.0, 2.0}}},
        {"cdfbin", {{3.0, 20.0, 0.3, 0.7}, {40.0, 50.0, 0.9, 0.1}, {7.5, 100.0, 0.05, 0.95}}},
        {"cdfchi", {{7.8, 3.0}, {0.5, 12.0}, {300.0, 250.0}}},
        {"cdfchn", {{12.0, 3.0, 4.0}, {40.0, 10.0, 25.0}}},
        // The F distribution is not monotone in its degrees of freedom: points where each
        // solve has its answer inside the search.
        {"cdff", {{0.5, 3.0, 7.5}, {0.7, 6.0, 12.0}}},
        {"cdffnc", {{2.1, 3.0, 7.5, 2.0}, {4.0, 5.0, 20.0, 8.0}}},
        {"cdfgam", {{2.2, 2.5, 1.5}, {0.01, 0.7, 3.0}, {150.0, 100.0, 0.8}}},
        {"cdfnbn", {{4.0, 3.0, 0.4, 0.6}, {30.0, 10.0, 0.2, 0.8}}},
        {"cdfnor", {{1.3, 0.5, 2.0}, {-7.0, 1.0, 0.5}}},
        {"cdfpoi", {{4.0, 6.5}, {130.0, 100.0}}},
        {"cdft", {{1.5, 5.3}, {-3.0, 2.2}, {0.2, 40.0}}},
    };
    for (const auto &[name, list] : points) {
        const Driver &d = kDrivers.at(name);
        const bool noncentral = name == "cdfchn" || name == "cdffnc";
        for (const Args &point : list) {
            Args full = {0, 0};
            full.insert(full.end(), point.begin(), point.end());
            Result pq = run(name, 1, full);
            ASSERT_EQ(pq.status, 0) << name;
            const double p = pq.args[0], q = pq.args[1];
            for (int which = 2; which <= d.largest_which; ++which) {
                const size_t sought = static_cast<size_t>(d.computes[static_cast<size_t>(which - 1)]);
                Args args = pq.args;
                args[sought] = 5.0;
                if (has_complement(name, which)) args[sought + 1] = 5.0;
                Result r = run(name, which, args);
                ASSERT_EQ(r.status, 0) << name << " which " << which;
                if (has_complement(name, which)) {
                    // Either of the pair is the one solved for, the other its complement.
                    const double v = r.args[sought], c = r.args[sought + 1];
                    EXPECT_TRUE(c == 1.0 - v || v == 1.0 - c) << name << " which " << which;
                }
                // The pair recomputed at the answer gives the tail the driver solved on.
                Args check = r.args;
                Result back = run(name, 1, check);
                const bool lower = noncentral || p <= q;
                const double tail = lower ? back.args[0] : back.args[1];
                EXPECT_LE(relative(tail, lower ? p : q), noncentral ? 1e-9 : 1e-11)
                    << name << " which " << which << " point " << point[0];
                EXPECT_LE(relative(r.args[sought], full[sought]), noncentral ? 1e-4 : 1e-9)
                    << name << " which " << which << " point " << point[0];
            }
        }
    }
}

TEST(Drivers, StatusesAndBounds) {
    struct Case {
        const char *driver;
        int which;
        Args args;
        int status;
        double bound;
    };
    const double below_one = 0.9999999999999999;
    const Case cases[] = {
        // which out of range.
        {"cdfbet", 0, {}, -1, 1},
        {"cdfbet", 5, {}, -1, 4},
        {"cdffnc", 6, {}, -1, 5},
        {"cdft", 4, {}, -1, 3},
        {"cdfchi", 4, {}, -1, 3},
        {"cdfpoi", 4, {}, -1, 3},
        {"cdfnor", -3, {}, -1, 1},
        // Range checks in order: P, Q, then the others.
        {"cdfbet", 2, {-0.1, 0.5, 0, 0, 1, 1}, -2, 0},
        {"cdfbet", 2, {1.1, 0.5, 0, 0, 1, 1}, -2, 1},
        {"cdfbet", 2, {0.5, -0.1, 0, 0, 1, 1}, -3, 0},
        {"cdfbet", 2, {0.5, 1.1, 0, 0, 1, 1}, -3, 1},
        {"cdfbet", 1, {0, 0, -0.1, 1.1, 1, 1}, -4, 0},
        {"cdfbet", 1, {0, 0, 1.1, 0.5, 1, 1}, -4, 1},
        {"cdfbet", 1, {0, 0, 0.5, -0.5, 1, 1}, -5, 0},
        {"cdfbet", 1, {0, 0, 0.5, 1.5, 1, 1}, -5, 1},
        {"cdfbet", 1, {0, 0, 0.5, 0.5, 0, 1}, -6, 0},
        {"cdfbet", 1, {0, 0, 0.5, 0.5, 1, -2}, -7, 0},
        {"cdfbet", 3, {0.5, 0.5, 0.5, 0.5, -1, -2}, -7, 0},  // A is computed: not checked
        {"cdfbet", 2, {0.3, 0.6, 0, 0, 1, 1}, 3, 1},
        {"cdfbet", 1, {0, 0, 0.3, 0.6, 1, 1}, 4, 1},
        {"cdfbin", 1, {0, 0, 7, 5, 0.3, 0.7}, -4, 5},
        {"cdfbin", 1, {0, 0, 1, 0, 0.3, 0.7}, -5, 0},
        {"cdfbin", 3, {0.5, 0.5, 7, 5, 0.3, 0.7}, 0, -999},  // XN computed: S > XN not checked
        {"cdfbin", 1, {0, 0, 1, 5, 0.3, 0.8}, 4, 1},
        {"cdfbin", 1, {0, 0, 1, 5, 1.3, 0.8}, -6, 1},
        {"cdfbin", 1, {0, 0, 1, 5, 0.3, -0.8}, -7, 0},
        {"cdfbin", 2, {0.5, 0.0, 1, 5, 0.3, 0.7}, 3, 1},  // Q = 0 passes the binomial check
        {"cdfchi", 2, {0.5, 0.0, 0, 3}, -3, 0},
        {"cdfchi", 1, {0, 0, -1, 3}, -4, 0},
        {"cdfchi", 1, {0, 0, 1, 0}, -5, 0},
        {"cdfchi", 2, {0.5, 0.6, 0, 3}, 3, 1},
        {"cdfchn", 2, {1.0, 0.0, 0, 3, 1}, -2, below_one},
        {"cdfchn", 2, {-0.5, 0.0, 0, 3, 1}, -2, 0},
        {"cdfchn", 1, {0, 0, -1, 3, 1}, -4, 0},
        {"cdfchn", 1, {0, 0, 1, 0, 1}, -5, 0},
        {"cdfchn", 1, {0, 0, 1, 3, -1}, -6, 0},
        {"cdff", 1, {0, 0, -1, 3, 4}, -4, 0},
        {"cdff", 1, {0, 0, 1, 0, 4}, -5, 0},
        {"cdff", 1, {0, 0, 1, 3, 0}, -6, 0},
        {"cdff", 3, {0.5, 0.0, 1, 3, 4}, -3, 0},
        {"cdffnc", 2, {1.0, 0.0, 0, 3, 4, 1}, -2, below_one},
        {"cdffnc", 1, {0, 0, 1, 3, 4, -1}, -7, 0},
        {"cdfgam", 1, {0, 0, 1, 2, 0}, -6, 0},
        {"cdfgam", 1, {0, 0, 1, 0, 2}, -5, 0},
        {"cdfgam", 2, {0.2, 0.2, 0, 2, 1}, 3, 1},
        {"cdfnbn", 1, {0, 0, -1, 3, 0.5, 0.5}, -4, 0},
        {"cdfnbn", 1, {0, 0, 1, -3, 0.5, 0.5}, -5, 0},
        {"cdfnbn", 1, {0, 0, 1, 3, 0.5, 0.6}, 4, 1},
        {"cdfnbn", 2, {0.5, 0.0, 0, 3, 0.5, 0.5}, -3, 0},
        {"cdfnor", 2, {0.0, 1.0, 0, 0, 1}, -2, 0},
        {"cdfnor", 2, {0.5, 0.5, 0, 0, 0}, -6, 0},
        {"cdfnor", 2, {0.5, 0.6, 0, 0, 0}, 3, 1},  // P + Q before SD
        {"cdfnor", 2, {1.0, 0.0, 0, 0, 1}, -3, 0},
        {"cdft", 2, {0.0, 1.0, 0, 3}, -2, 0},
        {"cdft", 2, {0.5, 0.5, 0, -3}, -5, 0},
        {"cdfpoi", 1, {0, 0, -1, 3}, -4, 0},
        {"cdfpoi", 1, {0, 0, 1, -3}, -5, 0},
        // A sum within 3 eps of 1 passes; P = Q = 0.5 passes.
        {"cdfchi", 2, {0.5, 0.5 + 2.5 * 2.220446049250313e-16, 0, 3}, 0, -999},
        {"cdfchi", 2, {0.5, 0.5 + 4 * 2.220446049250313e-16, 0, 3}, 3, 1},
        // Answers outside the search range.
        {"cdfchn", 4, {0.5, 0, 2e4, 3, 0}, 2, 1e4},     // noncentrality above 1e4
        {"cdfchn", 4, {0.999, 0, 1, 3, 0}, 1, 1e-300},  // ... below 0, reported as 1e-300
        {"cdffnc", 5, {0.9999, 0, 0.5, 3, 7, 0}, 1, 0},
        {"cdft", 3, {0.98, 0.02, 1.96, 0}, 2, 1e10},       // P above Phi(1.96): df beyond 1e10
        {"cdfgam", 3, {0.5, 0.5, 1e308, 5, 1}, 2, 1e300},  // the shape beyond 1e300
        {"cdfbet", 2, {0.5, 0.5, 0, 0, 2, 3}, 0, -999},
    };
    for (const Case &c : cases) {
        Result r = run(c.driver, c.which, c.args);
        EXPECT_EQ(r.status, c.status) << c.driver << " which " << c.which;
        EXPECT_EQ(r.bound, c.bound) << c.driver << " which " << c.which;
    }
}

TEST(Drivers, SearchOutsideItsRangeLeavesTheRangeEnd) {
    Result r = run("cdfgam", 3, {0.5, 0.5, 1e308, 5, 1});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.args[3], 1e300);
    Result t = run("cdft", 3, {0.98, 0.02, 1.96, 0});
    EXPECT_EQ(t.args[3], 1e10);
}

// The search for S starts at 5, or in the middle of [0, XN] when XN is below 5.
TEST(Drivers, BinomialSearchForSWithFewTrials) {
    for (double xn : {0.5, 1.0, 4.0, 4.99}) {
        Result r = run("cdfbin", 2, {0.9, 0.1, 0, xn, 0.3, 0.7});
        ASSERT_EQ(r.status, 0) << xn;
        EXPECT_GT(r.args[2], 0) << xn;
        EXPECT_LT(r.args[2], xn) << xn;
        Result back = run("cdfbin", 1, r.args);
        EXPECT_LE(relative(back.args[1], 0.1), 1e-12) << xn << " S " << r.args[2];
    }
}

TEST(Drivers, NoncentralDriversIgnoreQ) {
    Result a = run("cdfchn", 2, {0.5, 0.9, 0, 3, 2});
    Result b = run("cdfchn", 2, {0.5, kNaN, 0, 3, 2});
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(a.args[2], b.args[2]);
    EXPECT_EQ(run("cdffnc", 2, {0.5, -7, 0, 3, 4, 2}).status, 0);
}

// SD = (X - MEAN)/z is returned only when it is a positive finite number: at or below 0 the
// answer lies below the range (status 1, bound 0); for z = 0 (the median) or an overflowing
// quotient no finite SD exists (status 2, bound infinity). SD is then left as it was.
TEST(Drivers, NormalScaleThatCannotExistIsReported) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        Args args;  // p, q, x, mean
        int status;
        double bound;
    };
    const Case cases[] = {
        {{0.28, 0.72, 4, 0}, 1, 0.0},             // z < 0 with X above the mean: SD = -6.86
        {{0.9, 0.1, 1, 1}, 1, 0.0},               // X = MEAN and z != 0: SD = 0
        {{0.5, 0.5, 2, 1}, 2, inf},               // the median away from the mean
        {{0.5, 0.5, 1, 1}, 2, inf},               // the median at the mean: every SD, none singled out
        {{0.9, 0.1, 1.7e308, -1.7e308}, 2, inf},  // the quotient is beyond the largest double
    };
    for (const Case &c : cases) {
        Args args = c.args;
        args.push_back(-7.0);
        Result r = run("cdfnor", 4, args);
        EXPECT_EQ(r.status, c.status) << c.args[0] << " " << c.args[2];
        EXPECT_EQ(r.bound, c.bound) << c.args[0] << " " << c.args[2];
        EXPECT_EQ(r.args[4], -7.0);
    }
    // A difference that overflows with a quotient that does not is still returned.
    Result big = run("cdfnor", 4, {0.975, 0.025, 1.7e308, -1.7e308, 0});
    EXPECT_EQ(big.status, 0);
    EXPECT_NEAR(big.args[4], 2 * (1.7e308 / 1.959963984540054), 1e295);
}

// A NaN among the arguments the option reads makes the computed values NaN, status 0.
TEST(Drivers, NanArgumentsGiveNanResults) {
    for (const auto &[name, d] : kDrivers) {
        for (int which = 1; which <= d.largest_which; ++which) {
            const size_t first = static_cast<size_t>(d.computes[static_cast<size_t>(which - 1)]);
            const size_t count = has_complement(name, which) ? 2 : 1;
            for (size_t nan_at = 0; nan_at < static_cast<size_t>(d.arguments); ++nan_at) {
                if (nan_at >= first && nan_at < first + count) continue;
                const bool unread = nan_at == 1 && which != 1 && (name == "cdfchn" || name == "cdffnc");
                if (unread) continue;
                Args args(static_cast<size_t>(d.arguments), 0.5);
                args[nan_at] = kNaN;
                Result r = run(name, which, args);
                EXPECT_EQ(r.status, 0) << name << " which " << which << " NaN at " << nan_at;
                EXPECT_EQ(r.bound, -999) << name;
                for (size_t k = first; k < first + count; ++k)
                    EXPECT_TRUE(std::isnan(r.args[k])) << name << " which " << which << " NaN at " << nan_at;
            }
        }
    }
}

// Searches and series end for any input: zeros, tiny and huge values, infinities.
TEST(Drivers, EveryCallEnds) {
    const Args values = {0.0, 1e-300, 0.5, 5.0, 1e300, kInf};
    const std::vector<std::pair<double, double>> pairs = {{0.0, 1.0}, {1e-300, 1.0}, {0.5, 0.5}, {1.0, 1e-300}};
    kelvo_test::returns_within(std::chrono::seconds(120), "drivers at extreme arguments", [&] {
        testing::internal::CaptureStdout();
        for (const auto &[name, d] : kDrivers) {
            const size_t rest = static_cast<size_t>(d.arguments) - 2;
            for (int which = 1; which <= d.largest_which; ++which) {
                for (const auto &[p, q] : pairs) {
                    std::vector<size_t> at(rest, 0);
                    for (;;) {
                        Args args = {p, q};
                        for (size_t i = 0; i < rest; ++i) args.push_back(values[at[i]]);
                        run(name, which, args);
                        size_t i = 0;
                        while (i < rest && ++at[i] == values.size()) at[i++] = 0;
                        if (i == rest) break;
                    }
                }
            }
        }
        testing::internal::GetCapturedStdout();
    });
}

}  // namespace
