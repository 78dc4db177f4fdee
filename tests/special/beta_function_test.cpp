// ln B(a, b), the Stirling corrections and the beta prefactors against mpmath
// (tests/data/beta_function_reference.txt, from tools/make_beta_function_reference.py),
// their pinned values, and NaN arguments.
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

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// The library's routines take their arguments by address. The parameters here are copies, so tests
// can pass literals and keep their own values whatever the routine does.
double two(double (*f)(double *, double *), double a, double b) { return f(&a, &b); }

// x^a y^b / B(a, b). y is passed beside x instead of being computed here, so a reference row can
// give a y more accurate than 1 - x would be.
double prefactor(double a, double b, double x, double y) { return brcomp_(&a, &b, &x, &y); }

// The same prefactor times exp(mu), with mu an int and first among the arguments.
double scaled_prefactor(int mu, double a, double b, double x, double y) { return brcmp1_(&mu, &a, &b, &x, &y); }

const kelvo_test::Options tails{{}, 1e-300, 1e-30};

TEST(BetaFunctionReference, LogarithmsAndCorrections) {
    // Turns a two-argument routine into the function of an argument row that the table comparison
    // calls. The inner lambda captures f by value because it is used after binary has returned.
    auto binary = [](double (*f)(double *, double *)) {
        return [f](const Args &a) { return Args{two(f, a[0], a[1])}; };
    };
    expect_within(worst_by_region(reference_table("beta_function_reference.txt"), "betaln", binary(betaln_)), "betaln",
                  1e-14);
    expect_within(worst_by_region(reference_table("beta_function_reference.txt"), "bcorr", binary(bcorr_)), "bcorr",
                  1e-14);
    expect_within(worst_by_region(reference_table("beta_function_reference.txt"), "algdiv", binary(algdiv_)), "algdiv",
                  1e-14);
    expect_within(worst_by_region(reference_table("beta_function_reference.txt"), "gsumln", binary(gsumln_)), "gsumln",
                  1e-14);
}

// The prefactors within 1e-14 everywhere, far tails included (worst measured 6.1e-15, brcmp1
// middle/deep): lambda = a - (a + b) x and the exponents a ln x + b ln y or a u + b v, which
// reach some hundreds, are carried in double-double.
TEST(BetaFunctionReference, Prefactors) {
    expect_within(worst_by_region(
                      reference_table("beta_function_reference.txt"), "brcomp",
                      [](const Args &a) { return Args{prefactor(a[0], a[1], a[2], a[3])}; }, 0, tails),
                  "brcomp", 1e-14);
    // Rows for brcmp1 begin with mu, stored as a double like the rest, so a, b, x and y sit one
    // place further along than in the brcomp rows.
    expect_within(
        worst_by_region(
            reference_table("beta_function_reference.txt"), "brcmp1",
            [](const Args &a) { return Args{scaled_prefactor(static_cast<int>(a[0]), a[1], a[2], a[3], a[4])}; }, 0,
            tails),
        "brcmp1", 1e-14);
}

// Values known in closed form: B(1, 1) = 1 and B(1/2, 1/2) = pi, while gsumln is ln Gamma(a + b),
// so (1, 1) gives ln 1! = 0 and (2, 2) gives ln 3! = ln 6.
TEST(BetaFunction, PinnedValues) {
    EXPECT_EQ(two(betaln_, 1.0, 1.0), 0.0);
    EXPECT_NEAR(two(betaln_, 0.5, 0.5), std::log(3.14159265358979323846), 1e-15);
    EXPECT_NEAR(two(gsumln_, 1.0, 1.0), 0.0, 1e-16);
    EXPECT_NEAR(two(gsumln_, 2.0, 2.0), std::log(6.0), 1e-15);
    // At either end of the range one power is exactly 0, so the result must be 0 itself, not
    // merely small.
    EXPECT_EQ(prefactor(2.0, 3.0, 0.0, 1.0), 0.0);
    EXPECT_EQ(prefactor(2.0, 3.0, 1.0, 0.0), 0.0);
    // 1 / B(2, 3) = 4! / (1! 2!) = 12, so the value is 0.4^2 * 0.6^3 * 12 = 0.41472. Dividing by
    // it makes the tolerance a relative one.
    EXPECT_NEAR(prefactor(2.0, 3.0, 0.4, 0.6) / (0.4 * 0.4 * 0.6 * 0.6 * 0.6 * 12.0), 1.0, 1e-14);
}

