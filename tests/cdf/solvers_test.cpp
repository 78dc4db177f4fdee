// The bracketing search and the zero finder, driven through their calling protocol with
// functions whose answers are known, and by hand where a case needs chosen values.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "kelvo/kelvo.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Outcome {
    int status = 0;
    double x = 0;
    int below_range = -7, f_above = -7;
    int evaluations = 0;
    double x_low = 0, x_high = 0;
};

// Runs a search of F(x) - target over [small, big] from `start`, with the tolerances the
// distribution functions use.
Outcome search(const std::function<double(double)> &f, double start, double small, double big) {
    double abs_step = 0.5, rel_step = 0.5, factor = 5, abs_tol = 1e-50, rel_tol = 1e-13;
    dstinv_(&small, &big, &abs_step, &rel_step, &factor, &abs_tol, &rel_tol);
    Outcome o;
    o.x = start;
    double fval = 0;
    dinvr_(&o.status, &o.x, &fval, &o.below_range, &o.f_above);
    while (o.status == 1 && o.evaluations < 100000) {
        ++o.evaluations;
        fval = f(o.x);
        dinvr_(&o.status, &o.x, &fval, &o.below_range, &o.f_above);
    }
    return o;
}

Outcome zero(const std::function<double(double)> &f, double low, double high, double abs_tol = 1e-50,
             double rel_tol = 1e-13) {
    dstzr_(&low, &high, &abs_tol, &rel_tol);
    Outcome o;
    double fval = 0;
    dzror_(&o.status, &o.x, &fval, &o.x_low, &o.x_high, &o.below_range, &o.f_above);
    while (o.status == 1 && o.evaluations < 200000) {
        ++o.evaluations;
        fval = f(o.x);
        dzror_(&o.status, &o.x, &fval, &o.x_low, &o.x_high, &o.below_range, &o.f_above);
    }
    return o;
}

TEST(Search, FindsKnownAnswersFromEitherSide) {
    struct Case {
        std::function<double(double)> f;
        double start, small, big, answer;
    };
    const Case cases[] = {
        {[](double x) { return x * x * x - 2; }, 0.5, 0, 100, std::cbrt(2.0)},
        {[](double x) { return x * x * x - 2; }, 90, 0, 100, std::cbrt(2.0)},
        {[](double x) { return std::exp(-x) - 0.25; }, 5, 0, 1e300, std::log(4.0)},  // decreasing
        {[](double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)) - 0.975; }, 0, -1e3, 1e3, 1.959963984540054},
        {[](double x) { return x - (1e300 - 1e287); }, 5, 0, 1e300, 1e300 - 1e287},  // just inside big
    };
    for (const auto &c : cases) {
        Outcome o = search(c.f, c.start, c.small, c.big);
        EXPECT_EQ(o.status, 0);
        EXPECT_NEAR(o.x, c.answer, 1e-12 * std::fabs(c.answer)) << c.start;
        // Walking from 5 to near 1e300 takes about log(1e300 / 2.5) / log(5) = 428 steps.
        EXPECT_LT(o.evaluations, 600);
    }
}

TEST(Search, StartOutsideTheRangeIsRefusedWithoutEvaluating) {
    for (double start : {-1.0, 11.0, kNaN}) {
        testing::internal::CaptureStdout();
        Outcome o = search([](double x) { return x - 3; }, start, 0, 10);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), " SMALL, X, BIG not monotone in INVR\n");
        EXPECT_EQ(o.status, -100);
        EXPECT_EQ(o.evaluations, 0);
    }
    for (double start : {0.0, 10.0}) EXPECT_EQ(search([](double x) { return x - 3; }, start, 0, 10).status, 0);
}

TEST(Search, ExactAnswerAtTheStartTakesThreeEvaluations) {
    Outcome o = search([](double x) { return x - 4; }, 4, 0, 10);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.x, 4);
    EXPECT_EQ(o.evaluations, 3);
}

