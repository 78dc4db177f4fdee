// Binomial, Poisson, negative binomial and geometric deviates and the sign transfer: the edge
// values, the method each parameter selects, the caches, the sentinels outside the domain, and
// the distributions against exact bins.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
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

int ignbin(int n, double p) { return ignbin_(&n, &p); }
int ignpoi(double mu) { return ignpoi_(&mu); }
int ignnbn(int n, double p) { return ignnbn_(&n, &p); }

TEST(Ignbin, CertainOutcomesAndNoTrials) {
    ASSERT_EQ(set_state_mt_simple(1), 1);
    for (int n : {1, 10, 29, 30, 100, 1000, 1000000, INT_MAX}) {
        EXPECT_EQ(ignbin(n, 0), 0) << n;
        EXPECT_EQ(ignbin(n, 1), n) << n;
    }
    for (double p : {0.0, 0.3, 0.5, 0.9, 1.0}) EXPECT_EQ(ignbin(0, p), 0) << p;
}

TEST(Ignbin, OneHalfIsNotReflected) {
    // Inversion from a uniform 0 gives 0 successes; reflected (p above 1/2) it gives n.
    feed_uniforms({0.0});
    EXPECT_EQ(ignbin(10, 0.5), 0);
    feed_uniforms({0.0});
    EXPECT_EQ(ignbin(10, 0.5000001), 10);
}

TEST(Ignbin, InversionBelowThirtyAndBtpeFromThirty) {
    // n min(p, 1 - p) = 29.5: inversion, one uniform; 0 is below q^n.
    feed_uniforms({0.0});
    EXPECT_EQ(ignbin(59, 0.5), 0);
    EXPECT_EQ(draws_taken(), 1);
    // Exactly 30: BTPE, two uniforms a try. u = 0 lies in the triangle, whose point is
    // xm - p1 v with xm = 30.5 and p1 = [2.195 sqrt(15) - 2.3] + 0.5 = 6.5.
    feed_uniforms({0.0, 0.5});
    EXPECT_EQ(ignbin(60, 0.5), 27);
    EXPECT_EQ(draws_taken(), 2);
    // BTPE always takes uniforms in pairs.
    ASSERT_EQ(set_state_mt_simple(6), 1);
    ranf_();
    for (int i = 0; i < 100; ++i) ignbin(60, 0.5);
    EXPECT_EQ(draws_taken() % 2, 0);
}

TEST(Ignbin, TailCandidatesAtInfinityAreRejected) {
    // n = 1000, p = 0.3: xm = 300.5, p1 = 28.5, and p2/p4 < 15/16 <= p3/p4. A uniform v = 0 puts
    // the left-tail (u = 15/16) or right-tail (u just below 1) candidate at infinity; it is
    // rejected and the next pair lands in the triangle at xm - p1/2.
    for (double u : {0.9375, 1 - 0x1p-32}) {
        feed_uniforms({u, 0.0, 0.0, 0.5});
        EXPECT_EQ(ignbin(1000, 0.3), 286) << u;
        EXPECT_EQ(draws_taken(), 4) << u;
    }
}

TEST(Ignbin, LargeCountsStayInRange) {
    ASSERT_EQ(set_state_mt_simple(12), 1);
    for (int i = 0; i < 2000; ++i) {
        int x = ignbin(INT_MAX, 0.5);
        EXPECT_TRUE(std::abs(x - 1073741823.5) < 6 * 23170.5) << x;
        int y = ignbin(INT_MAX, 0.999999999);
        EXPECT_TRUE(y <= INT_MAX && y > INT_MAX - 40) << y;
    }
}

TEST(Ignpoi, ZeroMeanAndTheMethodEachMeanSelects) {
    feed_uniforms({0.5});
    EXPECT_EQ(ignpoi(0), 0);
    EXPECT_EQ(draws_taken(), 1);
    // PD: the normal deviate 2.1538748 from u = 1/2 gives g = 10 + sqrt(10) 2.1538748 = 16.8,
    // at once above l = 8.
    feed_uniforms({0.5});
    EXPECT_EQ(ignpoi(10), 16);
    EXPECT_EQ(draws_taken(), 1);
    // The table: the first k whose cumulative probability reaches 1/2, the median 10.
    feed_uniforms({0.5});
    EXPECT_EQ(ignpoi(9.999), 10);
    EXPECT_EQ(draws_taken(), 1);
}

