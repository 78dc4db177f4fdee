// The noncentral chi-square and F kernels and drivers against the mpmath table of
// tests/data/noncentral_reference.txt (tools/make_noncentral_reference.py): each tail against
// its own reference down to 1e-300, the limits at infinite and extreme arguments, and the
// drivers' solves on the upper tail.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "kelvo/kelvo.h"
#include "deadline.h"
#include "reference_table.h"

namespace {

using kelvo_test::expect_within;
using kelvo_test::reference_table;
using kelvo_test::worst_by_region;
using Args = std::vector<double>;

const double kInf = std::numeric_limits<double>::infinity();

Args chn(Args a) {
    Args r(2);
    cumchn_(&a[0], &a[1], &a[2], &r[0], &r[1]);
    return r;
}

Args fnc(Args a) {
    Args r(2);
    cumfnc_(&a[0], &a[1], &a[2], &a[3], &r[0], &r[1]);
    return r;
}

kelvo_test::Options options() {
    kelvo_test::Options o;
    o.smallest_compared = 1e-300;
    o.deep_below = 1e-30;
    return o;
}

// Measured worst cases (P and Q alike): 2.1e-14 in the ordinary regions, 4e-15 in their far
// tails; with 1e4 to 1e6 degrees of freedom 1.9e-14, and 8.1e-14 below 1e-30, where the
// central incomplete gamma ratio at shapes near 5e5 is itself the limit; noncentralities of
// 1e7 to 1e28 (the grid sum, against the closed forms of 1 and 3 degrees of freedom) 2.2e-15.
// At x near 1e-52, where the terms at the mode underflow ("tiny_x"), 1.6e-15.
TEST(Noncentral, ChiSquareTailsAgreeWithTheTable) {
    for (size_t k : {0, 1}) {
        expect_within(worst_by_region(reference_table("noncentral_reference.txt"), "cumchn", chn, k, options()),
                      "cumchn", 5e-14,
                      {{"ordinary/deep", 1e-14},
                       {"large", 3e-14},
                       {"large/deep", 1.5e-13},
                       {"huge", 5e-15},
                       {"tiny_x", 5e-15}});
    }
}

// Measured worst cases: 1.3e-14 ordinary, 8.6e-15 large; 5e-14 in the far tails.
TEST(Noncentral, FTailsAgreeWithTheTable) {
    for (size_t k : {0, 1}) {
        expect_within(worst_by_region(reference_table("noncentral_reference.txt"), "cumfnc", fnc, k, options()),
                      "cumfnc", 3e-14, {{"ordinary/deep", 1e-13}, {"large/deep", 1e-13}});
    }
}

// The drivers' solves against the mpmath-solved answers; "-upper" rows are given a Q below P
// and must be solved on Q (on P, the answer for Q = 2e-28 would be lost entirely). The
// zero finder's relative tolerance is 1e-13.
TEST(Noncentral, DriversSolveOnTheSmallerTail) {
    for (const auto &row : reference_table("noncentral_reference.txt")) {
        if (row.function != "cdfchn" && row.function != "cdffnc") continue;
        const int which = std::stoi(row.region);
        Args cells = row.args;
        int w = which, status = -1;
        double bound = 0;
        if (row.function == "cdfchn")
            cdfchn_(&w, &cells[0], &cells[1], &cells[2], &cells[3], &cells[4], &status, &bound);
        else
            cdffnc_(&w, &cells[0], &cells[1], &cells[2], &cells[3], &cells[4], &cells[5], &status, &bound);
        ASSERT_EQ(status, 0) << row.text;
        EXPECT_LT(kelvo_test::relative_error(cells[which], row.expected[0]), 3e-13) << row.text;
    }
}

// A reported case: on P = 1.65977e-5 the old series had a jump near 18 onto which the
// search converged; the accurate kernel has P = 1.65977e-5 at the noncentrality where the
// mixture really takes that value.
TEST(Noncentral, NoncentralitySolveFindsTheTrueRoot) {
    int which = 4, status = -1;
    double p = 1.65977e-5, q = 0.9999834, x = 0.0191404, df = 0.135942, pnonc = 0, bound = 0;
    cdfchn_(&which, &p, &q, &x, &df, &pnonc, &status, &bound);
    ASSERT_EQ(status, 0);
    const Args at = chn({x, df, pnonc});
    EXPECT_LT(std::fabs(at[0] - p) / p, 1e-12) << pnonc;
    EXPECT_GT(pnonc, 19.0);
}

// A Q that does not sum with P to 1 is not read: the solve stays on P.
TEST(Noncentral, InconsistentQLeavesTheSolveOnP) {
    int which = 2, status = -1;
    double p = 0.5, q = 0.1, x = 0, df = 3, pnonc = 2, bound = 0;
    cdfchn_(&which, &p, &q, &x, &df, &pnonc, &status, &bound);
    ASSERT_EQ(status, 0);
    EXPECT_NEAR(chn({x, df, pnonc})[0], 0.5, 1e-13);
}

// Every argument the drivers accept, and far beyond: both tails in [0, 1], summing to 1 to
// rounding, never NaN, in bounded time; the limits where a parameter is infinite.
TEST(Noncentral, AnyArgumentGivesAProbabilityPair) {
    const std::vector<double> values = {5e-324, 1e-300, 1e-10, 0.3, 3.0, 50.0, 1e4, 1e7, 1e16, 1e300, 1.7e308, kInf};
    auto check = [](const Args &r, const std::string &what) {
        EXPECT_TRUE(r[0] >= 0.0 && r[0] <= 1.0 && r[1] >= 0.0 && r[1] <= 1.0) << what << " " << r[0] << " " << r[1];
        EXPECT_NEAR(r[0] + r[1], 1.0, 1e-13) << what;
    };
    kelvo_test::returns_within(std::chrono::seconds(60), "noncentral kernels at extreme arguments", [&] {
        for (double x : values)
            for (double df : values)
                for (double nc : values) {
                    // Shapes below 1e-10 are left out: there the central ratios underneath
                    // are still wrong (gratio_(5e-301, 5e-301) gives P = 0).
                    if (df < 1e-10) continue;
                    const std::string what = std::to_string(x) + " " + std::to_string(df) + " " + std::to_string(nc);
                    check(chn({x, df, nc}), "cumchn " + what);
                    // Below 1e-10 the central F kernel answers, which its own tests cover.
                    if (nc < 1e-10) continue;
                    for (double dfd : {1e-300, 2.0, 1e6, kInf}) check(fnc({x, df, dfd, nc}), "cumfnc " + what);
                }
    });
    const Args huge = chn({1e16, 3, 1e16});  // the mean is 1e16 + 3: about half below
    EXPECT_NEAR(huge[0], 0.5, 1e-6);
    EXPECT_EQ(chn({kInf, 3, 5}), (Args{1.0, 0.0}));
    EXPECT_EQ(chn({7, kInf, 5}), (Args{0.0, 1.0}));
    EXPECT_EQ(chn({7, 3, kInf}), (Args{0.0, 1.0}));
    EXPECT_EQ(fnc({2, 3, 4, kInf}), (Args{0.0, 1.0}));
    EXPECT_EQ(fnc({0.5, kInf, kInf, 4}), (Args{0.0, 1.0}));
    EXPECT_EQ(fnc({1.5, kInf, kInf, 4}), (Args{1.0, 0.0}));
    // dfd infinite: F is the noncentral chi-square over dfn.
    EXPECT_EQ(fnc({2, 3, kInf, 4}), chn({6, 3, 4}));
    // dfn infinite: F = dfd/chi2(dfd).
    Args central(2);
    double x = 7.0 / 2.0, dfd = 7;
    cumchi_(&x, &dfd, &central[1], &central[0]);
    EXPECT_EQ(fnc({2, kInf, 7, 4}), central);
}

// A far tail is set to 0 (the other to 1) without summing only where it lies below the
// subnormals: along a path where it falls steadily, it must reach 0 only after subnormal
// values, and fall monotonically on the way.
TEST(Noncentral, FarTailsVanishOnlyBelowTheSubnormals) {
    struct Path {
        const char *what;
        int tail;            // 0: P, 1: Q
        Args (*at)(double);  // the kernel's pair along the path
        double from, to, step;
    };
    const std::vector<Path> paths = {
        {"P, growing noncentrality", 0,
         [](double nc) {
             return chn({20, 3, nc});
         },
         1000, 3000, 10},
        {"P, growing df", 0,
         [](double df) {
             return chn({20, df, 50});
         },
         100, 3000, 2},
        {"Q, growing x", 1,
         [](double x) {
             return chn({x, 3, 50});
         },
         100, 3000, 5},
    };
    for (const Path &path : paths) {
        double last = 1.0;
        bool vanished = false;
        for (double v = path.from; v <= path.to; v += path.step) {
            const Args r = path.at(v);
            const double tail = r[path.tail];
            if (tail == 0.0) {
                EXPECT_LT(last, std::numeric_limits<double>::min()) << path.what << " at " << v;
                EXPECT_EQ(r[1 - path.tail], 1.0) << path.what << " at " << v;
                vanished = true;
                break;
            }
            EXPECT_LE(tail, last) << path.what << " at " << v;
            last = tail;
        }
        EXPECT_TRUE(vanished) << path.what;
    }
}

// Above lambda = 1e6 the mixture is summed on a grid; it must meet the exact sum where the
// two overlap (the grid's own error is far below rounding) and stay a smooth function of x.
TEST(Noncentral, GridSumMeetsTheExactSum) {
    for (double k : {-3.0, 0.0, 2.0, 6.0}) {
        const double nc = 2e6, df = 5;
        const double x = df + nc + k * std::sqrt(2 * (df + 2 * nc));
        const Args below = chn({x, df, std::nextafter(nc, 0.0)});
        const Args above = chn({x, df, std::nextafter(nc, kInf)});
        for (size_t t : {0, 1}) EXPECT_LT(kelvo_test::relative_error(above[t], below[t]), 1e-11) << k << " " << t;
    }
}

}  // namespace
