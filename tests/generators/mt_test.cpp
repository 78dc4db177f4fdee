// MT19937 against the standard library's std::mt19937, which uses the same seeding formula,
// plus the state vector and its refusals.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "kelvo/kelvo.h"

namespace {

using State = std::array<double, 625>;

State read_state() {
    State s{};
    get_state_mt(s.data());
    return s;
}

std::vector<uint32_t> draws(int count) {
    std::vector<uint32_t> out(static_cast<size_t>(count));
    for (auto &x : out) x = randmt();
    return out;
}

// The seeds include both ends of the accepted range, 0 and 4294967295. Each run of 200000 draws
// spans about 320 blocks of 624 words, so an error in regeneration as well as in seeding or
// tempering shows.
TEST(MersenneTwister, MatchesStdMt19937OverLongRuns) {
    for (double seed : {0.0, 1.0, 5489.0, 19650218.0, 4294967295.0}) {
        ASSERT_EQ(set_state_mt_simple(seed), 1);
        std::mt19937 reference(static_cast<uint32_t>(seed));
        for (int i = 0; i < 200000; ++i) ASSERT_EQ(randmt(), reference()) << "seed " << seed << " draw " << i;
    }
}

TEST(MersenneTwister, SeedZeroFirstOutput) {
    ASSERT_EQ(set_state_mt_simple(0), 1);
    EXPECT_EQ(randmt(), 2357136044u);
}

TEST(MersenneTwister, BadSeedsAreRefusedAndChangeNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (double seed : {4294967296.0, -1.0, 1.5, nan, inf, -inf}) {
        ASSERT_EQ(set_state_mt_simple(77), 1);
        // One draw moves the generator off its freshly seeded state, so a refused call that reset
        // the position or reseeded would show in the comparison.
        randmt();
        State before = read_state();
        testing::internal::CaptureStdout();
        EXPECT_EQ(set_state_mt_simple(seed), 0) << seed;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Bad seed for mt, must be an int in [0, 2^32-1]\n");
        EXPECT_EQ(read_state(), before) << seed;
    }
}

TEST(MersenneTwister, StateVectorRoundTripReproducesTheStream) {
    ASSERT_EQ(set_state_mt_simple(2024), 1);
    draws(1000);  // somewhere inside a block
    State saved = read_state();
    // Seeding leaves the position at 624, the first draw regenerates, and the position then counts
    // the words used in the current block: 1000 draws are one whole block and 376 words of the
    // next.
    EXPECT_EQ(saved[0], 1000 - 624);
    std::vector<uint32_t> first = draws(3000);
    ASSERT_EQ(set_state_mt(saved.data()), 1);
    EXPECT_EQ(draws(3000), first);
}

TEST(MersenneTwister, PositionOf624RegeneratesBeforeTheNextDraw) {
    ASSERT_EQ(set_state_mt_simple(42), 1);
    State fresh = read_state();
    EXPECT_EQ(fresh[0], 624);
    // These draws regenerate the block and overwrite its words, so the restore has to bring back
    // the words as well as the position.
    draws(10);
    ASSERT_EQ(set_state_mt(fresh.data()), 1);
    std::mt19937 reference(42);
    // More than 624 draws, so the restored words also have to feed a second regeneration
    // correctly.
    for (int i = 0; i < 700; ++i) ASSERT_EQ(randmt(), reference());
}

TEST(MersenneTwister, StatePositionChecks) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    ASSERT_EQ(set_state_mt_simple(9), 1);
    State good = read_state();
    for (double position : {0.0, 625.0, 0.5, -3.0, nan, 1e10}) {
        State s = good;
        s[0] = position;
        s[5] = 12345;  // a refused vector must not leave any word behind
        testing::internal::CaptureStdout();
        EXPECT_EQ(set_state_mt(s.data()), 0) << position;
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "The first component of the mt state mt, must be an int in [1, 624]\n");
        EXPECT_EQ(read_state(), good) << position;
    }
    State s = good;
    // The position is truncated before its range is checked: 3.9 is taken as 3, while 0.5 above
    // becomes 0 and is refused.
    s[0] = 3.9;
    ASSERT_EQ(set_state_mt(s.data()), 1);
    EXPECT_EQ(read_state()[0], 3);
}

TEST(MersenneTwister, WordsAreTakenModulo2To32) {
    ASSERT_EQ(set_state_mt_simple(1), 1);
    State s = read_state();
    s[0] = 624;
    s[1] = -1;                                        // all ones
    s[2] = 4294967296.0 + 7;                          // wraps to 7
    s[3] = 1e300;                                     // far beyond 64 bits, still defined
    s[4] = std::numeric_limits<double>::quiet_NaN();  // no integer at all: 0
    s[5] = 12.75;                                     // truncated toward zero
    // Truncation comes before wrapping: -12.75 becomes -12, which is 4294967296 - 12 = 4294967284.
    s[6] = -12.75;
    ASSERT_EQ(set_state_mt(s.data()), 1);
    State back = read_state();
    EXPECT_EQ(back[1], 4294967295.0);
    EXPECT_EQ(back[2], 7.0);
    // A double near 1e300 is a multiple of 2^944, so this remainder is exactly 0.
    EXPECT_EQ(back[3], std::fmod(1e300, 4294967296.0));
    EXPECT_EQ(back[4], 0.0);
    EXPECT_EQ(back[5], 12.0);
    EXPECT_EQ(back[6], 4294967284.0);
}

TEST(MersenneTwister, AllZeroWordsAreAccepted) {
    State s{};
    // Position 1 is the lowest accepted one, and it lets the next draw read a stored word without
    // regenerating.
    s[0] = 1;
    ASSERT_EQ(set_state_mt(s.data()), 1);
    EXPECT_EQ(randmt(), 0u);  // word 1 is zero and tempers to zero
}

}  // namespace
