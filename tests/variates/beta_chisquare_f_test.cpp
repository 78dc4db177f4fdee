// Beta, chi-square, F and noncentral deviates: the branch each shape takes, the complementary
// forms of the beta result, the compositions, the overflow notices, bad parameters, and the
// distributions against exact bins.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "deadline.h"
#include "deviate_reference.h"
#include "kelvo/kelvo.h"
#include "uniform_feed.h"

namespace {

using kelvo_test::draws_taken;
using kelvo_test::feed_uniforms;

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

double genbet(double a, double b) { return genbet_(&a, &b); }
double genchi(double df) { return genchi_(&df); }
double genf(double m, double n) { return genf_(&m, &n); }
double gennch(double df, double lambda) { return gennch_(&df, &lambda); }
double gennf(double m, double n, double lambda) { return gennf_(&m, &n, &lambda); }
double sgamma(double a) { return sgamma_(&a); }

TEST(Genbet, ShapeOneUsesBcAndJustAboveUsesBb) {
    // BC with a = b = 1: u1 = 3/4, u2 = 1/4 give z = 9/64 <= 1/4, accepted with
    // w = exp(ln 3) = 3, so the deviate is 3/4 (Beta(1, 1) is the uniform u1).
    feed_uniforms({0.75, 0.25});
    EXPECT_NEAR(genbet(1, 1), 0.75, 1e-15);
    EXPECT_EQ(draws_taken(), 2);

    // BB with a0 = 1.0000001, b0 = 2 on the same uniforms, accepted at the first test.
    double a0 = 1.0000001, b0 = 2, alpha = a0 + b0;
    double beta = std::sqrt((alpha - 2) / (2 * a0 * b0 - alpha));
    double w = a0 * std::exp(beta * std::log(3.0));
    feed_uniforms({0.75, 0.25});
    EXPECT_DOUBLE_EQ(genbet(a0, b0), w / (b0 + w));
    EXPECT_EQ(draws_taken(), 2);
}

TEST(Genbet, EqualShapesTakeTheFirstForm) {
    // BC with a = b = 1/2: beta = 2, w = 0.5 exp(2 ln 3) = 4.5, deviate w / (b0 + w) = 0.9.
    feed_uniforms({0.75, 0.25});
    EXPECT_NEAR(genbet(0.5, 0.5), 0.9, 1e-14);
}

TEST(Genbet, SwappedShapesGiveComplementaryDeviates) {
    // (2, 5) and (5, 2) share a0 = 2, b0 = 5 in BB and return w/(5 + w) and 5/(5 + w): from
    // the same uniforms they sum to 1. Alternating them recomputes the set-up every call.
    // The same holds in BC for (0.4, 3) and (3, 0.4).
    for (auto [a, b] : {std::pair{2.0, 5.0}, std::pair{0.4, 3.0}}) {
        for (int i = 0; i < 200; ++i) {
            ASSERT_EQ(set_state_mt_simple(i), 1);
            double x = genbet(a, b);
            ASSERT_EQ(set_state_mt_simple(i), 1);
            double y = genbet(b, a);
            EXPECT_NEAR(x + y, 1.0, 4e-16) << a << ", " << b << " seed " << i;
        }
    }
}

TEST(Genbet, ResultsDoNotDependOnTheCache) {
    const std::vector<std::pair<double, double>> shapes = {{2, 5},   {0.5, 0.5}, {2, 5}, {5, 2},
                                                           {0.4, 3}, {2, 5},     {1, 1}};
    std::map<std::pair<double, double>, std::vector<double>> first;
    for (auto [a, b] : shapes) {
        ASSERT_EQ(set_state_mt_simple(17), 1);
        std::vector<double> x;
        for (int i = 0; i < 50; ++i) x.push_back(genbet(a, b));
        auto [it, fresh] = first.emplace(std::pair{a, b}, x);
        if (!fresh) {
            EXPECT_EQ(it->second, x) << a << ", " << b;
        }
    }
}

TEST(Compositions, ChiSquareFAndNoncentralFromGammaAndNormalDeviates) {
    // Each routine against its composition drawn in the stated order from the same uniforms.
    // The noncentral threshold 1.000001 in single precision is 1.00000095367431640625: 1.0000009
    // is below it, 1.000001 above.
    struct Composition {
        const char *what;
        std::function<double()> routine, reference;
    };
    const std::vector<Composition> compositions = {
        {"genchi(2)", [] { return genchi(2); }, [] { return 2 * sgamma(1); }},
        {"genchi(3)", [] { return genchi(3); }, [] { return 2 * sgamma(1.5); }},
        {"genf(3, 7)", [] { return genf(3, 7); },
         [] {
             double num = 2 * sgamma(1.5) / 3;
             double den = 2 * sgamma(3.5) / 7;
             return num / den;
         }},
        {"gennch(1, 0)", [] { return gennch(1, 0); },
         [] {
             double z = snorm_();
             return z * z;
         }},
        {"gennch(1.0000009, 4)", [] { return gennch(1.0000009, 4); },
         [] {
             double z = snorm_() + 2;
             return z * z;
         }},
        {"gennch(1.000001, 4)", [] { return gennch(1.000001, 4); },
         [] {
             double z = snorm_() + 2;
             return 2 * sgamma((1.000001 - 1) / 2) + z * z;
         }},
        {"gennch(5, 4)", [] { return gennch(5, 4); },
         [] {
             double z = snorm_() + 2;
             return 2 * sgamma(2) + z * z;
         }},
        {"gennf(1, 7, 4)", [] { return gennf(1, 7, 4); },
         [] {
             double z = snorm_() + 2;
             double num = z * z;
             double den = 2 * sgamma(3.5) / 7;
             return num / den;
         }},
        {"gennf(4, 7, 4)", [] { return gennf(4, 7, 4); },
         [] {
             double z = snorm_() + 2;
             double num = (2 * sgamma(1.5) + z * z) / 4;
             double den = 2 * sgamma(3.5) / 7;
             return num / den;
         }},
    };
    for (const Composition &c : compositions) {
        for (int seed = 300; seed < 320; ++seed) {
            ASSERT_EQ(set_state_mt_simple(seed), 1);
            double expected = c.reference();
            ASSERT_EQ(set_state_mt_simple(seed), 1);
            EXPECT_EQ(c.routine(), expected) << c.what << " seed " << seed;
        }
    }
}

TEST(FRatio, OverflowPrintsTwoLinesAndReturnsTheSinglePrecisionValue) {
    // A denominator degree of freedom of 1e-30 makes its gamma deviate 0.
    ASSERT_EQ(set_state_mt_simple(8), 1);
    testing::internal::CaptureStdout();
    double f = genf(2, 1e-30);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "F: generated numbers would cause overflow\n GENF returning 1.0E37\n");
    EXPECT_EQ(f, 9.999999933815813e36);

