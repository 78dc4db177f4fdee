// The set-ups kept in DeviateCaches against computing them afresh: a deviate drawn with caches
// warmed (and evicted) by other parameters gives the bits and takes the draws of the same
// deviate drawn with fresh caches. The deviates are instantiated here over a source of our
// own, an MT19937 that counts its draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "variates/deviates.h"

namespace {

using namespace kelvo::variates;

struct CountingSource {
    std::mt19937 engine;
    uint64_t draws = 0;
    explicit CountingSource(uint32_t seed) : engine(seed) {}
    uint32_t draw() {
        ++draws;
        return static_cast<uint32_t>(engine());
    }
    double uniform() { return draw() * 0x1p-32; }
    uint32_t largest() const { return 0xffffffffu; }
};

// A deviate of parameter set `which`.
using Deviate = std::function<double(CountingSource &, DeviateCaches &, int which)>;

struct CacheCase {
    std::string name;
    int parameter_sets;
    Deviate deviate;
};

std::vector<CacheCase> cache_cases() {
    // Shapes, means and trial counts chosen to cross the branches of each set-up: GS and GD
    // (both GD set-up ranges), the Poisson table and PD, inversion and BTPE, BB and BC.
    static const double shapes[] = {2.5, 9.0, 0.7, 30.0, 1.0};
    static const double f_pairs[][2] = {{3, 7}, {5, 2}, {40, 60}};
    static const double means[] = {0.5, 3.5, 7.2, 9.99, 20, 45, 1e6};
    static const std::pair<int, double> binomials[] = {{100, 0.4}, {40, 0.2},  {1000, 0.7},       {60, 0.35},
                                                       {12, 0.8},  {200, 0.5}, {100, 0.4 + 1e-16}};
    static const double betas[][2] = {{2, 5}, {0.4, 0.6}, {30, 20}};
    return {
        {"gamma", 5, [](CountingSource &u, DeviateCaches &c, int k) { return standard_gamma(u, c, shapes[k]); }},
        {"F", 3,
         [](CountingSource &u, DeviateCaches &c, int k) { return f_deviate(u, c, f_pairs[k][0], f_pairs[k][1]); }},
        {"noncentral F", 3,
         [](CountingSource &u, DeviateCaches &c, int k) {
             return noncentral_f_deviate(u, c, f_pairs[k][0], f_pairs[k][1], 1.5);
         }},
        {"Poisson", 7,
         [](CountingSource &u, DeviateCaches &c, int k) { return double(poisson_deviate(u, c, means[k])); }},
        {"binomial", 7,
         [](CountingSource &u, DeviateCaches &c, int k) {
             return double(binomial_deviate(u, c, binomials[k].first, binomials[k].second));
         }},
        {"negative binomial", 2,
         [](CountingSource &u, DeviateCaches &c, int k) {
             return double(negative_binomial_deviate(u, c, 3 + 10 * k, 0.4));
         }},
        {"beta", 3,
         [](CountingSource &u, DeviateCaches &c, int k) { return beta_deviate(u, c, betas[k][0], betas[k][1]); }},
        {"geometric", 2,
         [](CountingSource &u, DeviateCaches &c, int k) { return geometric_deviate(u, c, k ? 1e-3 : 0.3); }},
    };
}

// Runs of one parameter set of random length, so that each set-up is both reused and evicted.
std::vector<int> parameter_sequence(int sets, int length) {
    std::mt19937 pick(97);
    std::vector<int> sequence;
    while (static_cast<int>(sequence.size()) < length) {
        int which = static_cast<int>(pick() % sets);
        int run = 1 + static_cast<int>(pick() % 4);
        for (int r = 0; r < run; ++r) sequence.push_back(which);
    }
    return sequence;
}

TEST(DeviateCaches, WarmCachesGiveTheBitsAndDrawsOfFreshOnes) {
    for (const CacheCase &c : cache_cases()) {
        SCOPED_TRACE(c.name);
        CountingSource warm_source(2026), fresh_source(2026);
        DeviateCaches warm;
        int step = 0;
        for (int which : parameter_sequence(c.parameter_sets, 20000)) {
            DeviateCaches fresh;
            double a = c.deviate(warm_source, warm, which);
            double b = c.deviate(fresh_source, fresh, which);
            ASSERT_EQ(std::bit_cast<uint64_t>(a), std::bit_cast<uint64_t>(b)) << "step " << step << ", set " << which;
            ASSERT_EQ(warm_source.draws, fresh_source.draws) << "step " << step;
            ++step;
        }
    }
}

TEST(DeviateCaches, CopiesCarryTheirSetUpsAndStayIndependent) {
    CountingSource first(5), second(5);
    DeviateCaches original;
    for (int i = 0; i < 50; ++i) poisson_deviate(first, original, 4.5);
    second.engine = first.engine;
    DeviateCaches copy = original;
    for (int i = 0; i < 200; ++i) {
        // The copy is moved to other parameters; the original keeps its own.
        binomial_deviate(second, copy, 80, 0.6);
        poisson_deviate(second, copy, 2.0);
    }
    second.engine = first.engine;
    DeviateCaches fresh;
    for (int i = 0; i < 500; ++i) ASSERT_EQ(poisson_deviate(first, original, 4.5), poisson_deviate(second, fresh, 4.5));
}

// BTPE's kept explicit ratios against the published loop, for every candidate within reach
// of m and beyond, asked for in a shuffled order so that the upward table grows in jumps and
// the downward one in holes.
TEST(DeviateCaches, BinomialExplicitRatiosAreTheLoopsBits) {
    const std::pair<int, double> setups[] = {{100, 0.4}, {1000, 0.3}, {60, 0.5}, {150, 0.25}, {2000000000, 0.01}};
    for (auto [n, prob] : setups) {
        SCOPED_TRACE(std::to_string(n) + ", " + std::to_string(prob));
        BinomialSetup b;
        binomial_detail::set_up(b, prob, n);
        ASSERT_GE(b.xnp, 30.0);
        BinomialRatios t;
        binomial_detail::forget(t);
        std::vector<int> candidates;
        for (int d = -90; d <= 90; ++d)
            if (b.m + d >= 0 && b.m + d <= n) candidates.push_back(b.m + d);
        std::shuffle(candidates.begin(), candidates.end(), std::mt19937(3));
        for (int pass = 0; pass < 2; ++pass)
            for (int ix : candidates)
                ASSERT_EQ(std::bit_cast<uint64_t>(binomial_detail::cached_ratio(t, b, ix)),
                          std::bit_cast<uint64_t>(binomial_detail::explicit_ratio(b, ix)))
                    << "ix " << ix << ", m " << b.m << ", pass " << pass;
    }
}

// The memoised multinomial run against one call per vector with fresh caches.
TEST(DeviateCaches, MultinomialMemoGivesTheCountsAndDrawsOfSingleVectors) {
    struct Multinomial {
        std::string name;
        int trials;
        std::vector<double> p;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> fifty(49, 1.0 / 50), many(299, 1.0 / 300);
    const std::vector<Multinomial> cases = {
        {"few trials", 10, fifty},
        {"counts that share memo slots", 100, {0.1, 0.25, 0.3}},
        {"BTPE", 3000, fifty},
        {"categories beyond the memo", 700, many},
        {"NaN and negative probabilities", 30, {0.2, nan, -0.1, 0.3}},
        {"probabilities summing past 1", 30, {0.7, 0.6, 0.2}},
        {"negative trials", -5, {0.3, 0.3}},
    };
    for (const Multinomial &m : cases) {
        SCOPED_TRACE(m.name);
        const int ncat = static_cast<int>(m.p.size()) + 1, vectors = 400;
        CountingSource memo_source(11), single_source(11);
        DeviateCaches memo_caches;
        std::vector<int> memoised(static_cast<size_t>(vectors) * ncat, -9), single(memoised.size(), -9);
        multinomial_deviates(memo_source, memo_caches, m.trials, m.p.data(), ncat, memoised.data(), vectors);
        for (int j = 0; j < vectors; ++j) {
            DeviateCaches fresh;
            multinomial_deviate(single_source, fresh, m.trials, m.p.data(), ncat, single.data() + j * ncat);
        }
        EXPECT_EQ(memoised, single);
        EXPECT_EQ(memo_source.draws, single_source.draws);
    }
}

}  // namespace