TEST(Search, AnswersOutsideTheRange) {
    struct Case {
        std::function<double(double)> f;
        int below_range, f_above;
        double x;
    };
    const Case cases[] = {
        {[](double x) { return x + 1; }, 1, 1, 10},   // increasing, positive at both ends
        {[](double x) { return x - 20; }, 0, 0, 10},  // increasing, negative at both ends
        {[](double x) { return -x - 1; }, 1, 0, 10},  // decreasing, negative at both ends
        {[](double x) { return 20 - x; }, 0, 1, 10},  // decreasing, positive at both ends
        {[](double) { return 2.0; }, 0, 1, 10},       // constant: treated as decreasing
        {[](double) { return -2.0; }, 1, 0, 10},
    };
    for (const auto &c : cases) {
        Outcome o = search(c.f, 5, 0, 10);
        EXPECT_EQ(o.status, -1);
        EXPECT_EQ(o.below_range, c.below_range);
        EXPECT_EQ(o.f_above, c.f_above);
        EXPECT_EQ(o.x, c.x);
        EXPECT_EQ(o.evaluations, 2);
    }
}

// Drives the search by hand: the values at small and big show a sign change, but the walk
// then meets the other sign all the way to the limit.
TEST(Search, WalkReachingALimitWithoutASignChange) {
    for (bool upward : {true, false}) {
        double small = 0, big = 10, abs_step = 0.5, rel_step = 0.5, factor = 5, abs_tol = 1e-50, rel_tol = 1e-13;
        dstinv_(&small, &big, &abs_step, &rel_step, &factor, &abs_tol, &rel_tol);
        int status = 0, below = -7, above = -7;
        double x = 5, fval = 0;
        dinvr_(&status, &x, &fval, &below, &above);
        ASSERT_EQ(x, 0);
        fval = -1;  // at small
        dinvr_(&status, &x, &fval, &below, &above);
        ASSERT_EQ(x, 10);
        fval = 1;  // at big: increasing
        dinvr_(&status, &x, &fval, &below, &above);
        ASSERT_EQ(x, 5);
        const double sign = upward ? -1 : 1;  // the answer lies above (below) the start
        int steps = 0;
        do {
            fval = sign;
            dinvr_(&status, &x, &fval, &below, &above);
            ++steps;
        } while (status == 1 && steps < 100);
        EXPECT_EQ(status, -1);
        EXPECT_EQ(below, upward ? 0 : 1);
        EXPECT_EQ(above, upward ? 0 : 1);
        EXPECT_EQ(x, upward ? 10 : 0);
        EXPECT_EQ(steps, 3);  // the start, then steps of 2.5 and 12.5, clamped at the limit
    }
}

TEST(ZeroFinder, SameSignAtBothEndsAfterTwoEvaluations) {
    // below_range tells whether the values grow away from zero toward the upper end.
    struct Case {
        std::function<double(double)> f;
        int below_range, f_above;
    };
    const Case cases[] = {
        {[](double x) { return x + 1; }, 1, 1},
        {[](double x) { return 2 - x; }, 0, 1},
        {[](double x) { return -1 - x; }, 1, 0},
        {[](double x) { return x - 2; }, 0, 0},
    };
    for (const auto &c : cases) {
        Outcome o = zero(c.f, 0, 1);
        EXPECT_EQ(o.status, -1);
        EXPECT_EQ(o.evaluations, 2);
        EXPECT_EQ(o.below_range, c.below_range);
        EXPECT_EQ(o.f_above, c.f_above);
    }
}

TEST(ZeroFinder, AnEndValueOfZeroIsASignChange) {
    Outcome o = zero([](double x) { return x - 1; }, 0, 1);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.x_low, 1);
}

TEST(ZeroFinder, StopsAtTheTolerance) {
    for (double root : {0.3, 1e-7, 123456.789, -2.5}) {
        Outcome o = zero([root](double x) { return std::tanh(x - root); }, root - 3.1, root + 7.7);
        EXPECT_EQ(o.status, 0) << root;
        double tol = 0.5 * std::fmax(1e-50, 1e-13 * std::fabs(o.x_low));
        EXPECT_LE(std::fabs(o.x_high - o.x_low) * 0.5, tol * (1 + 1e-12)) << root;
        EXPECT_NEAR(o.x_low, root, 2 * tol + 1e-300) << root;
        EXPECT_LT(o.evaluations, 100);
    }
}

// Values so small that their product underflows to 0 still show their sign change.
TEST(ZeroFinder, TinyValuesKeepTheirSigns) {
    Outcome o = zero([](double x) { return 1e-170 * std::tanh(5 * (x - 1.0 / 3)); }, 0, 4);
    EXPECT_EQ(o.status, 0);
    EXPECT_NEAR(o.x_low, 1.0 / 3, 1e-13);
}

