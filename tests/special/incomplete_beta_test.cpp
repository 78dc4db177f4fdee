// The incomplete beta ratio against high-precision truth
// (tests/data/incomplete_beta_reference.txt, from tools/make_incomplete_beta_reference.py,
// and at large shapes tests/data/large_beta_reference.txt, from
// tools/make_large_beta_reference.py), method by method, with its error codes, trivial cases, symmetry, closed forms,
// and NaN and infinite arguments.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "beta_ratio_exact.h"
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

struct Result {
    double w;
    double w1;
    int ierr;
};

Result ratio(double a, double b, double x, double y) {
    Result r{-1.0, -1.0, -1};
    bratio_(&a, &b, &x, &y, &r.w, &r.w1, &r.ierr);
    return r;
}

Result ratio(double a, double b, double x) { return ratio(a, b, x, 1.0 - x); }

Args evaluate(const Args &a) {
    const Result r = ratio(a[0], a[1], a[2], a[3]);
    EXPECT_EQ(r.ierr, 0);
    return {r.w, r.w1};
}

// Both tails where the reference value is above 1e-300; below 1e-30 reported apart.
const kelvo_test::Options tails{{}, 1e-300, 1e-30};

// Target 1e-14 for I_x and its complement in every method, far tails included: the worst
// measured is 6.8e-15 (AP). The prefactor exponents of some hundreds, and the
// cancelling lambda = a - (a + b) x, are carried in double-double.
TEST(IncompleteBetaReference, EveryMethodWithinItsBound) {
    for (size_t k : {0, 1}) {
        expect_within(worst_by_region(reference_table("incomplete_beta_reference.txt"), "bratio", evaluate, k, tails),
                      k == 0 ? "bratio w" : "bratio w1", 1e-14);
    }
}

// Shapes 1e3 to 5e6 over the bulk, both tails and down to 1e-300 (bulk, tail, edge), and at
// the x, y that the F and t kernels form (F-x, t-x). Worst measured: 7.9e-15 (t-x). The
// bound of t-x/deep, 2.8e-14 measured, is grat1_'s at b = 1/2 (method GR with a of 5e4 to
// 1e6): Q(1/2, z) = erfc(sqrt z) carries the rounding of sqrt z into exp(-z) for z of some
// hundreds.
TEST(IncompleteBetaReference, LargeShapes) {
    const auto &large = reference_table("large_beta_reference.txt");
    for (size_t k : {0, 1}) {
        expect_within(worst_by_region(large, "bratio", evaluate, k, tails), k == 0 ? "bratio w" : "bratio w1", 1e-14,
                      {{"t-x/deep", 4e-14}});
    }
}

TEST(IncompleteBetaReference, AsymptoticMethodIsCoveredWithUnequalShapes) {
    // The h and r1 of basym_ matter only for a != b; the table must exercise that.
    int unequal = 0;
    for (const auto &row : reference_table("incomplete_beta_reference.txt"))
        if (row.region == "BA" && std::fabs(row.args[0] - row.args[1]) > 0.05 * row.args[0]) ++unequal;
    EXPECT_GE(unequal, 20);
    const Result r = ratio(400.0, 600.0, 0.4);
    EXPECT_NEAR(r.w, 0.50171703299374606932, 1e-14);  // from tools/beta_truth.py at 50 digits
}

TEST(IncompleteBeta, ErrorCodesLeaveZeroPair) {
    const struct {
        double a, b, x, y;
        int ierr;
    } cases[] = {
        {-1.0, 2.0, 0.3, 0.7, 1}, {2.0, -1.0, 0.3, 0.7, 1}, {nan, 2.0, 0.3, 0.7, 1}, {0.0, 0.0, 0.3, 0.7, 2},
        {2.0, 3.0, -0.1, 0.7, 3}, {2.0, 3.0, 1.1, 0.7, 3},  {2.0, 3.0, nan, 0.7, 3}, {2.0, 3.0, 0.3, -0.1, 4},
        {2.0, 3.0, 0.3, 1.5, 4},  {2.0, 3.0, 0.3, nan, 4},  {2.0, 3.0, 0.3, 0.6, 5}, {0.0, 3.0, 0.0, 1.0, 6},
        {2.0, 0.0, 1.0, 0.0, 7},
    };
    for (auto c : cases) {
        const Result r = ratio(c.a, c.b, c.x, c.y);
        EXPECT_EQ(r.ierr, c.ierr) << c.a << " " << c.b << " " << c.x << " " << c.y;
        EXPECT_EQ(r.w, 0.0);
        EXPECT_EQ(r.w1, 0.0);
    }
}

