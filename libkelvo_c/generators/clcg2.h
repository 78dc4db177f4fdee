// clcg2: the combined multiplicative congruential generator of L'Ecuyer (1988), two
// prime-modulus Lehmer generators 40014 x mod 2147483563 and 40692 x mod 2147483399 combined
// by subtraction modulo 2147483562; usable as loaded.
#pragma once

#include <cstdint>

#include "draws.h"
#include "prime_modulus.h"

namespace kelvo {

struct Clcg2State {
    static constexpr const char *kName = "clcg2";
    static constexpr int kStateLength = 2;
    static constexpr int kSeedCount = 2;
    static constexpr uint32_t kLargest = 2147483561u;
    // The double nearest to 1/(modulus - 1), as the generator defines its unit interval.
    static constexpr double kScale = 4.656613059560173e-10;

    using First = PrimeModulusGenerator<40014, 2147483563>;
    using Second = PrimeModulusGenerator<40692, 2147483399>;
    static constexpr int32_t kCombinedModulus = First::m - 1;

    uint32_t s1 = 1234567890;
    uint32_t s2 = 123456789;

    // (x1 - x2) mod 2147483562 for x1 in [1, 2147483562] and x2 in [1, 2147483398]: a
    // negative difference gets the modulus added, chosen by its sign bit rather than by a
    // branch.
    static uint32_t combine(uint32_t x1, uint32_t x2) {
        int32_t z = static_cast<int32_t>(x1) - static_cast<int32_t>(x2);
        return static_cast<uint32_t>(z + ((z >> 31) & kCombinedModulus));
    }

    uint32_t next() {
        s1 = First::next(s1);
        s2 = Second::next(s2);
        return combine(s1, s2);
    }

    // With SSE2, runs of four draws from four interleaved streams jumping four steps at a
    // time; the rest through next().
    void fill(double *out, int64_t count, const Scaled &scaled);

    // set_state_clcg2's checks and message; the seeds are the state vector.
    int seed(const double *seeds);
    int set_state(const double *s) { return seed(s); }
    void get_state(double *s) const {
        s[0] = s1;
        s[1] = s2;
    }
};

KELVO_GENERATOR_STATE extern Clcg2State clcg2_state;

}  // namespace kelvo
