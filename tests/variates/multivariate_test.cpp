// Multivariate normal, multinomial and permutation routines of the library.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "kelvo/kelvo.h"

namespace {

// Serves both as bad input and as a marker for entries that a routine must leave alone.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Covers unit strides (7 + 12 + 15 + 16 + 15 + 12 + 7 = 84), a length of zero, which gives 0, a
// negative stride and a stride of 2 on one side only.
TEST(Sdot, StridesAndEmptyVectors) {
    std::vector<double> x = {1, 2, 3, 4, 5, 6, 7}, y = {7, 6, 5, 4, 3, 2, 1};
    int n = 7, one = 1;
    EXPECT_EQ(sdot_(&n, x.data(), &one, y.data(), &one), 84);
    int zero = 0, minus = -1;
    EXPECT_EQ(sdot_(&zero, x.data(), &one, y.data(), &one), 0);
    // A negative stride starts from the far end: x3*y1 + x2*y2 + x1*y3.
    std::vector<double> a = {1, 2, 3}, b = {1, 10, 100};
    int three = 3;
    EXPECT_EQ(sdot_(&three, a.data(), &minus, b.data(), &one), 3 + 20 + 100);
    int two = 2;
    EXPECT_EQ(sdot_(&three, x.data(), &two, y.data(), &one), 1 * 7 + 3 * 6 + 5 * 5);
}

TEST(Spofa, FactorsTheUpperTriangleOnly) {
    // A = R^T R for a known upper triangular R; the lower triangle holds NaN and must stay so.
    const double R[3][3] = {{2, -1, 0.5}, {0, 3, 1}, {0, 0, 1.5}};
    // Column-major, as the routine expects: row i, column j is at i + 3j.
    std::array<double, 9> a{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double s = 0;
            // Entry (i, j) is the product of columns i and j of R. For i = j = 1 that is (-1)(-1)
            // + 3 * 3 = 10.
            for (int k = 0; k < 3; ++k) s += R[k][i] * R[k][j];
            a[i + 3 * j] = i <= j ? s : kNaN;
        }
    // Starts at -1, so the 0 checked below has to be written by the routine.
    int ld = 3, n = 3, info = -1;
    spofa_(a.data(), &ld, &n, &info);
    EXPECT_EQ(info, 0);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            if (i <= j)
                EXPECT_NEAR(a[i + 3 * j], R[i][j], 1e-15) << i << "," << j;
            else
                EXPECT_TRUE(std::isnan(a[i + 3 * j]));
        }
}

// info is the 1-based column whose pivot is not positive, and a NaN pivot counts as such. In the
// first case the factor's entry above the second pivot is 1, which leaves 1 - 1 * 1 = 0 there.
TEST(Spofa, ReportsTheFirstColumnThatIsNotPositiveDefinite) {
    struct Case {
        // Column-major, so in the last case index 2 is row 1, column 2, and its NaN reaches the
        // second pivot.
        std::vector<double> a;
        int n, info;
    };
    const Case cases[] = {
        {{1, 1, 1, 1}, 2, 2},   // singular: pivot 0 at column 2
        {{-1, 0, 0, 1}, 2, 1},  // negative first pivot
        {{1, 0, 0, 0, 1, 0, 0, 0, kNaN}, 3, 3},
        {{1, 0, kNaN, 1}, 2, 2},  // NaN off the diagonal
    };
    // Taken by value, because the routine works in place and wants non-const pointers.
    for (auto c : cases) {
        int ld = c.n, info = 0;
        spofa_(c.a.data(), &ld, &c.n, &info);
        EXPECT_EQ(info, c.info);
    }
}

class MultivariateNormal : public testing::Test {
protected:
    // Seeds again before each test, so none depends on the draws of another.
    void SetUp() override { ASSERT_EQ(set_state_mt_simple(2718), 1); }
};

