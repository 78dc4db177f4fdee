// clcg2: the combined multiplicative congruential generator of L'Ecuyer (1988), two
// prime-modulus Lehmer generators 40014 x mod 2147483563 and 40692 x mod 2147483399 combined
// by subtraction modulo 2147483562. Generator 3 of the registry; usable as loaded.
#include <cstdint>

#include "generators/integer_values.h"
#include "generators/prime_modulus.h"
#include "generators/registry.h"
#include "kelvo/kelvo.h"
#include "messages.h"

namespace {

using First = kelvo::PrimeModulusGenerator<40014, 2147483563>;
using Second = kelvo::PrimeModulusGenerator<40692, 2147483399>;
constexpr int32_t kCombinedModulus = First::m - 1;

uint32_t s1 = 1234567890;
uint32_t s2 = 123456789;

// (x1 - x2) mod 2147483562 for x1 in [1, 2147483562] and x2 in [1, 2147483398]: a negative
// difference gets the modulus added, chosen by its sign bit rather than by a branch.
inline uint32_t combine(uint32_t x1, uint32_t x2) {
    int32_t z = static_cast<int32_t>(x1) - static_cast<int32_t>(x2);
    return static_cast<uint32_t>(z + ((z >> 31) & kCombinedModulus));
}

#if defined(__SSE2__)
// Four interleaved streams, each jumping four draws at a time: the draws i .. i + 3 are the
// states of two SSE2 registers per component. Writes the draws in blocks of four while at
// least four remain, leaves x1 and x2 at the last one written and returns how many it wrote.
int64_t fill_by_fours(double *out, int64_t count, double scale, double width, double low, uint32_t &x1,
                      uint32_t &x2) {
    using Firsts = kelvo::StatePair<First, First>;
    using Seconds = kelvo::StatePair<Second, Second>;
    if (count < 4) return 0;
    uint32_t a[4], b[4];
    for (int k = 0; k < 4; ++k) {
        a[k] = x1 = First::next(x1);
        b[k] = x2 = Second::next(x2);
    }
    __m128i first01 = Firsts::pair(a[0], a[1]), first23 = Firsts::pair(a[2], a[3]);
    __m128i second01 = Seconds::pair(b[0], b[1]), second23 = Seconds::pair(b[2], b[3]);
    // The combined draws, in the low 32 bits of each lane, become doubles through their bits:
    // 2^52 + z has z as its low mantissa bits.
    const __m128i modulus = _mm_set1_epi64x(kCombinedModulus);
    const __m128i exponent = _mm_set1_epi64x(0x4330000000000000);
    const __m128d two52 = _mm_set1_pd(0x1p52);
    const __m128d s = _mm_set1_pd(scale), w = _mm_set1_pd(width), l = _mm_set1_pd(low);
    auto write_pair = [&](double *to, __m128i first, __m128i second) {
        __m128i z = _mm_sub_epi32(Firsts::reduce(first), Seconds::reduce(second));
        z = _mm_add_epi32(z, _mm_and_si128(_mm_srai_epi32(z, 31), modulus));
        __m128d u = _mm_sub_pd(_mm_castsi128_pd(_mm_or_si128(z, exponent)), two52);
        _mm_storeu_pd(to, _mm_add_pd(_mm_mul_pd(_mm_mul_pd(u, s), w), l));
    };
    int64_t i = 0;
    for (;;) {
        write_pair(out + i, first01, second01);
        write_pair(out + i + 2, first23, second23);
        i += 4;
        if (i + 4 > count) break;
        first01 = Firsts::jump<4>(first01);
        first23 = Firsts::jump<4>(first23);
        second01 = Seconds::jump<4>(second01);
        second23 = Seconds::jump<4>(second23);
    }
    x1 = static_cast<uint32_t>(Firsts::high(Firsts::reduce(first23)));
    x2 = static_cast<uint32_t>(Seconds::high(Seconds::reduce(second23)));
    return i;
}
#endif

}  // namespace

extern "C" {

uint32_t clcg2(void) {
    s1 = First::next(s1);
    s2 = Second::next(s2);
    return combine(s1, s2);
}

int set_state_clcg2(double seed1, double seed2) {
    if (!kelvo::is_integer_in(seed1, 1.0, First::m - 1.0) || !kelvo::is_integer_in(seed2, 1.0, Second::m - 1.0)) {
        kelvo::print_message(
            "\nBad seeds for clcg2, must be integers with  s1 in [1, 2147483562]\n"
            "                                        and  s2 in [1, 2147483398]\n");
        return 0;
    }
    s1 = static_cast<uint32_t>(seed1);
    s2 = static_cast<uint32_t>(seed2);
    return 1;
}

void get_state_clcg2(double *s) {
    s[0] = s1;
    s[1] = s2;
}

}  // extern "C"

namespace kelvo {

void clcg2_fill_scaled(double *out, int64_t count, double scale, double width, double low) {
    uint32_t x1 = s1, x2 = s2;
    int64_t i = 0;
#if defined(__SSE2__)
    i = fill_by_fours(out, count, scale, width, low, x1, x2);
#endif
    for (; i < count; ++i) {
        x1 = First::next(x1);
        x2 = Second::next(x2);
        out[i] = static_cast<double>(combine(x1, x2)) * scale * width + low;
    }
    s1 = x1;
    s2 = x2;
}

}  // namespace kelvo
