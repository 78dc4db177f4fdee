// KISS (Marsaglia, 1999): two 16-bit multiply-with-carry generators packed into one word,
// XORed with the congruential generator 69069 x + 1234567, plus the 3-shift register
// generator with shifts 17, 13, 5. 32-bit outputs over the whole range. Generator 1 of the
// registry; usable as loaded, no seeding needed.
#include <cstdint>

#include "generators/integer_values.h"
#include "generators/registry.h"
#include "kelvo/kelvo.h"
#include "messages.h"

namespace {

// The four words in the order of the state vector and of the seeding arguments.
struct KissState {
    uint32_t mwc1;   // multiply-with-carry, multiplier 36969
    uint32_t mwc2;   // multiply-with-carry, multiplier 18000
    uint32_t shift;  // shift register
    uint32_t cong;   // congruential
};

KissState state = {362436069u, 521288629u, 123456789u, 380116160u};

// Arithmetic modulo 2^32; each word steps from its own old value.
inline uint32_t next(KissState &s) {
    s.mwc1 = 36969u * (s.mwc1 & 65535u) + (s.mwc1 >> 16);
    s.mwc2 = 18000u * (s.mwc2 & 65535u) + (s.mwc2 >> 16);
    s.shift ^= s.shift << 17;
    s.shift ^= s.shift >> 13;
    s.shift ^= s.shift << 5;
    s.cong = 69069u * s.cong + 1234567u;
    return (((s.mwc1 << 16) + s.mwc2) ^ s.cong) + s.shift;
}

}  // namespace

extern "C" {

uint32_t kiss(void) { return next(state); }

int set_state_kiss(double s1, double s2, double s3, double s4) {
    for (double s : {s1, s2, s3, s4}) {
        if (!kelvo::is_integer_in(s, 0.0, 4294967295.0)) {
            kelvo::print_message("Bad seeds for kiss, must be integers in [0,2^32-1]\n");
            return 0;
        }
    }
    state = {static_cast<uint32_t>(s1), static_cast<uint32_t>(s2), static_cast<uint32_t>(s3),
             static_cast<uint32_t>(s4)};
    return 1;
}

void get_state_kiss(double *s) {
    s[0] = state.mwc1;
    s[1] = state.mwc2;
    s[2] = state.shift;
    s[3] = state.cong;
}

}  // extern "C"

namespace kelvo {

// Unrolled so that the scheduler can interleave the four words' short chains across draws.
void kiss_fill_scaled(double *out, int64_t count, double scale, double width, double low) {
    KissState s = state;
#pragma GCC unroll 4
    for (int64_t i = 0; i < count; ++i) out[i] = static_cast<double>(next(s)) * scale * width + low;
    state = s;
}

}  // namespace kelvo