// With p = 1 the parameters are p, the mean and the square root of the variance: 1, 3 and 2.
TEST_F(MultivariateNormal, OneDimensionIsMeanPlusScaledNormal) {
    double mean = 3, cov = 4, parm[3] = {};
    int p = 1, ierr = -1;
    setgmn_(&mean, &cov, &p, &p, parm, &ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(parm[0], 1);
    EXPECT_EQ(parm[1], 3);
    EXPECT_EQ(parm[2], 2);
    double x = 0, work = 0;
    genmn_(parm, &x, &work);
    // Going back to the seed replays the normal that genmn_ used. The exact match also shows that
    // setgmn_ took no draw before it.
    ASSERT_EQ(set_state_mt_simple(2718), 1);
    EXPECT_EQ(x, 2 * snorm_() + 3);
}

TEST_F(MultivariateNormal, ParameterVectorHoldsTheUpperFactorRowByRow) {
    std::vector<double> mean = {1, -2, 0.5};
    // Lower triangle deliberately different from the upper one: only the upper is read.
    std::vector<double> cov = {4, 99, -99, 2, 5, 77, 1, 3, 6};
    // Factored separately, as a reference for the factor that setgmn_ computes.
    std::vector<double> factor = cov;
    int ld = 3, p = 3, info = 0, ierr = -1;
    spofa_(factor.data(), &ld, &p, &info);
    ASSERT_EQ(info, 0);
    std::vector<double> parm(10);
    setgmn_(mean.data(), cov.data(), &ld, &p, parm.data(), &ierr);
    ASSERT_EQ(ierr, 0);
    // First p, then the three means, then the upper factor by rows. In column-major storage row 1
    // is at 0, 3, 6, row 2 at 4, 7 and row 3 at 8, ten entries in all.
    const std::vector<double> expected = {3,         1,         -2,        0.5,       factor[0],
                                          factor[3], factor[6], factor[4], factor[7], factor[8]};
    EXPECT_EQ(parm, expected);
}

TEST_F(MultivariateNormal, SampleMomentsMatch) {
    std::vector<double> mean = {1, -2, 0.5};
    const std::vector<double> sigma = {4, 2, 1, 2, 5, 3, 1, 3, 6};
    std::vector<double> cov = sigma;
    int p = 3, ierr = 0;
    std::vector<double> parm(10), x(3), work(3);
    setgmn_(mean.data(), cov.data(), &p, &p, parm.data(), &ierr);
    ASSERT_EQ(ierr, 0);
    const int draws = 40000;
    std::array<double, 3> sum{};
    std::array<double, 9> cross{};
    for (int d = 0; d < draws; ++d) {
        genmn_(parm.data(), x.data(), work.data());
        for (int i = 0; i < 3; ++i) {
            sum[i] += x[i];
            // Deviations are taken from the true mean, not the sample mean, so dividing by the
            // number of draws needs no correction.
            for (int j = 0; j < 3; ++j) cross[i + 3 * j] += (x[i] - mean[i]) * (x[j] - mean[j]);
        }
    }
    for (int i = 0; i < 3; ++i) {
        // Standard error of the mean is sqrt(sigma_ii / draws) < 0.013: allow 5 of them.
        EXPECT_NEAR(sum[i] / draws, mean[i], 0.065) << i;
        // The largest standard error is that of the variance 6, sqrt(2 * 36 / 40000) or about
        // 0.042, so 0.25 allows more than five of them.
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(cross[i + 3 * j] / draws, sigma[i + 3 * j], 0.25) << i << j;
    }
}

TEST_F(MultivariateNormal, NotPositiveDefiniteIsReportedOnce) {
    // parm is six entries of -7, a mark that shows which ones the failing call wrote.
    std::vector<double> mean = {0, 0}, cov = {1, 1, 1, 1}, parm(6, -7);
    int p = 2, ierr = 0;
    std::array<double, 625> before{}, after{};
    get_state_mt(before.data());
    testing::internal::CaptureStdout();
    setgmn_(mean.data(), cov.data(), &p, &p, parm.data(), &ierr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Rand: COV not positive definite\n");
    EXPECT_EQ(ierr, 1);
    EXPECT_EQ(parm[0], 2);
    EXPECT_EQ(parm[3], -7);  // nothing past the mean is written
    // The same state before and after means that the failed set-up drew nothing.
    get_state_mt(after.data());
    EXPECT_EQ(before, after);
}

TEST(Multinomial, EdgeCases) {
    ASSERT_EQ(set_state_mt_simple(1), 1);
    struct Case {
        int N;
        std::vector<double> P;
        std::vector<int> expected;  // empty: only the sum is known
    };
    // P leaves out the last category, which takes what remains: with {0, 0} all 25 trials land in
    // the third. In the final case the listed values already add up to 1.
    const Case cases[] = {
        {0, {0.2, 0.3}, {0, 0, 0}}, {17, {1.0, 0.0, 0.0}, {17, 0, 0, 0}}, {25, {0.0, 0.0}, {0, 0, 25}},
        {40, {0.35}, {}},           {1000, {0.1, 0.2, 0.3, 0.4}, {}},
    };
    for (auto c : cases) {
        int ncat = static_cast<int>(c.P.size()) + 1;
        // Filled with -1, so a count that is never written fails the check for negative values.
        std::vector<int> ix(static_cast<size_t>(ncat), -1);
        genmul_(&c.N, c.P.data(), &ncat, ix.data());
        EXPECT_EQ(std::accumulate(ix.begin(), ix.end(), 0), c.N);
        for (int v : ix) EXPECT_GE(v, 0);
        if (!c.expected.empty()) {
            EXPECT_EQ(ix, c.expected);
        }
    }
}

// Pools the counts of 20000 vectors of 20 trials, 400000 trials in all. The fixed total leaves 3
// degrees of freedom for 4 categories.
TEST(Multinomial, CategoryFrequenciesFollowP) {
    ASSERT_EQ(set_state_mt_simple(99), 1);
    std::vector<double> P = {0.1, 0.25, 0.3};  // the last category gets 0.35
    const std::vector<double> expected = {0.1, 0.25, 0.3, 0.35};
    int N = 20, ncat = 4;
    std::array<double, 4> counts{};
    std::vector<int> ix(4);
    const int draws = 20000;
    for (int d = 0; d < draws; ++d) {
        genmul_(&N, P.data(), &ncat, ix.data());
        for (int i = 0; i < 4; ++i) counts[i] += ix[i];
    }
    double chi2 = 0;
    for (int i = 0; i < 4; ++i) {
        // For the first category 0.1 * 20 * 20000 = 40000.
        double e = expected[i] * N * draws;
        chi2 += (counts[i] - e) * (counts[i] - e) / e;
    }
    EXPECT_LT(chi2, 16.3);  // the 0.999 quantile of chi-square with 3 degrees of freedom
}

TEST(Permutation, EveryOrderOfThreeIsAboutEquallyLikely) {
    ASSERT_EQ(set_state_mt_simple(5), 1);
    std::map<std::vector<double>, int> seen;
    const int draws = 60000;
    int n = 3;
    for (int d = 0; d < draws; ++d) {
        // Set up anew for each draw, since the routine permutes in place and the result is counted
        // by its order.
        std::vector<double> a = {1, 2, 3};
        genprm_(a.data(), &n);
        ++seen[a];
    }
    // The sum below runs only over orders that occurred, so a missing one would add nothing to it
    // and has to be caught here. Each is expected 60000 / 6 = 10000 times.
    ASSERT_EQ(seen.size(), 6u);
    double chi2 = 0;
    for (const auto &[order, count] : seen) chi2 += (count - draws / 6.0) * (count - draws / 6.0) / (draws / 6.0);
    EXPECT_LT(chi2, 20.5);  // the 0.999 quantile with 5 degrees of freedom
}

// A single element has only one order, so the routine must leave both the element and the state of
// mt as they were.
TEST(Permutation, OneElementTakesNoDraw) {
    ASSERT_EQ(set_state_mt_simple(5), 1);
    std::array<double, 625> before{}, after{};
    get_state_mt(before.data());
    double a[1] = {42};
    int n = 1;
    genprm_(a, &n);
    EXPECT_EQ(a[0], 42);
    get_state_mt(after.data());
    EXPECT_EQ(before, after);
}

}  // namespace
