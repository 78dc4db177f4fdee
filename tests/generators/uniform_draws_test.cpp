// ranf_, ignlgi and ignuin_ over the current generator, and the selection itself.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "kelvo/kelvo.h"

namespace {

using State = std::array<double, 625>;

State mt_state() {
    State s{};
    get_state_mt(s.data());
    return s;
}

// The inverse of MT19937's output tempering: the word that makes randmt return `y`.
uint32_t untemper(uint32_t y) {
    // A shift of 18 leaves the top 18 bits unchanged, and the low 14 were mixed only with those,
    // so the same step undoes itself.
    y ^= y >> 18;
    // The mask's lowest bit is 17, so the shift by 15 reads only bits up to 16, which this step
    // never changes; one pass is enough.
    y ^= (y << 15) & 0xefc60000u;
    uint32_t x = y;
    // The low 7 bits start out right and each pass corrects 7 more: 14, 21, 28, then all 32.
    for (int i = 0; i < 5; ++i) x = y ^ ((x << 7) & 0x9d2c5680u);
    y = x;
    x = y;
    // The same from the top: 11 bits are right at the start, then 22, then all 32.
    for (int i = 0; i < 3; ++i) x = y ^ (x >> 11);
    return x;
}

// Sets mt so that its next raw draw is `draw`.
void next_mt_draw_is(uint32_t draw) {
    State s = mt_state();
    // Position 1 makes the next draw read word 1 without regenerating. Words sit one place later
    // in the vector, after the position, so word 1 is s[2].
    s[0] = 1;
    s[2] = untemper(draw);
    // A failed ASSERT here returns from this helper only; the calling test goes on.
    ASSERT_EQ(set_state_mt(s.data()), 1);
}

// The selections are shared by the whole program, so this holds only while tests that change them
// put them back.
TEST(UniformDraws, StartsOnMtAndVirtualGeneratorZero) {
    EXPECT_EQ(get_current_generator(), 0);
    EXPECT_EQ(get_current_generator_clcg4(), 0);
}

TEST(UniformDraws, RanfAndIgnlgiScaleTheRawDraws) {
    ASSERT_EQ(set_state_mt_simple(31337), 1);
    std::mt19937 reference(31337);
    for (int i = 0; i < 5000; ++i) {
        uint32_t raw = reference();
        if (i % 2) {
            // Exact equality is fair: a 32-bit integer fits in a double and scaling by a power of
            // two does not round.
            ASSERT_EQ(ranf_(), raw * 0x1p-32);
        } else {
            ASSERT_EQ(ignlgi(), static_cast<double>(raw));
        }
    }
}

TEST(UniformDraws, FillRanfMatchesSuccessiveRanfCalls) {
    // Long enough to cross several block regenerations, starting mid-block.
    const int64_t count = 5000;
    const double width = 3.7, low = -1.25;
    ASSERT_EQ(set_state_mt_simple(8), 1);
    // This leaves 524 words in the block, so 5000 more draws use those up and regenerate eight
    // times.
    for (int i = 0; i < 100; ++i) ranf_();
    State start = mt_state();
    std::vector<double> expected(count);
    for (double &x : expected) x = ranf_() * width + low;
    State end = mt_state();

    ASSERT_EQ(set_state_mt(start.data()), 1);
    // The filler lies outside the range of results, -1.25 to 2.45, so an element left unwritten
    // cannot pass.
    std::vector<double> filled(count, -99.0);
    fill_ranf(filled.data(), count, width, low);
    EXPECT_EQ(filled, expected);
    EXPECT_EQ(mt_state(), end);

    fill_ranf(filled.data(), 0, width, low);
    fill_ranf(filled.data(), -5, width, low);
    EXPECT_EQ(mt_state(), end);
}

TEST(UniformDraws, RanfCoversZeroAndStaysBelowOne) {
    next_mt_draw_is(0);
    EXPECT_EQ(ranf_(), 0.0);
    next_mt_draw_is(0xffffffffu);
    double top = ranf_();
    EXPECT_LT(top, 1.0);
    EXPECT_EQ(top, 1.0 - 0x1p-32);
}

TEST(UniformDraws, IgnuinWithOneIntegerMakesNoDraw) {
    ASSERT_EQ(set_state_mt_simple(5), 1);
    State before = mt_state();
    double low = -7, high = -7;
    EXPECT_EQ(ignuin_(&low, &high), -7);
    // The count is high - low + 1 = 1.5, truncated to 1, which leaves only low itself.
    low = 3, high = 3.5;  // one integer after truncation of the count
    EXPECT_EQ(ignuin_(&low, &high), 3);
    EXPECT_EQ(mt_state(), before);
}

TEST(UniformDraws, IgnuinOnRangesItCannotDrawFromGivesNaN) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double low, high;
    };
    const Case cases[] = {
        {1, 0.5},         // count 0 after truncation
        {5, 1},           // low above high
        {0, 2147483561},  // count 2147483562, one above the bound
        {-1e300, 1e300},  // far beyond 32 bits
        {nan, 3},        {0, nan}, {-inf, 0}, {0, inf}, {inf, inf},
    };
    ASSERT_EQ(set_state_mt_simple(5), 1);
    State before = mt_state();
    for (auto c : cases) EXPECT_TRUE(std::isnan(ignuin_(&c.low, &c.high))) << c.low << " " << c.high;
    EXPECT_EQ(mt_state(), before);
}

