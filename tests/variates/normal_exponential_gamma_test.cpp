// Normal, exponential and gamma deviates: exact values for chosen uniforms, the branch each
// shape takes, the set-up caches, bad shapes, and the distributions against exact bins.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "deviate_reference.h"
#include "kelvo/kelvo.h"
#include "uniform_feed.h"

namespace {

using kelvo_test::draws_taken;
using kelvo_test::feed_uniforms;

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Table entries of the normal algorithm as published: a(31), a(32), t(31), h(31).
constexpr double a31 = 1.862732, a32 = 2.153875, t31 = 0.5847031, h31 = 0.7010474;
// The magnitude of the deviate from a uniform u = 1 or 1/2: the top of interval 31.
const double kTopOfInterval31 = a31 + (1 - t31) * h31;

double sgamma(double a) { return sgamma_(&a); }

TEST(Fixture, FeedGivesTheChosenUniforms) {
    feed_uniforms({0.0, 0.5, 0x1p-32, 1 - 0x1p-32, 0.123456789 - std::fmod(0.123456789, 0x1p-32)});
    EXPECT_EQ(ranf_(), 0.0);
    EXPECT_EQ(ranf_(), 0.5);
    EXPECT_EQ(ranf_(), 0x1p-32);
    EXPECT_EQ(ranf_(), 1 - 0x1p-32);
    EXPECT_EQ(ranf_(), 0.123456789 - std::fmod(0.123456789, 0x1p-32));
    EXPECT_EQ(draws_taken(), 5);
}

TEST(Snorm, UniformZeroAndOneHalfGiveTheTopOfTheLastInterval) {
    feed_uniforms({0.0});
    EXPECT_DOUBLE_EQ(snorm_(), -kTopOfInterval31);
    EXPECT_EQ(draws_taken(), 1);
    feed_uniforms({0.5});
    EXPECT_DOUBLE_EQ(snorm_(), kTopOfInterval31);
    EXPECT_EQ(draws_taken(), 1);
}

TEST(Snorm, CentreAndTailPaths) {
    // u = 1 - 0.51171875 puts ustar = 0.25 in interval 31, below t(31): the second uniform
    // places w at 1/16 of the interval, accepted at once by Forsythe's comparison.
    feed_uniforms({0.51171875, 0.0625});
    EXPECT_DOUBLE_EQ(snorm_(), a31 + 0.0625 * (a32 - a31));
    EXPECT_EQ(draws_taken(), 2);

    // u = 1/2 + 2^-12 (negative side) falls in the tail; five doublings step from a(32) out to
    // the quantile of 1 - 2^-11, where the position is 0 and the next uniform accepts it. The
    // six table entries summed carry up to 7.5e-7 of rounding.
    feed_uniforms({0.5 - 0x1p-12, 0.5});
    EXPECT_NEAR(snorm_(), -3.2971933456919633, 7.5e-7);
    EXPECT_EQ(draws_taken(), 2);
}

TEST(Sexpo, ExactValues) {
    const double ln2 = 0.6931472f;
    struct Case {
        std::vector<double> uniforms;
        double expected;
        int draws;
    };
    const std::vector<Case> cases = {
        {{0.75}, 0.5, 1},                              // 2u - 1 = 0.5 <= ln 2
        {{0.25}, ln2, 1},                              // one doubling
        {{0x1p-32}, 31 * ln2, 1},                      // 31 doublings
        {{0.0, 0.75}, 0.5, 2},                         // a zero uniform is drawn again
        {{0.90625, 0.3125, 0.1875}, 0.1875 * ln2, 3},  // u = 0.8125: the minimum of two
    };
    for (const Case &c : cases) {
        if (c.uniforms.size() == 1) feed_uniforms({c.uniforms[0]});
        if (c.uniforms.size() == 2) feed_uniforms({c.uniforms[0], c.uniforms[1]});
        if (c.uniforms.size() == 3) feed_uniforms({c.uniforms[0], c.uniforms[1], c.uniforms[2]});
        EXPECT_EQ(sexpo_(), c.expected) << c.uniforms[0];
        EXPECT_EQ(draws_taken(), c.draws) << c.uniforms[0];
    }
}

TEST(Sexpo, SearchStopsAtTheEighthEntry) {
    // u = 1 - 2^-31 lies above q(8) = 0.9999999: the minimum is taken over eight uniforms.
    feed_uniforms({1 - 0x1p-32, 0.75, 0.5, 0.625, 0.4375, 0.875, 0.5625, 0.6875, 0.8125, 0.0625});
    EXPECT_EQ(sexpo_(), 0.4375 * static_cast<double>(0.6931472f));
    EXPECT_EQ(draws_taken(), 9);
}

TEST(Sgamma, ShapeOneUsesGdAndJustBelowUsesGs) {
    // GD: t = snorm_() > 0 is accepted at once as (s + t/2)^2 with s = sqrt(a - 1/2).
    feed_uniforms({0.5});
    EXPECT_DOUBLE_EQ(sgamma(1), std::pow(std::sqrt(0.5) + 0.5 * kTopOfInterval31, 2));
    EXPECT_EQ(draws_taken(), 1);

    // GS: p = b u < 1 gives x = p^(1/a), accepted against the exponential deviate ln 2.
    feed_uniforms({0.5, 0.25});
    double b = 1 + 0.3678794 * 0.999;
    EXPECT_DOUBLE_EQ(sgamma(0.999), std::exp(std::log(b * 0.5) / 0.999));
    EXPECT_EQ(draws_taken(), 2);
}

TEST(Sgamma, CaseBoundsSelectTheDoubleExponentialConstants) {
    // A negative normal deviate that fails the squeeze and the quotient test leads to the
    // double-exponential step; there e = 1/2 and u = 0 (accepted) give t = b + si/2, so the
    // deviate (s + t/2)^2 shows which b and si the shape selected.
    struct Case {
        double a;
        int which;
    };
    for (Case c : {Case{3.686, 1}, Case{3.6861, 2}, Case{13.022, 2}, Case{13.0221, 3}}) {
        double s2 = c.a - 0.5, s = std::sqrt(s2);
        double b, si;
        if (c.which == 1) {
            b = s + 0.463f + 0.178f * s2;
            si = 1.235f;
        } else if (c.which == 2) {
            b = 1.654f + 0.0076f * s2;
            si = 1.68f / s + 0.275f;
        } else {
            b = 1.77f;
            si = 0.75f;
        }
        double t = b + si * 0.5;
        feed_uniforms({0.0, 0.25, 0.75, 0.5});
        EXPECT_DOUBLE_EQ(sgamma(c.a), (s + 0.5 * t) * (s + 0.5 * t)) << c.a;
        EXPECT_EQ(draws_taken(), 4) << c.a;
    }
}

TEST(Sgamma, ResultsDoNotDependOnTheCache) {
    // Each shape's deviates from one seed, computed fresh, then again after other shapes.
    const std::vector<double> shapes = {2.5, 0.5, 2.5, 5, 0.999, 1, 20, 2.5, 3.686, 13.5, 1};
    std::map<double, std::vector<double>> first;
    for (double a : shapes) {
        ASSERT_EQ(set_state_mt_simple(99), 1);
        std::vector<double> x;
        for (int i = 0; i < 50; ++i) x.push_back(sgamma(a));
        auto [it, fresh] = first.emplace(a, x);
        if (!fresh) {
            EXPECT_EQ(it->second, x) << a;
        }
    }
    // Alternating shapes call by call.
    ASSERT_EQ(set_state_mt_simple(5), 1);
    std::vector<double> mixed;
    for (int i = 0; i < 40; ++i) mixed.push_back(sgamma(i % 2 ? 0.7 : 4.0));
    std::vector<double> replay;
    ASSERT_EQ(set_state_mt_simple(5), 1);
    for (int i = 0; i < 40; ++i) {
        // Touch the other shapes' set-ups between calls without drawing from mt.
        set_current_generator(1);
        sgamma(i % 2 ? 4.0 : 0.7);
        set_current_generator(0);
        replay.push_back(sgamma(i % 2 ? 0.7 : 4.0));
    }
    EXPECT_EQ(mixed, replay);
}

TEST(Sgamma, ShapesOutsideTheDomainGiveNaNWithoutDrawing) {
    ASSERT_EQ(set_state_mt_simple(1), 1);
    ranf_();
    for (double a : {0.0, -0.0, -1.0, -1e-300, -kInf, kNaN}) {
        EXPECT_TRUE(std::isnan(sgamma(a))) << a;
        EXPECT_TRUE(std::isnan(genchi_(&a))) << a;
    }
    EXPECT_EQ(draws_taken(), 0);
    EXPECT_EQ(sgamma(kInf), kInf);
    for (double a : {5e-324, 1e-300, 1e-10}) EXPECT_GE(sgamma(a), 0.0) << a;
    for (double a : {1e10, 1e300}) EXPECT_TRUE(std::isfinite(sgamma(a))) << a;
}

TEST(Wrappers, TheDeviatesDrawTheUniformsOfRanf) {
    // genunf_(0, 1) is one uniform as the deviates draw it: for every generator the same
    // values as ranf_ from the same state.
    const std::vector<std::function<void()>> seed = {
        [] { ASSERT_EQ(set_state_mt_simple(12345), 1); },
        [] { ASSERT_EQ(set_state_kiss(1, 2, 3, 4), 1); },
        [] { ASSERT_EQ(set_initial_seed_clcg4(11, 22, 33, 44), 1); },
        [] { ASSERT_EQ(set_state_clcg2(1234, 5678), 1); },
        [] { ASSERT_EQ(set_state_urand(777), 1); },
        [] { ASSERT_EQ(set_state_fsultra_simple(99, 101), 1); },
    };
    double low = 0, high = 1;
    for (int g = 0; g < 6; ++g) {
        set_current_generator(g);
        seed[g]();
        std::vector<double> ours(1000), reference(1000);
        for (double &u : ours) u = genunf_(&low, &high);
        seed[g]();
        for (double &u : reference) u = ranf_();
        EXPECT_EQ(ours, reference) << "generator " << g;
    }
    set_current_generator(0);
}

TEST(Wrappers, UniformNormalGammaExponential) {
    double low = 2, high = 2;
    ASSERT_EQ(set_state_mt_simple(3), 1);
    EXPECT_EQ(genunf_(&low, &high), 2.0);
    low = 5;
    for (int i = 0; i < 100; ++i) {
        double x = genunf_(&low, &high);
        EXPECT_TRUE(x > 2 && x <= 5) << x;
    }

    // The same uniforms through each wrapper and through the standard deviate it scales.
    double mean = -1, sd = 3, rate1 = 1, rate2 = 2, shape = 2.5, scale = 4;
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(set_state_mt_simple(40 + i), 1);
        double z = snorm_(), g = sgamma(shape), e = sexpo_();
        ASSERT_EQ(set_state_mt_simple(40 + i), 1);
        EXPECT_EQ(gennor_(&mean, &sd), sd * z + mean);
        EXPECT_EQ(gengam_(&rate1, &shape), g);
        EXPECT_EQ(genexp_(&scale), e * scale);
        ASSERT_EQ(set_state_mt_simple(40 + i), 1);
        snorm_();
        EXPECT_EQ(gengam_(&rate2, &shape), g / 2);
    }
    sd = 0;
    EXPECT_EQ(gennor_(&mean, &sd), mean);
}