TEST(Ignpoi, NegativeNormalSampleGoesStraightToTheExponentialStep) {
    // The tail normal deviate -3.297 gives g = 10 - 3.162 * 3.297 < 0; step E then draws
    // e = 1/2 and u = 1/2: t = 1.8 + 1/2, k = [10 + sqrt(10) 2.3] = 17, accepted by step H.
    feed_uniforms({0.5 - 0x1p-12, 0.5, 0.75, 0.75});
    EXPECT_EQ(ignpoi(10), 17);
    EXPECT_EQ(draws_taken(), 4);
}

TEST(Caches, ResultsDoNotDependOnTheCache) {
    struct Draw {
        const char *what;
        std::function<double()> draw;
    };
    const std::vector<Draw> draws = {
        {"ignbin(10, 0.3)", [] { return ignbin(10, 0.3); }},
        {"ignbin(1000, 0.3)", [] { return ignbin(1000, 0.3); }},
        {"ignbin(1000, 0.7)", [] { return ignbin(1000, 0.7); }},
        {"ignbin(11, 0.3)", [] { return ignbin(11, 0.3); }},
        {"ignpoi(50)", [] { return ignpoi(50); }},
        {"ignpoi(3)", [] { return ignpoi(3); }},
        {"ignpoi(51)", [] { return ignpoi(51); }},
        {"ignnbn(5, 0.3)", [] { return ignnbn(5, 0.3); }},
        {"igngeom(0.2)", [] { return igngeom(0.2); }},
        {"igngeom(0.7)", [] { return igngeom(0.7); }},
    };
    std::map<std::string, std::vector<double>> first;
    for (int round = 0; round < 2; ++round) {
        for (size_t k = 0; k < draws.size(); ++k) {
            // Round 1 runs the cases in the opposite order, so each follows other set-ups.
            const Draw &d = draws[round == 0 ? k : draws.size() - 1 - k];
            ASSERT_EQ(set_state_mt_simple(77), 1);
            std::vector<double> x;
            for (int i = 0; i < 60; ++i) x.push_back(d.draw());
            auto [it, fresh] = first.emplace(d.what, x);
            if (!fresh) {
                EXPECT_EQ(it->second, x) << d.what;
            }
        }
    }
    // Interleaved call by call: the other parameters' set-ups are touched through another
    // generator between the draws from mt.
    ASSERT_EQ(set_state_mt_simple(9), 1);
    std::vector<double> plain;
    for (int i = 0; i < 200; ++i) plain.push_back(ignbin(1000, 0.3) + ignpoi(50) * 1e4);
    ASSERT_EQ(set_state_mt_simple(9), 1);
    std::vector<double> interleaved;
    for (int i = 0; i < 200; ++i) {
        set_current_generator(1);
        ignbin(1000, 0.31);
        ignpoi(5);
        set_current_generator(0);
        double b = ignbin(1000, 0.3);
        set_current_generator(1);
        ignbin(999, 0.3);
        ignpoi(49);
        set_current_generator(0);
        interleaved.push_back(b + ignpoi(50) * 1e4);
    }
    EXPECT_EQ(plain, interleaved);
}

TEST(Ignnbn, DegenerateCases) {
    ASSERT_EQ(set_state_mt_simple(4), 1);
    ranf_();
    EXPECT_EQ(ignnbn(0, 0.3), 0);
    EXPECT_EQ(ignnbn(0, 0), 0);
    EXPECT_EQ(draws_taken(), 0);
    // p = 1: no failures; p = 0: no bound on the failures, the largest count.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(ignnbn(5, 1), 0);
        EXPECT_EQ(ignnbn(5, 0), INT_MAX);
    }
}