// Accepted draws are those below the largest multiple of the count not above 2^32 - 1.
TEST(UniformDraws, IgnuinRejectsAboveTheThreshold) {
    for (double count : {1500000000.0, 2147483561.0, 7.0, 2.0}) {
        ASSERT_EQ(set_state_mt_simple(99), 1);
        std::mt19937 reference(99);
        const uint32_t n = static_cast<uint32_t>(count);
        // For 1500000000 the threshold is 3000000000, so about 30% of raw draws are rejected; for
        // 7 it is 4294967292, and rejections are very rare.
        const uint32_t threshold = 4294967295u - 4294967295u % n;
        double low = -100, high = low + count - 1;
        for (int i = 0; i < 20000; ++i) {
            // The reference skips the same rejected draws, so the two streams stay in step only if
            // ignuin_ uses one raw draw for each attempt.
            uint32_t u;
            do u = reference();
            while (u >= threshold);
            ASSERT_EQ(ignuin_(&low, &high), low + u % n) << "count " << count << " draw " << i;
        }
    }
}

TEST(UniformDraws, IgnuinIsUniformOnASmallRange) {
    ASSERT_EQ(set_state_mt_simple(12345), 1);
    std::array<int, 6> counts{};
    const int total = 60000;
    double low = 1, high = 6;
    for (int i = 0; i < total; ++i) {
        double x = ignuin_(&low, &high);
        // This must stop the test before the next line, where x - 1 is the array index.
        ASSERT_TRUE(x >= 1 && x <= 6 && x == std::floor(x)) << x;
        ++counts[static_cast<size_t>(x - 1)];
    }
    double chi2 = 0;
    // Each value is expected 10000 times, so a count off by 100 adds 1 to the sum. The seed is
    // fixed, so the result is the same on every run.
    for (int c : counts) chi2 += (c - total / 6.0) * (c - total / 6.0) / (total / 6.0);
    EXPECT_LT(chi2, 20.5);  // the 0.999 quantile of chi-square with 5 degrees of freedom
}

TEST(UniformDraws, SelectionIgnoresGeneratorsItCannotDrawFrom) {
    for (int g : {-1, 6, 100}) {
        set_current_generator(g);
        EXPECT_EQ(get_current_generator(), 0) << g;
    }
    for (int g : {-1, 101}) {
        set_current_generator_clcg4(g);
        EXPECT_EQ(get_current_generator_clcg4(), 0) << g;
    }
    set_current_generator_clcg4(100);
    EXPECT_EQ(get_current_generator_clcg4(), 100);
    // Put back to 0 because the selection outlives this test.
    set_current_generator_clcg4(0);
}

}  // namespace