TEST(IncompleteBeta, TrivialCases) {
    const struct {
        double a, b, x, w;
    } cases[] = {{0.0, 2.0, 0.3, 1.0},     {2.0, 0.0, 0.3, 0.0}, {2.0, 3.0, 0.0, 0.0}, {2.0, 3.0, 1.0, 1.0},
                 {1e-20, 1e-20, 0.3, 0.5}, {inf, 2.0, 0.3, 0.0}, {2.0, inf, 0.3, 1.0}};
    for (auto c : cases) {
        const Result r = ratio(c.a, c.b, c.x);
        EXPECT_EQ(r.ierr, 0);
        EXPECT_EQ(r.w, c.w) << c.a << " " << c.b << " " << c.x;
        EXPECT_EQ(r.w1, 1.0 - c.w) << c.a << " " << c.b << " " << c.x;
    }
    const Result both = ratio(inf, inf, 0.3);
    EXPECT_TRUE(std::isnan(both.w) && std::isnan(both.w1));
    EXPECT_EQ(both.ierr, 8);
}

TEST(IncompleteBeta, SymmetryOverTheTables) {
    // Large shapes too: lambda is formed from x or from y by which is the smaller, and must
    // give the same ratios either way round.
    auto rows = reference_table("incomplete_beta_reference.txt");
    const auto &large = reference_table("large_beta_reference.txt");
    for (const auto &row : large)
        if (row.function == "bratio") rows.push_back(row);
    for (const auto &row : rows) {
        const Result r = ratio(row.args[0], row.args[1], row.args[2], row.args[3]);
        const Result s = ratio(row.args[1], row.args[0], row.args[3], row.args[2]);
        EXPECT_NEAR(s.w1, r.w, 1e-15 * std::fabs(r.w) + 1e-300) << row.text;
        EXPECT_NEAR(s.w, r.w1, 1e-15 * std::fabs(r.w1) + 1e-300) << row.text;
    }
}

// The double-double entry at x + x_lo: at these shapes a shift of a quarter ulp in x moves
// the smaller ratio by 1e-14 to 1e-12 of itself, and the move must be x_lo times the density
// x^(a-1) y^(b-1)/B(a, b) = brcomp_/(x y) (to first order; the next is below 1e-12 of it).
// The cases run through the methods the large shapes amplify (GR, BQ, UP with GR, CF and
// BA); dropping the low part in any of them leaves a move of 0, or of the wrong size.
TEST(IncompleteBeta, DoubleDoubleVariableMovesByTheDensity) {
    struct Case {
        double a, b, x;
    };
    const Case cases[] = {
        {1e5, 0.5, 1.0 - 6.5e-3}, {2e5, 0.5, 1.0 - 3.4e-3}, {1e4, 0.5, 0.95},   {1500.0, 0.5, 0.65},
        {0.5, 1500.0, 0.35},      {1e5, 30.0, 0.996},       {1e5, 20.0, 0.996}, {5e5, 3e5, 0.605},
        {3e5, 5e5, 0.395},        {5e5, 5e5, 0.504},        {3e3, 5e3, 0.425},
    };
    for (const Case &c : cases) {
        // x on a grid of 2^-24, so that 1 - x is exact; the smaller of x and y gets the low
        // part, the other its negative.
        double x = std::round(c.x * 0x1p24) / 0x1p24;
        double y = 1.0 - x;
        const double small = std::min(x, y);
        const double lo = 0.25 * (std::nextafter(small, 1.0) - small);
        const double x_lo = x <= y ? lo : -lo;
        double w0, w10, w, w1;
        int ierr0 = -1, ierr = -1;
        kelvo::special::beta_ratio_exact(c.a, c.b, {x, 0.0}, {y, 0.0}, &w0, &w10, &ierr0);
        kelvo::special::beta_ratio_exact(c.a, c.b, {x, x_lo}, {y, -x_lo}, &w, &w1, &ierr);
        ASSERT_EQ(ierr0, 0);
        ASSERT_EQ(ierr, 0);
        double a = c.a, b = c.b;
        const double expected = x_lo * brcomp_(&a, &b, &x, &y) / (x * y);
        // The directly computed (smaller) member of the pair.
        const double move = w0 <= w10 ? w - w0 : w10 - w1;
        const double smaller = std::min(w0, w10);
        // Each case is chosen so the move is at least 1e-14 of the ratio (some 50 times the
        // scatter of the difference of the two evaluations, measured at most 4e-16 of the
        // ratio), and it is then within 2% (worst measured 1.6%).
        ASSERT_GT(std::fabs(expected), 1e-14 * smaller) << c.a << " " << c.b << " " << x;
        EXPECT_NEAR(move, expected, 0.02 * std::fabs(expected)) << c.a << " " << c.b << " " << x << ": " << smaller;
    }
}

