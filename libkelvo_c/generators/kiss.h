// KISS (Marsaglia, 1999): two 16-bit multiply-with-carry generators packed into one word,
// XORed with the congruential generator 69069 x + 1234567, plus the 3-shift register
// generator with shifts 17, 13, 5. 32-bit outputs over the whole range; usable as loaded.
#pragma once

#include <cstdint>

#include "draws.h"

namespace kelvo {

// The four words in the order of the state vector and of the seeding arguments.
struct KissState {
    static constexpr const char *kName = "kiss";
    static constexpr int kStateLength = 4;
    static constexpr int kSeedCount = 4;
    static constexpr uint32_t kLargest = 4294967295u;
    static constexpr double kScale = 0x1p-32;

    uint32_t mwc1 = 362436069u;   // multiply-with-carry, multiplier 36969
    uint32_t mwc2 = 521288629u;   // multiply-with-carry, multiplier 18000
    uint32_t shift = 123456789u;  // shift register
    uint32_t cong = 380116160u;   // congruential

    // Arithmetic modulo 2^32; each word steps from its own old value.
    uint32_t next() {
        mwc1 = 36969u * (mwc1 & 65535u) + (mwc1 >> 16);
        mwc2 = 18000u * (mwc2 & 65535u) + (mwc2 >> 16);
        shift ^= shift << 17;
        shift ^= shift >> 13;
        shift ^= shift << 5;
        cong = 69069u * cong + 1234567u;
        return (((mwc1 << 16) + mwc2) ^ cong) + shift;
    }

    void fill(double *out, int64_t count, const Scaled &scaled) {
        KissState local = *this;
        fill_stream(local, out, count, scaled);
        *this = local;
    }

    // set_state_kiss's checks and message; the seeds are the state vector.
    int seed(const double *seeds);
    int set_state(const double *s) { return seed(s); }
    void get_state(double *s) const;
};

KELVO_GENERATOR_STATE extern KissState kiss_state;

}  // namespace kelvo
