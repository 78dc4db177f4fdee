// Every deviate at the edges of its parameters (signed zeros, subnormal, huge and infinite
// values): a value of its law, or its documented failure value, never NaN or an error code
// for parameters the law allows.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "kelvo/kelvo.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// One-parameter deviates see these 13 values, and two-parameter ones see all 169 ordered pairs.
// Values such as NaN stay in the list because each deviate's allowed test drops the sets its law
// excludes.
const std::vector<double> kEdges = {-0.0, 0.0, 5e-324, 1e-300, 0.5, 1, 3, 1e10, 1e300, 1.7e308, kInf, -1, kNaN};

int messages = 0;
void count_message(const char *, void *) { ++messages; }

// A fixed array of three lets one signature serve every deviate. Only the first `parameters`
// entries are varied, and the rest stay 0.
struct Deviate {
    std::string name;
    int parameters;
    std::function<double(const std::array<double, 3> &)> draw;
    // The law allows these parameters, and the value is one of the law's (support included).
    std::function<bool(const std::array<double, 3> &)> allowed;
    // The parameters are passed along with the value because the support can depend on them:
    // genunf is held to its own two bounds and ignbin to its trial count. It is asked only about
    // sets that allowed has accepted.
    std::function<bool(const std::array<double, 3> &, double)> in_support;
};

// NaN fails the comparison and infinity fails isfinite, so subnormals such as 5e-324 pass but
// neither zero does.
bool positive(double v) { return v > 0 && std::isfinite(v); }
// Here -0.0 passes, since -0.0 >= 0 holds, so a Poisson mean of minus zero is drawn and not
// skipped.
bool at_least_zero(double v) { return v >= 0 && std::isfinite(v); }

// Each draw takes its array by value, so the pointers handed to the library refer to a copy made
// for that call. The gengam entry also bounds the ratio p[1] / p[0]: 0.5 / 1e-300 = 5e299 is
// drawn, while 3 / 1e-300 = 3e300 is left out.
std::vector<Deviate> deviates() {
    // Infinity is accepted here, so a result that overflows at huge parameters still passes; NaN
    // fails the comparison.
    auto nonnegative = [](const auto &, double x) { return x >= 0; };
    return {
        {"genbet", 2, [](auto p) { return genbet_(&p[0], &p[1]); },
         [](auto p) { return positive(p[0]) && positive(p[1]); }, [](auto, double x) { return x >= 0 && x <= 1; }},
        {"genchi", 1, [](auto p) { return genchi_(&p[0]); }, [](auto p) { return positive(p[0]); }, nonnegative},
        {"gengam", 2, [](auto p) { return gengam_(&p[0], &p[1]); },
         [](auto p) { return positive(p[0]) && positive(p[1]) && p[1] / p[0] < 1e300; }, nonnegative},
        {"genf", 2, [](auto p) { return genf_(&p[0], &p[1]); }, [](auto p) { return positive(p[0]) && positive(p[1]); },
         nonnegative},
        {"genunf", 2, [](auto p) { return genunf_(&p[0], &p[1]); },
         [](auto p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && p[0] <= p[1]; },
         [](auto p, double x) { return x >= p[0] && x <= p[1]; }},
        {"ignbin", 2,
         [](auto p) {
             // The conversion relies on allowed having run first: it admits only whole numbers
             // from 0 to 1e9, whereas converting NaN or 1e300 to int would be undefined.
             int n = static_cast<int>(p[0]);
             return double(ignbin_(&n, &p[1]));
         },
         [](auto p) { return p[0] >= 0 && p[0] <= 1e9 && p[0] == std::floor(p[0]) && p[1] >= 0 && p[1] <= 1; },
         [](auto p, double x) { return x >= 0 && x <= std::floor(p[0]); }},
        {"ignpoi", 1, [](auto p) { return double(ignpoi_(&p[0])); }, [](auto p) { return at_least_zero(p[0]); },
         nonnegative},
        {"ignnbn", 2,
         [](auto p) {
             int n = static_cast<int>(p[0]);
             return double(ignnbn_(&n, &p[1]));
         },
         [](auto p) { return p[0] >= 0 && p[0] <= 1e9 && p[0] == std::floor(p[0]) && p[1] >= 0 && p[1] <= 1; },
         nonnegative},
        {"igngeom", 1, [](auto p) { return igngeom(p[0]); }, [](auto p) { return p[0] > 0 && p[0] <= 1; },
         [](auto, double x) { return std::isfinite(x) && x >= 1 && x == std::floor(x); }},
    };
}