TEST(IncompleteBeta, ClosedForms) {
    for (double x : {1e-10, 0.01, 0.3, 0.5, 0.77, 0.999}) {
        EXPECT_NEAR(ratio(1.0, 1.0, x).w, x, 1e-15 * x) << x;
        for (double s : {0.3, 2.5, 17.0, 300.0}) {
            const double xa = std::pow(x, s);
            EXPECT_NEAR(ratio(s, 1.0, x).w, xa, 1e-13 * xa + 1e-300) << s << " " << x;
            const double yb = std::pow(1.0 - x, s);
            EXPECT_NEAR(ratio(1.0, s, x).w1, yb, 1e-13 * yb + 1e-300) << s << " " << x;
        }
    }
}

TEST(IncompleteBeta, CapsAndNonFiniteArgumentsReturn) {
    kelvo_test::returns_within(std::chrono::seconds(30), "incomplete beta with NaN and infinities", [] {
        // Tolerances that are never met: the continued fraction and the series stop at their caps.
        double a = 50, b = 60, x = 0.4, y = 0.6, lambda = (a + b) * y - b, negative = -1.0, zero = 0.0;
        EXPECT_TRUE(std::isnan(bfrac_(&a, &b, &x, &y, &lambda, &negative)));
        double sa = 0.5, sb = 0.5, sx = 1.0;
        EXPECT_TRUE(std::isnan(bpser_(&sa, &sb, &sx, &zero)));
        // At b = 1 every term after the leading factor is 0, which a negative tolerance still
        // does not accept; nor is it 0 at an infinite x.
        double ia = 3.0, ib = 1.0, ix = 0.3, eps = 1e-15;
        EXPECT_TRUE(std::isnan(bpser_(&ia, &ib, &ix, &negative)));
        ix = inf;
        EXPECT_TRUE(std::isnan(bpser_(&ia, &ib, &ix, &eps)));
        // bup_ needs a positive count.
        for (int n : {0, -5, std::numeric_limits<int>::min()}) {
            double eps = 1e-15;
            EXPECT_TRUE(std::isnan(bup_(&a, &b, &x, &y, &n, &eps))) << n;
        }

        const double values[] = {nan, inf, -inf, 0.0, 1e-20, 0.5, 1.0, 20.0, 500.0, 1e6, 1e300};
        for (double av : values) {
            for (double bv : values) {
                for (double xv : {nan, 0.0, 0.3, 0.5, 0.9, 1.0, inf}) {
                    const Result r = ratio(av, bv, xv);
                    if (r.ierr == 0 && !(std::isinf(av) && std::isinf(bv))) {
                        EXPECT_TRUE(r.w >= 0.0 && r.w <= 1.0 && r.w1 >= 0.0 && r.w1 <= 1.0)
                            << av << " " << bv << " " << xv << ": " << r.w << " " << r.w1;
                    }
                    double yv = 1.0 - xv, eps = 1e-15, lam = 1.0, w = 0.25;
                    int n = 20, ierr = 0;
                    const bool any = std::isnan(av) || std::isnan(bv) || std::isnan(xv);
                    const double series[] = {bpser_(&av, &bv, &xv, &eps), apser_(&av, &bv, &xv, &eps),
                                             fpser_(&av, &bv, &xv, &eps), bup_(&av, &bv, &xv, &yv, &n, &eps),
                                             bfrac_(&av, &bv, &xv, &yv, &lam, &eps)};
                    if (any) {
                        for (double s : series) EXPECT_TRUE(std::isnan(s)) << av << " " << bv << " " << xv;
                    }
                    const double asymptotic = basym_(&av, &bv, &lam, &eps);
                    if (std::isnan(av) || std::isnan(bv)) {
                        EXPECT_TRUE(std::isnan(asymptotic));
                    }
                    bgrat_(&av, &bv, &xv, &yv, &w, &eps, &ierr);
                    if (any) {
                        EXPECT_EQ(ierr, 1);
                        EXPECT_EQ(w, 0.25);
                    }
                }
            }
        }
    });
}

}  // namespace
