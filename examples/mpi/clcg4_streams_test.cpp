// Each stream starts where the scheme puts it: virtual generator g = s mod 101 moved on by
// b = floor(s / 101) segments is the initial state moved g 2^72 + b 2^41 steps, which is
// component j's seed times a_j to that power modulo m_j, computed here directly.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "clcg4_streams.h"
#include "kelvo/kelvo.h"

namespace {

using clcg4_streams::kGenerators;
using clcg4_streams::kMaxStreams;

constexpr std::array<uint64_t, 4> kMultiplier = {45991, 207707, 138556, 49689};
constexpr std::array<uint64_t, 4> kModulus = {2147483647, 2147483543, 2147483423, 2147483323};
constexpr std::array<double, 4> kDefaultSeeds = {11111111, 22222222, 33333333, 44444444};

uint64_t power_mod(uint64_t base, unsigned __int128 exponent, uint64_t m) {
    uint64_t result = 1;
    for (base %= m; exponent > 0; exponent >>= 1, base = base * base % m)
        if (exponent & 1) result = result * base % m;
    return result;
}

// The state p steps after seeds; a_j^(m_j - 1) = 1 modulo the prime m_j.
std::array<double, 4> state_after(const std::array<double, 4> &seeds, unsigned __int128 p) {
    std::array<double, 4> state;
    for (int j = 0; j < 4; ++j) {
        uint64_t m = kModulus[j];
        uint64_t factor = power_mod(kMultiplier[j], p % (m - 1), m);
        state[j] = static_cast<double>(static_cast<uint64_t>(seeds[j]) * factor % m);
    }
    return state;
}

TEST(Clcg4Streams, EachStreamStartsAtItsVirtualGeneratorMovedOnByWholeSegments) {
    const std::array<double, 4> own_seeds = {1, 2, 3, 4};
    const int64_t streams[] = {0,
                               1,
                               100,
                               101,
                               102,
                               205,
                               101 * 37 + 5,
                               101 * ((int64_t{1} << 20) + 3) + 50,
                               kMaxStreams - 101,
                               kMaxStreams - 1};
    for (const std::array<double, 4> *seeds : {&kDefaultSeeds, &own_seeds}) {
        for (int64_t s : streams) {
            SCOPED_TRACE(testing::Message() << "stream " << s << (seeds == &own_seeds ? ", seeds 1 2 3 4" : ""));
            kelvo_generator *generator = clcg4_streams::open_stream(s, seeds == &own_seeds ? seeds->data() : nullptr);
            ASSERT_NE(generator, nullptr);
            int g = static_cast<int>(s % kGenerators);
            unsigned __int128 b = static_cast<uint64_t>(s / kGenerators);
            EXPECT_EQ(kelvo_generator_get_stream(generator), g);
            std::array<double, 4> state;
            kelvo_generator_get_stream_state(generator, g, state.data());
            EXPECT_EQ(state, state_after(*seeds, (static_cast<unsigned __int128>(g) << 72) + (b << 41)));
            kelvo_generator_free(generator);
        }
    }
}

TEST(Clcg4Streams, RefusedSeedsGiveNoGenerator) {
    const double seeds[4] = {1, 2, 3, 0};
    EXPECT_EQ(clcg4_streams::open_stream(0, seeds), nullptr);
}

}  // namespace