TEST(EdgeParameters, EveryAllowedParameterGivesAValueOfTheLaw) {
    // Messages raised during the draws go to count_message until the earlier handler is put back
    // after the loops.
    kelvo_message_handler previous = kelvo_set_message_handler(count_message, nullptr);
    ASSERT_EQ(set_state_mt_simple(11), 1);
    for (const Deviate &d : deviates()) {
        std::vector<std::array<double, 3>> sets;
        // A one-parameter deviate gets a single dummy second value, which gives 13 sets without
        // repeats.
        for (double a : kEdges)
            for (double b : d.parameters > 1 ? kEdges : std::vector<double>{0.0}) sets.push_back({a, b, 0});
        for (const auto &p : sets) {
            // This check must come before the draw, because the draw functions convert parameters
            // without testing them.
            if (!d.allowed(p)) continue;
            for (int i = 0; i < 3; ++i) {
                const double x = d.draw(p);
                EXPECT_TRUE(!std::isnan(x) && d.in_support(p, x))
                    << d.name << "(" << p[0] << ", " << p[1] << ") gave " << x;
            }
        }
    }
    kelvo_set_message_handler(previous, nullptr);
}

// Parameters that make the result NaN whatever is drawn give NaN and draw nothing: the next
// uniform is the one a fresh generator gives first.
TEST(EdgeParameters, ParametersOutsideTheLawGiveNaNWithoutADraw) {
    struct Call {
        std::string name;
        std::function<double()> draw;
    };
    // The library takes its parameters by address, so each value needs a named variable. The
    // lambdas hold references to these, which stay alive for the whole test.
    double nan = kNaN, two = 2, five = 5, three = 3, one = 1, minus_one = -1, zero = 0;
    const std::vector<Call> calls = {
        {"gengam(NaN, 2)", [&] { return gengam_(&nan, &two); }},
        {"gengam(1, -1)", [&] { return gengam_(&one, &minus_one); }},
        {"genchi(0)", [&] { return genchi_(&zero); }},
        {"genf(NaN, 5)", [&] { return genf_(&nan, &five); }},
        {"genf(5, -1)", [&] { return genf_(&five, &minus_one); }},
        {"genf(5, 0)", [&] { return genf_(&five, &zero); }},
        {"gennch(NaN, 1)", [&] { return gennch_(&nan, &one); }},
        {"gennch(3, -1)", [&] { return gennch_(&three, &minus_one); }},
        {"gennch(3, NaN)", [&] { return gennch_(&three, &nan); }},
        {"gennf(3, -1, 1)", [&] { return gennf_(&three, &minus_one, &one); }},
        {"gennf(NaN, 5, 1)", [&] { return gennf_(&nan, &five, &one); }},
        {"gennf(3, 5, -1)", [&] { return gennf_(&three, &five, &minus_one); }},
    };
    ASSERT_EQ(set_state_mt_simple(7), 1);
    const double first = ranf_();
    for (const Call &c : calls) {
        // Reseeding for each call keeps the checks independent, so a call that draws is reported
        // under its own name and does not upset the ones after it.
        ASSERT_EQ(set_state_mt_simple(7), 1);
        EXPECT_TRUE(std::isnan(c.draw())) << c.name;
        EXPECT_EQ(ranf_(), first) << c.name << " drew";
    }
}

// Probability -0 is probability 0: the largest count, as +0 gives, with the same draws.
TEST(EdgeParameters, NegativeBinomialAtMinusZeroIsAtZero) {
    int n = 3;
    double plus = 0.0, minus = -0.0;
    ASSERT_EQ(set_state_mt_simple(5), 1);
    const int at_plus = ignnbn_(&n, &plus);
    const double next_after_plus = ranf_();
    // Both calls start from the same seed, so equal next uniforms show that they moved the
    // generator equally far.
    ASSERT_EQ(set_state_mt_simple(5), 1);
    EXPECT_EQ(ignnbn_(&n, &minus), at_plus);
    EXPECT_EQ(ranf_(), next_after_plus);
    EXPECT_EQ(at_plus, 2147483647);
}

TEST(EdgeParameters, IntegerUniformStaysWithinItsBounds) {
    ASSERT_EQ(set_state_mt_simple(5), 1);
    // Zero lies above -1e-300, so -1 is the only integer between the bounds. Rounding the upper
    // bound to the nearest integer would wrongly let 0 in.
    double low = -1, high = -1e-300;
    const double before = randmt();
    ASSERT_EQ(set_state_mt_simple(5), 1);
    EXPECT_EQ(ignuin_(&low, &high), -1.0);  // the only integer in range: no draw
    EXPECT_EQ(randmt(), before);
    // The lower bound exceeds the upper by 1e-20, so the range is empty and the result must be
    // NaN.
    double above = 1e-20, below = 0;
    EXPECT_TRUE(std::isnan(ignuin_(&above, &below)));
}

}  // namespace
