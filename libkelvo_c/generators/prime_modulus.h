// Products modulo the primes m = 2^31 - d (d small) of the combined multiplicative
// congruential generators clcg2 and clcg4. Since 2^31 = d (mod m), the bits of a product
// above bit 31 fold back as (p >> 31) * d: one multiplication and no division, exact. With
// SSE2, two such states step at once in the lanes of one register.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kelvo {

template <uint32_t Multiplier, uint32_t Modulus>
struct PrimeModulusGenerator {
    static constexpr uint64_t a = Multiplier;
    static constexpr uint64_t m = Modulus;
    static constexpr uint64_t d = (uint64_t{1} << 31) - m;
    // Every state passed around below 2^31 + kSlack is congruent to the true state; folded
    // products of such values stay below that bound, so a run can step without reducing and
    // reduce only the values it delivers.
    static constexpr uint64_t kSlack = uint64_t{1} << 28;
    static_assert(d < 1024 && a < (uint64_t{1} << 18));
    static_assert(((((uint64_t{1} << 31) + kSlack) * a) >> 31) * d < kSlack);
    static_assert((uint64_t{1} << 31) + kSlack < 2 * m);

    // A value congruent to p modulo m, below 2^31 + (p >> 31) * d.
    static constexpr uint64_t fold(uint64_t p) { return (p >> 31) * d + (p & 0x7fffffffu); }
    // x mod m for x < 2m.
    static constexpr uint32_t reduce(uint64_t x) { return static_cast<uint32_t>(x >= m ? x - m : x); }
    // The next state, from a state below 2^31 + kSlack, itself below that bound.
    static constexpr uint64_t step(uint64_t x) { return fold(a * x); }
    // The next state in [0, m), from a state in [0, m).
    static constexpr uint32_t next(uint32_t x) { return reduce(step(x)); }

    // a^k mod m, the multiplier of k steps at once.
    static constexpr uint64_t power(int k) {
        uint64_t p = 1;
        for (int i = 0; i < k; ++i) p = p * a % m;
        return p;
    }
    // Whether k steps at once, fold(fold(a^k x)) from a state x below 2^31 + kSlack (a product
    // below 2^63), stay below that bound: the first fold is below 2^31 + (2^32 a^k >> 31) d,
    // the second adds at most (that >> 31) + 1 times d.
    static constexpr bool jump_stays_bounded(int k) {
        return (((((uint64_t{1} << 32) * power(k)) >> 31) * d >> 31) + 1) * d < kSlack;
    }
};

#if defined(__SSE2__)
// Two states side by side in the 64-bit lanes of an SSE2 register, the low lane one of
// generator Low and the high lane one of generator High, each below 2^31 + kSlack (so in the
// lane's low 32 bits, the high ones zero).
template <class Low, class High>
struct StatePair {
    static __m128i pair(uint64_t low, uint64_t high) {
        return _mm_set_epi64x(static_cast<int64_t>(high), static_cast<int64_t>(low));
    }
    static __m128i fold(__m128i p) {
        const __m128i low31 = _mm_set1_epi64x(0x7fffffff);
        return _mm_add_epi64(_mm_mul_epu32(_mm_srli_epi64(p, 31), pair(Low::d, High::d)), _mm_and_si128(p, low31));
    }
    static __m128i step(__m128i x) { return fold(_mm_mul_epu32(x, pair(Low::a, High::a))); }
    // k steps at once.
    template <int k>
    static __m128i jump(__m128i x) {
        static_assert(Low::jump_stays_bounded(k) && High::jump_stays_bounded(k));
        return fold(fold(_mm_mul_epu32(x, pair(Low::power(k), High::power(k)))));
    }
    // Each lane modulo its generator's modulus; the unsigned comparison x > m - 1 made signed
    // by flipping the top bits of both sides.
    static __m128i reduce(__m128i x) {
        const __m128i flip = _mm_set1_epi64x(0x80000000);
        const __m128i last = pair((Low::m - 1) ^ 0x80000000u, (High::m - 1) ^ 0x80000000u);
        __m128i above = _mm_cmpgt_epi32(_mm_xor_si128(x, flip), last);
        return _mm_sub_epi32(x, _mm_and_si128(above, pair(Low::m, High::m)));
    }
    static uint64_t low(__m128i x) { return static_cast<uint64_t>(_mm_cvtsi128_si64(x)); }
    static uint64_t high(__m128i x) { return static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(x, x))); }
};
#endif

}  // namespace kelvo
