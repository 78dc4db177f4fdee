// clcg2: the process's generator 3 of the registry, its seeding, and its bulk fill.
#include "clcg2.h"

#include <cstdint>

#include "integer_values.h"
#include "kelvo/kelvo.h"
#include "messages.h"

namespace kelvo {

Clcg2State clcg2_state;

namespace {

using First = Clcg2State::First;
using Second = Clcg2State::Second;

#if defined(__SSE2__)
// Four interleaved streams, each jumping four draws at a time: the draws i .. i + 3 are the
// states of two SSE2 registers per component. Writes the draws in blocks of four while at
// least four remain, leaves the state at the last one written and returns how many it wrote.
int64_t fill_by_fours(Clcg2State &state, double *out, int64_t count, const Scaled &scaled) {
    using Firsts = StatePair<First, First>;
    using Seconds = StatePair<Second, Second>;
    if (count < 4) return 0;
    uint32_t x1 = state.s1, x2 = state.s2;
    uint32_t a[4], b[4];
    for (int k = 0; k < 4; ++k) {
        a[k] = x1 = First::next(x1);
        b[k] = x2 = Second::next(x2);
    }
    __m128i first01 = Firsts::pair(a[0], a[1]), first23 = Firsts::pair(a[2], a[3]);
    __m128i second01 = Seconds::pair(b[0], b[1]), second23 = Seconds::pair(b[2], b[3]);
    // The combined draws, in the low 32 bits of each lane, become doubles through their bits:
    // 2^52 + z has z as its low mantissa bits.
    const __m128i modulus = _mm_set1_epi64x(Clcg2State::kCombinedModulus);
    const __m128i exponent = _mm_set1_epi64x(0x4330000000000000);
    const __m128d two52 = _mm_set1_pd(0x1p52);
    const __m128d s = _mm_set1_pd(scaled.scale), w = _mm_set1_pd(scaled.width), l = _mm_set1_pd(scaled.low);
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
    state.s1 = static_cast<uint32_t>(Firsts::high(Firsts::reduce(first23)));
    state.s2 = static_cast<uint32_t>(Seconds::high(Seconds::reduce(second23)));
    return i;
}
#endif

}  // namespace

void Clcg2State::fill(double *out, int64_t count, const Scaled &scaled) {
    int64_t i = 0;
#if defined(__SSE2__)
    i = fill_by_fours(*this, out, count, scaled);
#endif
    if (i >= count) return;
    Clcg2State local = *this;
    fill_stream(local, out + i, count - i, scaled);
    *this = local;
}

int Clcg2State::seed(const double *seeds) {
    if (!is_integer_in(seeds[0], 1.0, First::m - 1.0) || !is_integer_in(seeds[1], 1.0, Second::m - 1.0)) {
        print_message(
            "\nBad seeds for clcg2, must be integers with  s1 in [1, 2147483562]\n"
            "                                        and  s2 in [1, 2147483398]\n");
        return 0;
    }
    s1 = static_cast<uint32_t>(seeds[0]);
    s2 = static_cast<uint32_t>(seeds[1]);
    return 1;
}

}  // namespace kelvo

using kelvo::clcg2_state;

extern "C" {

uint32_t clcg2(void) { return clcg2_state.next(); }

int set_state_clcg2(double seed1, double seed2) {
    const double s[2] = {seed1, seed2};
    return clcg2_state.seed(s);
}

void get_state_clcg2(double *s) { clcg2_state.get_state(s); }

}  // extern "C"
