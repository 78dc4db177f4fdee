// Direct calls at the edges of every argument's range: each ends, and gives a value in its
// range with status (or ierr) 0, or its failure code. The loops are run under a deadline, so
// that one that never ends fails instead of stalling the run.
#include <gtest/gtest.h>

#include <cfloat>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "cumulative_kernels.h"
#include "deadline.h"
#include "kelvo/kelvo.h"

namespace {

using namespace std::chrono_literals;
using kelvo_test::returns_within;

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

bool is_probability(double p) { return p >= 0.0 && p <= 1.0; }

struct SearchEnd {
    int status = 0, below_range = -7, f_above = -7;
    double x = 0;
    long evaluations = 0;
};

// A search of f over [small, big] from `start` with the step set-up given, run to its end.
SearchEnd search(const std::function<double(double)> &f, double start, double small, double big, double abs_step,
                 double rel_step, double factor, double abs_tol, double rel_tol) {
    dstinv_(&small, &big, &abs_step, &rel_step, &factor, &abs_tol, &rel_tol);
    SearchEnd e;
    e.x = start;
    double fval = 0;
    dinvr_(&e.status, &e.x, &fval, &e.below_range, &e.f_above);
    while (e.status == 1) {
        ++e.evaluations;
        fval = f(e.x);
        dinvr_(&e.status, &e.x, &fval, &e.below_range, &e.f_above);
    }
    return e;
}

TEST(HostileArguments, SearchWalksThatDoNotGrowEndAtTheRangeLimit) {
    // F(x) = x - 50 over [0, 100] from 0.5: with a step factor at most 1 the walk's steps never
    // carry it to 50. It must still end, with the answer found.
    const struct {
        double abs_step, rel_step, factor;
    } setups[] = {{0.5, 0.5, 0.5}, {0.5, 0.5, 1.0},    {0.5, 0.5, -2.0},  {0.5, 0.5, 0.0},
                  {0.0, 0.0, 5.0}, {1e-300, 0.0, 1.0}, {kNaN, kNaN, 5.0}, {0.5, 0.5, kNaN}};
    for (const auto &s : setups) {
        const std::string what =
            "search with step " + std::to_string(s.abs_step) + " factor " + std::to_string(s.factor);
        returns_within(10s, what, [&] {
            const SearchEnd e =
                search([](double x) { return x - 50; }, 0.5, 0, 100, s.abs_step, s.rel_step, s.factor, 1e-50, 1e-8);
            EXPECT_EQ(e.status, 0) << what;
            EXPECT_NEAR(e.x, 50, 1e-6) << what;
            EXPECT_LT(e.evaluations, 20000) << what;
        });
    }
}

TEST(HostileArguments, SearchOfValuesWithoutSignEnds) {
    // NaN everywhere but at the range ends, where the search finds a sign change; and NaN at
    // every point, where it finds none.
    returns_within(10s, "search of NaN inside the range", [] {
        const SearchEnd e = search([](double x) { return x == 0     ? -1.0
                                                         : x == 100 ? 1.0
                                                                    : kNaN; }, 0.5, 0, 100, 0.5,
                                   0.5, 5, 1e-50, 1e-8);
        EXPECT_NE(e.status, 1);
    });
    returns_within(10s, "search of NaN", [] {
        const SearchEnd e = search([](double) { return kNaN; }, 0.5, 0, 1e300, 0.5, 0.5, 1.0, 1e-50, 1e-8);
        EXPECT_NE(e.status, 1);
    });
}

TEST(HostileArguments, ZeroFinderWithoutToleranceEnds) {
    const struct { double abs_tol, rel_tol; } tolerances[] = {{0, 0}, {kNaN, kNaN}, {-1, -1}};
    for (const auto &t : tolerances) {
        returns_within(10s, "zero finder, tolerance " + std::to_string(t.abs_tol), [&] {
            double low = 0, high = 100, abs_tol = t.abs_tol, rel_tol = t.rel_tol;
            dstzr_(&low, &high, &abs_tol, &rel_tol);
            int status = 0, below = 0, above = 0;
            double x = 0, fval = 0, x_low = 0, x_high = 0;
            dzror_(&status, &x, &fval, &x_low, &x_high, &below, &above);
            while (status == 1) {
                fval = x - 50;
                dzror_(&status, &x, &fval, &x_low, &x_high, &below, &above);
            }
            // Without a usable tolerance the finder may fail, but it says so.
            EXPECT_TRUE(status == 0 || status == -1) << status;
            if (status == 0) {
                EXPECT_NEAR(x_low, 50, 1e-9) << t.abs_tol;
            }
        });
    }
}

TEST(HostileArguments, RecurrenceWithHugeCountEnds) {
    // 1793065901 terms would take seconds; past its cap the sum is the difference of the two
    // ratios. Reference values: mpmath, 40 digits, at the double x = 0.999999.
    double a = 2, b = 3, x = 0.999999, y = 1 - x, eps = 1e-15;
    const struct {
        int n;
        double value;
    } cases[] = {{2000000, 0.32332466651528787659}, {1793065901, 0.999999999999999996}};
    for (const auto &c : cases) {
        returns_within(10s, "bup_ with n = " + std::to_string(c.n), [&] {
            int n = c.n;
            EXPECT_NEAR(bup_(&a, &b, &x, &y, &n, &eps), c.value, 1e-14 * c.value) << c.n;
        });
    }
    // x and y that do not add up to 1 have no value; the growing terms end either way.
    returns_within(10s, "bup_ with x + y != 1", [&] {
        const double ys[] = {1e-5, 0.5};
        for (double inconsistent : ys) {
            int n = 1793065901;
            const double v = bup_(&a, &b, &x, &inconsistent, &n, &eps);
            EXPECT_TRUE(std::isnan(v)) << inconsistent << " " << v;
        }
    });
}

TEST(HostileArguments, KernelsOfNegativeShapesEnd) {
    // A tiny beta variable with a huge negative shape, which no driver passes.
    const double dfds[] = {-1e300, -1e20, -2.0};
    for (double denominator : dfds) {
        returns_within(10s, "cumf_ with dfd " + std::to_string(denominator), [&] {
            double f = 1e-300, dfn = 1e-300, dfd = denominator, p = 0, q = 0;
            cumf_(&f, &dfn, &dfd, &p, &q);
            EXPECT_TRUE(std::isnan(p) || is_probability(p)) << denominator << " " << p;
        });
    }
}

TEST(HostileArguments, KernelsOfShapesWithoutALawGiveTheirRatiosFailure) {
    // A negative or NaN shape: the beta kernels give both tails 0, the gamma kernels 2 in the
    // lower tail (Poisson's come exchanged). Before, these gave values in [0, 1] read as limits
    // (a binomial of -1 trials, a chi-square term of negative degrees), NaN, or Q of 0.5 with
    // P NaN.
    constexpr double kBeta[] = {0, 0}, kGamma[] = {2, 0}, kPoisson[] = {0, 2};
    const struct {
        const char *kernel;
        kelvo_test::KernelArgs args;
        const double *failure;
    } cases[] = {
        {"cumbet", {0.3, -1, 2}, kBeta},    {"cumbet", {0.3, 2, kNaN}, kBeta},  {"cumbin", {3, -1, 0.3}, kBeta},
        {"cumbin", {3, kNaN, 0.3}, kBeta},  {"cumbin", {kNaN, 10, 0.3}, kBeta}, {"cumnbn", {3, -2, 0.3}, kBeta},
        {"cumf", {2, -1, 3}, kBeta},        {"cumf", {2, 3, -1e300}, kBeta},    {"cumf", {2, 0, 3}, kBeta},
        {"cumt", {1, -1}, kBeta},           {"cumt", {1, -1e300}, kBeta},       {"cumt", {1, 0}, kBeta},
        {"cumfnc", {2, -1, 3, 2}, kBeta},   {"cumfnc", {2, 3, 3, -1}, kBeta},   {"cumfnc", {2, kNaN, 3, 2}, kBeta},
        {"cumfnc", {2, 0, 0, 2}, kBeta},    {"cumgam", {2, -1}, kGamma},        {"cumgam", {2, kNaN}, kGamma},
        {"cumgam", {0, -1}, kGamma},        {"cumchi", {2, kNaN}, kGamma},      {"cumchn", {2, -1, 3}, kGamma},
        {"cumchn", {2, -1e300, 3}, kGamma}, {"cumchn", {2, 3, -1}, kGamma},     {"cumpoi", {3, -1}, kPoisson},
        {"cumpoi", {kNaN, 2}, kPoisson},
    };
    for (const auto &c : cases) {
        const kelvo_test::KernelArgs pq = kelvo_test::cumulative_kernels().at(c.kernel)(c.args);
        std::string what = c.kernel;
        for (double a : c.args) what.append(" ").append(std::to_string(a));
        EXPECT_EQ(pq[0], c.failure[0]) << what;
        EXPECT_EQ(pq[1], c.failure[1]) << what;
    }
    // Zero shapes where the law has a limit keep it.
    EXPECT_EQ(kelvo_test::cumulative_kernels().at("cumbin")({3, 0, 0.3}), (kelvo_test::KernelArgs{1, 0}));
    EXPECT_EQ(kelvo_test::cumulative_kernels().at("cumgam")({2, -0.0}), (kelvo_test::KernelArgs{1, 0}));
}

TEST(HostileArguments, RatiosAtHugeShapes) {
    // Shapes whose sum overflows: a point mass at a/(a + b) to far below double precision.
    const struct {
        double a, b, x, w;
    } cases[] = {{1e308, 1e308, 0.44, 0.0},   {1e308, 1e308, 0.56, 1.0},    {1.7e308, 1e308, 0.6, 0.0},
                 {1.7e308, 1e308, 0.65, 1.0}, {DBL_MAX, DBL_MAX, 0.5, 0.5}, {kInf, 2e295, 0.27, 0.0},
                 {2e295, kInf, 0.27, 1.0},    {kInf, 3.0, 0.99, 0.0}};
    for (const auto &c : cases) {
        double a = c.a, b = c.b, x = c.x, y = 1 - c.x, w = -1, w1 = -1;
        int ierr = -1;
        bratio_(&a, &b, &x, &y, &w, &w1, &ierr);
        EXPECT_EQ(ierr, 0) << c.a << " " << c.b << " " << c.x;
        EXPECT_EQ(w, c.w) << c.a << " " << c.b << " " << c.x;
        EXPECT_EQ(w1, 1 - c.w) << c.a << " " << c.b << " " << c.x;
        double p = -1, q = -1;
        cumbet_(&x, &y, &a, &b, &p, &q);
        EXPECT_EQ(p, c.w) << "cumbet_ " << c.a << " " << c.b << " " << c.x;
        EXPECT_EQ(q, 1 - c.w) << "cumbet_ " << c.a << " " << c.b << " " << c.x;
    }
    // Two infinite shapes have no limit: no value, with its code.
    double a = kInf, b = kInf, x = 0.3, y = 0.7, w = 0, w1 = 0;
    int ierr = 0;
    bratio_(&a, &b, &x, &y, &w, &w1, &ierr);
    EXPECT_EQ(ierr, 8);
    EXPECT_TRUE(std::isnan(w) && std::isnan(w1));
}

TEST(HostileArguments, NoncentralKernelsAtTinyArguments) {
    // dfn -> 0 leaves F finite only where the numerator chi-square is 0, with the Poisson
    // weight exp(-pnonc/2) of its first term: P(F <= f) tends to that at every f > 0. At tiny
    // degrees the first term's ratio is a point mass split dfd : dfn. The sums used to be NaN
    // where the shape one index below 1 rounded to 0, and off where the first increment lost
    // digits to the subnormals (or all of them: a chi-square P of 0 for 4e-151). Reference
    // values: mpmath, the Poisson mixtures of regularized incomplete beta and gamma ratios at
    // 400 digits (40 for the chi-square).
    const double kLeast = std::numeric_limits<double>::denorm_min();
    const struct {
        const char *kernel;
        kelvo_test::KernelArgs args;
        double p, q;
    } cases[] = {
        {"cumfnc", {1, kLeast, 1, 1}, std::exp(-0.5), -std::expm1(-0.5)},
        {"cumfnc", {1, kLeast, 1, 6}, std::exp(-3.0), -std::expm1(-3.0)},
        // dfn = 0 is that limit, at every noncentrality and beyond the denominator's limit too.
        {"cumfnc", {2, 0, 3, 2}, std::exp(-1.0), -std::expm1(-1.0)},
        {"cumfnc", {2, 0, 3, 1e-11}, std::exp(-5e-12), -std::expm1(-5e-12)},
        {"cumfnc", {2, 0, 3, 0}, 1, 0},
        {"cumfnc", {2, 0, 1e31, 2}, std::exp(-1.0), -std::expm1(-1.0)},
        {"cumfnc", {1.16897e-21, 9.74459e-300, 5.10592e-94, 8.93933}, 0.011451151343724871809, 0.98854884865627512819},
        {"cumfnc", {1.10405e-16, 7.89128e-302, 4.74239e-122, 8.8904}, 0.011734758844462750237, 0.98826524115553724976},
        {"cumfnc", {3.71482e-288, 9.16904e-37, 1.95804e-48, 4.48081}, 2.2724909560160122168e-13, 0.9999999999997727509},
        {"cumfnc",
         {2.09107e-68, 1.73792e-254, 3.43232e-264, 4.4172},
         2.1695776435601485565e-11,
         0.99999999997830422356},
        {"cumfnc", {1.61385e127, 3.71043e-320, 1.96034e-317, 1.51378}, 0.468236878304591684, 0.531763121695408316},
        {"cumfnc", {9.91534, 5.15154e-314, 5.67195e-314, 0.28952}, 0.4534157525717369418, 0.5465842474282630582},
        {"cumfnc", {1.76511e308, 1.02913e-317, 1e6, 1.81065}, 0.40441043068545038185, 0.59558956931454961815},
        {"cumchn", {2e-300, 1, 2}, 4.1510749742059470854e-151, 1},
        {"cumchn", {1e-200, 1.5, 3}, 1.4435795512737686227e-151, 1},
        {"cumchn", {2e-300, 0.5, 10}, 7.4337252706703114871e-78, 1},
        {"cumchn", {1.02263e-314, 4.18539e-09, 1.92156}, 0.38259376701362268857, 0.61740623298637731143},
        // x far below huge degrees of freedom: the lower tail is below every double (found by fuzzing).
        {"cumchn", {2.2250738585072014e-308, 9.2233720368547758e18, 2147483562}, 0, 1},
        // df = 0 and df/2 rounded to 0: a point mass at 0 of weight exp(-pnonc/2), whose
        // increment s h^s / (s Gamma(s + 1)) was 0/0 (NaN with status 0, found by fuzzing).
        {"cumchn", {1e-308, kLeast, 31.5}, std::exp(-15.75), -std::expm1(-15.75)},
        {"cumchn", {1e-300, 0, 1}, std::exp(-0.5), -std::expm1(-0.5)},
        // The first increment, h^s e^-h / Gamma(s + 1) at s = 5e-6 and h = 7e-102, was off by
        // 7.6e-15 as rcomp_(s + 1, h)/h, which rounds s + 1: P + Q missed 1 by 17 ulp (fuzzing).
        {"cumchn", {1.4287342444045049e-101, 1e-5, 1.5}, 0.47181816974672040, 0.52818183025327960},
    };
    for (const auto &c : cases) {
        const kelvo_test::KernelArgs pq = kelvo_test::cumulative_kernels().at(c.kernel)(c.args);
        std::string what = c.kernel;
        for (double a : c.args) what.append(" ").append(std::to_string(a));
        EXPECT_NEAR(pq[0], c.p, 1e-14 * c.p) << what;
        EXPECT_NEAR(pq[1], c.q, 1e-14 * c.q) << what;
        EXPECT_NEAR(pq[0] + pq[1], 1.0, 4 * std::numeric_limits<double>::epsilon()) << what;
    }
}

TEST(HostileArguments, NoncentralFSolvesRefuseSubnormalDegrees) {
    // Each evaluation there costs tens of milliseconds and a solve made hundreds (seconds
    // each); P is flat in F and DFD to double precision, so there is nothing to solve for.
    constexpr double kLeastNormal = std::numeric_limits<double>::min();
    const double kSubnormals[] = {std::numeric_limits<double>::denorm_min(), 1e-310};
    for (double tiny : kSubnormals) {
        for (int which = 2; which <= 5; ++which) {
            for (int given = 3; given <= 4; ++given) {
                if (which == given) continue;
                returns_within(1s, "cdffnc which " + std::to_string(which), [&] {
                    double a[6] = {0.3, 0.7, 2, 3, 3, 2};
                    a[given] = tiny;
                    int w = which, status = -99;
                    double bound = -7;
                    cdffnc_(&w, &a[0], &a[1], &a[2], &a[3], &a[4], &a[5], &status, &bound);
                    EXPECT_EQ(status, -(given + 2)) << which << " " << given << " " << tiny;
                    EXPECT_EQ(bound, kLeastNormal) << which << " " << given << " " << tiny;
                });
            }
        }
    }
    // The least normal degrees are still solved for.
    int which = 5, status = -99;
    double p = 0.3, q = 0.7, f = 2, dfn = kLeastNormal, dfd = 3, pnonc = 0, bound = -7;
    cdffnc_(&which, &p, &q, &f, &dfn, &dfd, &pnonc, &status, &bound);
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(pnonc, -2 * std::log(0.3), 1e-9);
}

TEST(HostileArguments, NoncentralFSumsThatFailEndAtOnce) {
    // Where the beta variable is subnormal the sum fails (its first term is then the value);
    // it used to run to its cap of a million terms first, 20 ms a call, and a solve through
    // such points took seconds.
    returns_within(1s, "cumfnc_ at a subnormal beta variable", [] {
        for (int k = 0; k < 100; ++k) {
            double f = 2, dfn = std::numeric_limits<double>::denorm_min(), dfd = 3, pnonc = 2, p = -1, q = -1;
            cumfnc_(&f, &dfn, &dfd, &pnonc, &p, &q);
            ASSERT_EQ(p, std::exp(-1.0));
        }
    });
    returns_within(1s, "cdffnc F through subnormal beta variables", [] {
        int which = 2, status = -99;
        double p = 0.3, q = 0.7, f = 0, dfn = 1e-300, dfd = 3, pnonc = 2, bound = -7;
        cdffnc_(&which, &p, &q, &f, &dfn, &dfd, &pnonc, &status, &bound);
        EXPECT_EQ(status, 0);
    });
}

TEST(HostileArguments, InverseGammaOfAPairOutsideTheUnitInterval) {
    // p + q = 1 but neither is a probability: refused at every shape and first guess.
    const double shapes[] = {1e-3, 0.5, 1.0, 2.0, 31.0, 1e5};
    const double pairs[][2] = {{31, -30}, {-30, 31}, {1.5, -0.5}};
    for (double shape : shapes) {
        for (const auto &pq : pairs) {
            for (double guess : {-1.0, 0.0, 3.0}) {
                double a = shape, x = -1, x0 = guess, p = pq[0], q = pq[1];
                int ierr = 0;
                gaminv_(&a, &x, &x0, &p, &q, &ierr);
                EXPECT_EQ(ierr, -4) << shape << " " << p << " " << guess;
                EXPECT_EQ(x, 0.0) << shape << " " << p << " " << guess;
            }
        }
    }
}

struct DriverCall {
    const char *name;
    std::function<int(double *, int *, double *)> call;  // arguments in order, status, bound
    double args[6];
    int sought;                    // index of the computed argument
    bool infinite_answer = false;  // the limit law's answer is infinite
};

template <auto F>
std::function<int(double *, int *, double *)> with_which(int which) {
    return [which](double *a, int *status, double *bound) {
        int w = which;
        if constexpr (requires { F(&w, a, a, a, a, status, bound); }) {
            return F(&w, a, a + 1, a + 2, a + 3, status, bound);
        } else if constexpr (requires { F(&w, a, a, a, a, a, status, bound); }) {
            return F(&w, a, a + 1, a + 2, a + 3, a + 4, status, bound);
        } else {
            return F(&w, a, a + 1, a + 2, a + 3, a + 4, a + 5, status, bound);
        }
    };
}

TEST(HostileArguments, DriversAtExtremeArgumentsGiveValuesOrFailures) {
    // Each call either succeeds (status 0) with probabilities in [0, 1] and the computed value
    // a number, or fails with a nonzero status.
    const DriverCall calls[] = {
        {"cdfbin S, XN = 1e308", with_which<cdfbin_>(2), {0.3, 0.7, 0, 1e308, 0.4, 0.6}, 2},
        {"cdfbin S, XN = 1.7e308", with_which<cdfbin_>(2), {0.5, 0.5, 0, 1.7e308, 0.5, 0.5}, 2},
        {"cdfbin S, XN = max", with_which<cdfbin_>(2), {0.5, 0.5, 0, DBL_MAX, 1, 0}, 2},
        {"cdfbin S, XN = inf", with_which<cdfbin_>(2), {0.3, 0.7, 0, kInf, 0.4, 0.6}, 2, true},
        {"cdffnc P, PNONC = 1e308", with_which<cdffnc_>(1), {0, 0, 2, 3, 4, 1e308}, 0},
        {"cdffnc F, PNONC = 1e308", with_which<cdffnc_>(2), {0.3, 0.7, 0, 3, 4, 1e308}, 2},
        {"cdffnc DFN, PNONC = 1e308", with_which<cdffnc_>(3), {0.3, 0.7, 2, 0, 4, 1e308}, 3},
        {"cdfchn P, DF = 1.7e308", with_which<cdfchn_>(1), {0, 0, 100.9, 1.7e308, 0.227}, 0},
        {"cdfchn P, DF = inf", with_which<cdfchn_>(1), {0, 0, 100.9, kInf, 0.227}, 0},
        {"cdfbet P, A = 1.7e308", with_which<cdfbet_>(1), {0, 0, 0.27, 0.73, 1.7e308, 2e295}, 0},
        {"cdfbet P, A = inf", with_which<cdfbet_>(1), {0, 0, 0.27, 0.73, kInf, 2e295}, 0},
        {"cdffnc P, least DFN and DFD", with_which<cdffnc_>(1), {0, 0, 3, 5e-324, 5e-324, 3}, 0},
        {"cdffnc P, tiny F ratio", with_which<cdffnc_>(1), {0, 0, 1e10, 5e-324, 1e-10, 3}, 0},
        {"cdffnc P, tiny normal DFN",
         with_which<cdffnc_>(1),
         {0, 0, 1.16897e-21, 9.74459e-300, 5.10592e-94, 8.93933},
         0},
        {"cdfchn P, X tiny against DF", with_which<cdfchn_>(1), {0, 0, 1.80469e-301, 5.13502e26, 3.03377e17}, 0},
        {"cdfchn P, X subnormal", with_which<cdfchn_>(1), {0, 0, 5.18654e-312, 1.57899e24, 4.71907e14}, 0},
        {"cdfgam RATE, X = 0", with_which<cdfgam_>(4), {0, 1, 0, 1e-10, 0}, 4},
        {"cdfgam RATE, X subnormal", with_which<cdfgam_>(4), {0.5, 0.5, 5e-324, 1, 0}, 4},
    };
    for (const auto &c : calls) {
        returns_within(20s, c.name, [&] {
            double a[6];
            std::copy(std::begin(c.args), std::end(c.args), a);
            int status = -99;
            double bound = -7;
            c.call(a, &status, &bound);
            if (status == 0) {
                EXPECT_TRUE(is_probability(a[0]) && is_probability(a[1])) << c.name << ": " << a[0] << " " << a[1];
                EXPECT_FALSE(std::isnan(a[c.sought])) << c.name;
                if (c.sought > 1 && !c.infinite_answer) {
                    EXPECT_TRUE(std::isfinite(a[c.sought])) << c.name;
                }
            } else {
                EXPECT_NE(status, -99) << c.name;
            }
        });
    }
}

TEST(HostileArguments, ReportedBoundsAtTheEdgesOfTheRanges) {
    // Poisson: Q = 0 is refused (status -3, bound 0); the least positive Q is not.
    {
        int which = 2, status = -99;
        double p = 1, q = 0, s = -1, xlam = 3, bound = -7;
        cdfpoi_(&which, &p, &q, &s, &xlam, &status, &bound);
        EXPECT_EQ(status, -3);
        EXPECT_EQ(bound, 0.0);
        q = std::numeric_limits<double>::denorm_min();
        p = 1;
        cdfpoi_(&which, &p, &q, &s, &xlam, &status, &bound);
        EXPECT_EQ(status, 0);
        EXPECT_GT(s, 0.0);
    }
    // Binomial trials for a P no count of trials in the range reaches: below the range, and
    // the bound is the range's least value, not 0.
    {
        int which = 3, status = -99;
        double p = 1, q = 0, s = 0, xn = -1, pr = 0.5, ompr = 0.5, bound = -7;
        cdfbin_(&which, &p, &q, &s, &xn, &pr, &ompr, &status, &bound);
        EXPECT_EQ(status, 1);
        EXPECT_EQ(bound, 1e-300);
    }
}

}  // namespace