// ---- Distributions -----------------------------------------------------------------------

constexpr long kSample = 200000;

const std::map<std::string, std::function<double()>> &continuous_draws() {
    static const std::map<std::string, std::function<double()>> draws = [] {
        std::map<std::string, std::function<double()>> d;
        d["snorm"] = [] { return snorm_(); };
        d["gennor(3, 2)"] = [] {
            double m = 3, s = 2;
            return gennor_(&m, &s);
        };
        d["sexpo"] = [] { return sexpo_(); };
        d["genexp(2.5)"] = [] {
            double m = 2.5;
            return genexp_(&m);
        };
        d["genunf(-1, 3)"] = [] {
            double l = -1, h = 3;
            return genunf_(&l, &h);
        };
        d["gengam(2, 3)"] = [] {
            double rate = 2, shape = 3;
            return gengam_(&rate, &shape);
        };
        for (const char *a : {"0.05", "0.3", "0.999", "1", "2.5", "3.686", "5", "13.022", "20", "200"})
            d[std::string("sgamma(") + a + ")"] = [shape = std::stod(a)] { return sgamma(shape); };
        return d;
    }();
    return draws;
}

const kelvo_test::ContinuousReference &reference(const std::string &id) {
    auto it = std::find_if(std::begin(kelvo_test::kContinuousReference), std::end(kelvo_test::kContinuousReference),
                           [&](const auto &r) { return id == r.id; });
    if (it == std::end(kelvo_test::kContinuousReference)) throw std::runtime_error("no reference for " + id);
    return *it;
}

