// Test fixtures for the deviate routines: making ranf_ return chosen uniforms, counting the
// uniforms a call takes, and a chi-square statistic against exact bins.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "kelvo/kelvo.h"

namespace kelvo_test {

// The MT19937 output tempering inverted: the state word that tempers to y.
inline uint32_t untemper(uint32_t y) {
    y ^= y >> 18;
    // y ^= (y << 15) & 0xefc60000 undone fifteen bits at a time.
    uint32_t w = y;
    for (int i = 0; i < 2; ++i) w = y ^ ((w << 15) & 0xefc60000u);
    y = w;
    // y ^= (y << 7) & 0x9d2c5680 undone seven bits at a time.
    uint32_t x = y;
    for (int i = 0; i < 4; ++i) x = y ^ ((x << 7) & 0x9d2c5680u);
    // y ^= y >> 11 undone.
    uint32_t z = x;
    for (int i = 0; i < 2; ++i) z = x ^ (z >> 11);
    return z;
}

// Selects mt and gives it a state whose next draws are exactly the given uniforms (each a
// multiple of 2^-32 in [0, 1)); the draws after them are zeros.
inline void feed_uniforms(std::initializer_list<double> uniforms) {
    set_current_generator(0);
    std::array<double, 625> state{};
    state[0] = 1;  // the next draw delivers word 1
    int word = 1;
    for (double u : uniforms) {
        double draw = u * 4294967296.0;
        EXPECT_TRUE(draw >= 0 && draw < 4294967296.0 && draw == std::floor(draw)) << u;
        state[1 + word++] = untemper(static_cast<uint32_t>(draw));
    }
    ASSERT_EQ(set_state_mt(state.data()), 1);
}

// The number of mt draws taken since feed_uniforms (or since a seeding followed by one draw).
inline int draws_taken() {
    std::array<double, 625> state{};
    get_state_mt(state.data());
    return static_cast<int>(state[0]) - 1;
}

// Pearson's chi-square statistic of counts against expected probabilities.
inline double chi_square(const std::vector<long> &counts, const std::vector<double> &probabilities, long n) {
    double statistic = 0;
    for (size_t j = 0; j < counts.size(); ++j) {
        double expected = probabilities[j] * static_cast<double>(n);
        statistic += (counts[j] - expected) * (counts[j] - expected) / expected;
    }
    return statistic;
}

// Sample mean and variance.
struct Moments {
    double mean = 0, variance = 0;
};

inline Moments moments(const std::vector<double> &x) {
    long double sum = 0;
    for (double v : x) sum += v;
    long double mean = sum / x.size();
    long double squares = 0;
    for (double v : x) squares += (v - mean) * (v - mean);
    return {static_cast<double>(mean), static_cast<double>(squares / (x.size() - 1))};
}

// Checks a sample's mean against the exact mean within six standard errors, and its variance
// against the exact variance within six standard errors estimated from the sample's fourth
// moment. A variance of 0 (not finite) skips both.
inline void expect_moments(const std::string &id, const std::vector<double> &x, double mean, double variance) {
    if (variance == 0) return;
    Moments m = moments(x);
    double n = static_cast<double>(x.size());
    EXPECT_NEAR(m.mean, mean, 6 * std::sqrt(variance / n)) << id << ": mean";
    long double fourth = 0;
    for (double v : x) fourth += std::pow(static_cast<long double>(v - m.mean), 4);
    double m4 = static_cast<double>(fourth / n);
    EXPECT_NEAR(m.variance, variance, 6 * std::sqrt(std::max(m4 - m.variance * m.variance, 0.0) / n))
        << id << ": variance";
}

}  // namespace kelvo_test