// The distribution functions' tolerances: relative 1e-13 and an absolute one that cannot bind
// above the smallest normal double.
constexpr double kRelTol = 1e-13;
const double kAbsTol = kRelTol * std::numeric_limits<double>::min();

// Roots many decades below the bracket's outer end, of functions whose values are tiny too,
// are found to the relative tolerance, quickly: at most 32 evaluations measured for roots
// from 1e-300 up, 105 for a root at three times the smallest normal double (below 1e3 times
// it the magnitude, not the exponent, is halved). Halving the magnitude all the way down
// would take thousands.
TEST(ZeroFinder, TinyRootsToTheRelativeTolerance) {
    struct Case {
        const char *what;
        std::function<double(double, double)> f;  // f(x, root)
    };
    const Case cases[] = {
        {"cube root", [](double x, double r) { return std::cbrt(x) - std::cbrt(r); }},
        {"square root, decreasing", [](double x, double r) { return std::sqrt(r) - std::sqrt(x); }},
        {"a tail-like power", [](double x, double r) { return std::pow(x / r, 0.05) * 1e-30 - 1e-30; }},
        {"linear, tiny values", [](double x, double r) { return (x / r - 1) * 1e-290; }},
    };
    for (const Case &c : cases) {
        for (double root : {1e-300, 2.2250738585072014e-308 * 3, 1e-200, 2.3892674465652982e-54, 1e-20, 0.3}) {
            Outcome o = zero([&](double x) { return c.f(x, root); }, 0, 1, kAbsTol, kRelTol);
            EXPECT_EQ(o.status, 0) << c.what << " " << root;
            EXPECT_LE(std::fabs(o.x_low - root), kRelTol * root) << c.what << " " << root << " x " << o.x_low;
            EXPECT_LE(o.evaluations, root < 1e-300 ? 110 : 40) << c.what << " " << root;
        }
    }
}

// The search's walk down from 5 ends at the range end; the zero finder then reaches the
// answer from there, whether the range starts at 0 or at 1e-300 (at most 32 evaluations
// measured).
TEST(Search, TinyAnswersToTheRelativeTolerance) {
    for (double small : {0.0, 1e-300}) {
        for (double root : {1e-299, 1e-150, 1e-40}) {
            double abs_step = 0.5, rel_step = 0.5, factor = 5, abs_tol = kAbsTol, rel_tol = kRelTol, big = 1e300;
            dstinv_(&small, &big, &abs_step, &rel_step, &factor, &abs_tol, &rel_tol);
            int status = 0, below = 0, above = 0, evaluations = 0;
            double x = 5, fval = 0;
            dinvr_(&status, &x, &fval, &below, &above);
            while (status == 1 && evaluations < 1000) {
                ++evaluations;
                fval = std::cbrt(x) - std::cbrt(root);
                dinvr_(&status, &x, &fval, &below, &above);
            }
            EXPECT_EQ(status, 0) << small << " " << root;
            EXPECT_LE(std::fabs(x - root), kRelTol * root) << small << " " << root;
            EXPECT_LE(evaluations, 60) << small << " " << root;
        }
    }
}

// A caller's own absolute tolerance still binds where it is the larger: with 1e-50, a root
// at 1e-60 is found only to within 1e-50.
TEST(ZeroFinder, ACallersAbsoluteToleranceStillBinds) {
    Outcome o = zero([](double x) { return std::cbrt(x) - std::cbrt(1e-60); }, 0, 1, 1e-50, kRelTol);
    EXPECT_EQ(o.status, 0);
    EXPECT_LE(std::fabs(o.x_high - o.x_low) * 0.5, 0.5e-50 * (1 + 1e-12));
    EXPECT_LE(o.x_low, 1e-50);
}

TEST(ZeroFinder, NaNValuesAndZeroTolerancesStillEnd) {
    Outcome o = zero([](double) { return kNaN; }, 0, 1);
    EXPECT_EQ(o.status, -1);
    EXPECT_LT(o.evaluations, 200000);
    o = zero([](double x) { return x - 0.1; }, 0, 1, 0, 0);
    EXPECT_NE(o.status, 1);
    EXPECT_NEAR(o.x_low, 0.1, 1e-15);
}

}  // namespace