// betaln_ against the sum of gamln_ values across the branch points a = 1, 2, 8 and
// b = 2, 8, 1000, where the sum itself is still accurate.
TEST(BetaFunction, AgreesWithGammaLogarithmsAcrossBranches) {
    for (double a : {0.5, 1.0, 2.0, 8.0}) {
        for (double b : {2.0, 8.0, 1000.0}) {
            // Steps just below, onto and just above each point, so that a jump between the
            // formulas on its two sides would show.
            for (double da : {-1e-9, 0.0, 1e-9}) {
                for (double db : {-1e-9, 0.0, 1e-9}) {
                    double av = a + da, bv = b + db, sum = av + bv;
                    const double want = gamln_(&av) + gamln_(&bv) - gamln_(&sum);
                    const double got = betaln_(&av, &bv);
                    // The sum cancels large terms, so its error grows with them: for a = 8, b =
                    // 1000 the last logarithm is about 5960 and the tolerance about 6e-10. The
                    // floor of 1 keeps 1e-13 where the logarithms are small.
                    EXPECT_NEAR(got, want, 1e-13 * std::max(1.0, std::fabs(gamln_(&sum)))) << av << ", " << bv;
                }
            }
        }
    }
}

TEST(BetaFunction, ScaledPrefactorIsExpMuTimesPrefactor) {
    // exp(300) is about 1.9e130 and exp(-300) about 5e-131, both well inside a double's range, so
    // the plain product can serve as the expected value.
    for (int mu : {-300, -20, 0, 5, 300}) {
        for (auto [a, b, x] : {std::tuple{0.5, 0.7, 0.3}, {2.0, 30.0, 0.1}, {40.0, 60.0, 0.45}, {0.3, 20.0, 0.05}}) {
            const double y = 1.0 - x;
            EXPECT_NEAR(scaled_prefactor(mu, a, b, x, y) / (std::exp(mu) * prefactor(a, b, x, y)), 1.0, 1e-13)
                << mu << " " << a << " " << b << " " << x;
        }
    }
}

TEST(BetaFunction, NanArgumentsGiveNan) {
    // Infinities and NaN can keep an iteration from ever meeting its stopping test, so the whole
    // grid runs under a time limit. For arguments without a NaN no value is checked, only that the
    // calls return.
    kelvo_test::returns_within(std::chrono::seconds(20), "beta functions with NaN and infinities", [] {
        const double values[] = {nan, inf, -inf, 0.0, 0.5, 1.5, 5.0, 10.0, 2000.0, -3.0};
        for (double a : values) {
            for (double b : values) {
                const bool any = std::isnan(a) || std::isnan(b);
                for (auto f : {betaln_, bcorr_, algdiv_}) {
                    const double got = two(f, a, b);
                    if (any) {
                        EXPECT_TRUE(std::isnan(got)) << a << ", " << b;
                    }
                }
                // Called only to see that it returns; its result is not checked, even for NaN.
                two(gsumln_, a, b);
                for (double x : {nan, 0.0, 0.3, 1.0, inf}) {
                    const double p = prefactor(a, b, x, 1.0 - x);
                    const double s = scaled_prefactor(3, a, b, x, 1.0 - x);
                    // any covers a and b alone, so x is tested here; a NaN x also makes the y
                    // passed as 1 - x NaN.
                    if (any || std::isnan(x)) {
                        EXPECT_TRUE(std::isnan(p) && std::isnan(s)) << a << ", " << b;
                    }
                }
            }
        }
    });
}

}  // namespace