TEST(OutsideTheDomain, SentinelsWithoutDrawing) {
    ASSERT_EQ(set_state_mt_simple(4), 1);
    ranf_();
    for (double p : {kNaN, -0.1, 1.5, kInf, -kInf}) {
        EXPECT_EQ(ignbin(5, p), -1) << p;
        EXPECT_EQ(ignnbn(5, p), -1) << p;
        EXPECT_TRUE(std::isnan(igngeom(p))) << p;
    }
    EXPECT_EQ(ignbin(-1, 0.5), -1);
    EXPECT_EQ(ignnbn(-1, 0.5), -1);
    for (double mu : {-1.0, -1e-300, kNaN, -kInf}) EXPECT_EQ(ignpoi(mu), -1) << mu;
    for (double mu : {2.1e9, 1e300, kInf}) EXPECT_EQ(ignpoi(mu), INT_MAX) << mu;
    for (double p : {0.0, -0.0}) EXPECT_TRUE(std::isnan(igngeom(p)));
    EXPECT_EQ(draws_taken(), 0);
    // The largest mean drawn stays within the 32-bit range.
    for (int i = 0; i < 1000; ++i) {
        int k = ignpoi(2e9);
        EXPECT_TRUE(k > 2e9 - 7 * 44722 && k < 2e9 + 7 * 44722) << k;
    }
}

TEST(Igngeom, InversionValues) {
    ASSERT_EQ(set_state_mt_simple(4), 1);
    ranf_();
    EXPECT_EQ(igngeom(1), 1.0);
    EXPECT_EQ(draws_taken(), 0);
    feed_uniforms({0.0});
    EXPECT_EQ(igngeom(0.3), 1.0);
    // ln(1 - 0.8125) / ln(1 - 0.5) = 2.415: the third trial.
    feed_uniforms({0.8125});
    EXPECT_EQ(igngeom(0.5), 3.0);
    EXPECT_EQ(draws_taken(), 1);
}

TEST(Fsign, SignTransfer) {
    EXPECT_EQ(fsign1(-3, 0), 3);
    EXPECT_EQ(fsign1(3, -0.5), -3);
    EXPECT_EQ(fsign1(-3, -0.0), 3);
    EXPECT_EQ(fsign1(2, 5), 2);
    EXPECT_EQ(fsign(-3, 0), 3);
    EXPECT_EQ(fsign(3, -0.5), -3);
}

// ---- Distributions -----------------------------------------------------------------------

constexpr long kSample = 200000;

std::function<double()> draw_for(const std::string &id) {
    std::string name = id.substr(0, id.find('('));
    std::vector<double> p;
    for (size_t at = id.find('(') + 1; at < id.size();) {
        size_t end = id.find_first_of(",)", at);
        p.push_back(std::stod(id.substr(at, end - at)));
        at = end + 2;
    }
    if (name == "ignbin") return [n = static_cast<int>(p[0]), q = p[1]] { return ignbin(n, q); };
    if (name == "ignpoi") return [mu = p[0]] { return ignpoi(mu); };
    if (name == "ignnbn") return [n = static_cast<int>(p[0]), q = p[1]] { return ignnbn(n, q); };
    if (name == "igngeom") return [q = p[0]] { return igngeom(q); };
    return nullptr;
}

TEST(Distributions, ChiSquareAndMomentsAgainstExactBins) {
    unsigned seed = 3000;
    for (const auto &ref : kelvo_test::kDiscreteReference) {
        std::function<double()> draw = draw_for(ref.id);
        ASSERT_TRUE(draw) << ref.id;
        ASSERT_EQ(set_state_mt_simple(seed++), 1);
        std::vector<double> x(kSample);
        for (double &v : x) v = draw();
        std::vector<long> counts(ref.bins, 0);
        for (double v : x) {
            int j = 0;
            while (v > ref.upper[j]) ++j;
            ++counts[j];
        }
        std::vector<double> p(ref.probability.begin(), ref.probability.begin() + ref.bins);
        EXPECT_LT(kelvo_test::chi_square(counts, p, kSample), kelvo_test::kChiSquareBound[ref.bins - 1]) << ref.id;
        kelvo_test::expect_moments(ref.id, x, ref.mean, ref.variance);
    }
}

}  // namespace