    testing::internal::CaptureStdout();
    double nf = gennf(2, 1e-30, 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "nf: Generated numbers would cause overflow\n returning 1.0E37\n");
    EXPECT_EQ(nf, 9.999999933815813e36);

    // Ordinary ratios print nothing.
    testing::internal::CaptureStdout();
    for (int i = 0; i < 1000; ++i) {
        genf(3, 7);
        gennf(3, 7, 2);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(BadParameters, EveryCallReturnsAndOutOfDomainShapesGiveNaN) {
    // Beta shapes not above 0 give NaN without drawing.
    ASSERT_EQ(set_state_mt_simple(2), 1);
    ranf_();
    for (auto [a, b] :
         {std::pair{0.0, 1.0}, {1.0, 0.0}, {-1.0, 2.0}, {2.0, -3.0}, {kNaN, 1.0}, {1.0, kNaN}, {-kInf, 1.0}})
        EXPECT_TRUE(std::isnan(genbet(a, b))) << a << ", " << b;
    EXPECT_EQ(draws_taken(), 0);

    // Infinite, huge and tiny parameters: each call returns, with NaN or a value in the support.
    struct Call {
        const char *what;
        std::function<double()> call;
        double low, high;
    };
    const std::vector<Call> calls = {
        {"genbet(inf, 2)", [] { return genbet(kInf, 2); }, 0, 1},
        {"genbet(2, inf)", [] { return genbet(2, kInf); }, 0, 1},
        {"genbet(inf, inf)", [] { return genbet(kInf, kInf); }, 0, 1},
        {"genbet(inf, 0.5)", [] { return genbet(kInf, 0.5); }, 0, 1},
        {"genbet(0.5, inf)", [] { return genbet(0.5, kInf); }, 0, 1},
        {"genbet(1e-37, 1e-37)", [] { return genbet(1e-37, 1e-37); }, 0, 1},
        {"genbet(5e-324, 2)", [] { return genbet(5e-324, 2); }, 0, 1},
        {"genbet(1e300, 1e300)", [] { return genbet(1e300, 1e300); }, 0, 1},
        {"genchi(nan)", [] { return genchi(kNaN); }, 0, kInf},
        {"genchi(inf)", [] { return genchi(kInf); }, 0, kInf},
        {"genf(nan, 1)", [] { return genf(kNaN, 1); }, 0, kInf},
        {"genf(inf, 1)", [] { return genf(kInf, 1); }, 0, kInf},
        {"genf(1, inf)", [] { return genf(1, kInf); }, 0, kInf},
        {"genf(inf, inf)", [] { return genf(kInf, kInf); }, 0, kInf},
        {"gennch(1, nan)", [] { return gennch(1, kNaN); }, 0, kInf},
        {"gennch(inf, 1)", [] { return gennch(kInf, 1); }, 0, kInf},
        {"gennch(3, inf)", [] { return gennch(3, kInf); }, 0, kInf},
        {"gennf(nan, 1, 1)", [] { return gennf(kNaN, 1, 1); }, 0, kInf},
        {"gennf(3, nan, 1)", [] { return gennf(3, kNaN, 1); }, 0, kInf},
        {"gennf(3, 5, nan)", [] { return gennf(3, 5, kNaN); }, 0, kInf},
        {"gennf(inf, inf, inf)", [] { return gennf(kInf, kInf, kInf); }, 0, kInf},
    };
    testing::internal::CaptureStdout();
    for (const Call &c : calls) {
        for (int seed = 0; seed < 20; ++seed) {
            ASSERT_EQ(set_state_mt_simple(seed), 1);
            double x = 0;
            kelvo_test::returns_within(std::chrono::seconds(10), c.what, [&] { x = c.call(); });
            EXPECT_TRUE(std::isnan(x) || (x >= c.low && x <= c.high)) << c.what << " gave " << x;
        }
    }
    testing::internal::GetCapturedStdout();

    // A NaN degree of freedom of the noncentral forms gives NaN, as the other parameters do;
    // a negative noncentrality too.
    for (int seed = 0; seed < 5; ++seed) {
        ASSERT_EQ(set_state_mt_simple(seed), 1);
        EXPECT_TRUE(std::isnan(gennch(kNaN, 1)));
        EXPECT_TRUE(std::isnan(gennf(kNaN, 5, 1)));
        EXPECT_TRUE(std::isnan(gennch(3, -1)));
        EXPECT_TRUE(std::isnan(genchi(kNaN)));
    }
}

// ---- Distributions -----------------------------------------------------------------------

constexpr long kSample = 200000;

// The routine for a reference id "name(p1, p2, ...)".
std::function<double()> draw_for(const std::string &id) {
    if (id.find('(') == std::string::npos) return nullptr;
    std::string name = id.substr(0, id.find('('));
    std::vector<double> p;
    for (size_t at = id.find('(') + 1; at < id.size();) {
        size_t end = id.find_first_of(",)", at);
        p.push_back(std::stod(id.substr(at, end - at)));
        at = end + 2;
    }
    if (name == "genbet") return [p] { return genbet(p[0], p[1]); };
    if (name == "genchi") return [p] { return genchi(p[0]); };
    if (name == "genf") return [p] { return genf(p[0], p[1]); };
    if (name == "gennch") return [p] { return gennch(p[0], p[1]); };
    if (name == "gennf") return [p] { return gennf(p[0], p[1], p[2]); };
    return nullptr;
}

TEST(Distributions, ChiSquareAndMomentsAgainstExactBins) {
    unsigned seed = 2000;
    for (const auto &ref : kelvo_test::kContinuousReference) {
        std::function<double()> draw = draw_for(ref.id);
        if (!draw) continue;  // another family's case
        ASSERT_EQ(set_state_mt_simple(seed++), 1);
        std::vector<double> x(kSample);
        for (double &v : x) v = draw();
        std::vector<long> counts(kelvo_test::kContinuousBins, 0);
        for (double v : x) ++counts[std::upper_bound(ref.edges.begin(), ref.edges.end(), v) - ref.edges.begin()];
        std::vector<double> p(kelvo_test::kContinuousBins, 1.0 / kelvo_test::kContinuousBins);
        EXPECT_LT(kelvo_test::chi_square(counts, p, kSample),
                  kelvo_test::kChiSquareBound[kelvo_test::kContinuousBins - 1])
            << ref.id;
        kelvo_test::expect_moments(ref.id, x, ref.mean, ref.variance);
    }
}

}  // namespace