double chi_square_of(const kelvo_test::ContinuousReference &ref, const std::vector<double> &x) {
    std::vector<long> counts(kelvo_test::kContinuousBins, 0);
    for (double v : x) ++counts[std::upper_bound(ref.edges.begin(), ref.edges.end(), v) - ref.edges.begin()];
    std::vector<double> p(kelvo_test::kContinuousBins, 1.0 / kelvo_test::kContinuousBins);
    return kelvo_test::chi_square(counts, p, static_cast<long>(x.size()));
}

const double kBound = kelvo_test::kChiSquareBound[kelvo_test::kContinuousBins - 1];

TEST(Distributions, ChiSquareAndMomentsAgainstExactBins) {
    unsigned seed = 1000;
    for (const auto &[id, draw] : continuous_draws()) {
        const auto &ref = reference(id);
        ASSERT_EQ(set_state_mt_simple(seed++), 1);
        std::vector<double> x(kSample);
        for (double &v : x) v = draw();
        EXPECT_LT(chi_square_of(ref, x), kBound) << id;
        kelvo_test::expect_moments(id, x, ref.mean, ref.variance);
    }
}

TEST(Distributions, EveryGeneratorFeedsTheDeviates) {
    // The normal and gamma deviates from each base generator: the uniforms come from the
    // current one.
    for (int g = 0; g < 6; ++g) {
        set_current_generator(g);
        std::vector<double> z(kSample), x(kSample);
        for (double &v : z) v = snorm_();
        for (double &v : x) v = sgamma(2.5);
        EXPECT_LT(chi_square_of(reference("snorm"), z), kBound) << "generator " << g;
        EXPECT_LT(chi_square_of(reference("sgamma(2.5)"), x), kBound) << "generator " << g;
    }
    set_current_generator(0);
}

}  // namespace
