// clcg4: the combined generator of four multiplicative congruential generators of L'Ecuyer
// and Andres (1997), x_j := a_j x_j mod m_j combined as (x1 - x2 + x3 - x4) mod (2^31 - 1),
// with the splitting facilities of L'Ecuyer and Cote (1991): 101 virtual generators whose
// starting points lie 2^72 steps apart, each split into segments of 2^41 steps. Generator 2
// of the registry; its draw function clcg4_current uses the current virtual generator.
#include <array>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "generators/integer_values.h"
#include "generators/prime_modulus.h"
#include "generators/registry.h"
#include "kelvo/kelvo.h"
#include "messages.h"

namespace {

constexpr int kComponents = 4;
constexpr int kGenerators = kelvo::kVirtualGeneratorCount;
constexpr int kV = 31;  // virtual generators lie 2^(v + w) steps apart
constexpr int kW = 41;  // segments are 2^w steps long
constexpr int32_t kCombinedModulus = 2147483647;

// The four components x := a x mod m, moduli 2^31 - 1, 2^31 - 105, 2^31 - 225, 2^31 - 325.
using C1 = kelvo::PrimeModulusGenerator<45991, 2147483647>;
using C2 = kelvo::PrimeModulusGenerator<207707, 2147483543>;
using C3 = kelvo::PrimeModulusGenerator<138556, 2147483423>;
using C4 = kelvo::PrimeModulusGenerator<49689, 2147483323>;
struct Component {
    int64_t a, m;
};
constexpr std::array<Component, kComponents> kComponent = {{
    {C1::a, C1::m}, {C2::a, C2::m}, {C3::a, C3::m}, {C4::a, C4::m}}};

constexpr std::array<double, kComponents> kDefaultSeeds = {11111111, 22222222, 33333333, 44444444};

using Table = uint32_t[kComponents][kGenerators];
Table initial_seed = {};  // Ig: where each virtual generator starts
Table last_seed = {};     // Lg: the start of its current segment
Table current = {};       // Cg: its current state
bool initialised = false;

// (a * s) mod m, exact in 64 bits: a negative a or s is first increased by m once.
uint32_t mult_mod_clcg4(int64_t a, int64_t s, int64_t m) {
    if (a < 0) a += m;
    if (s < 0) s += m;
    return static_cast<uint32_t>(a * s % m);
}

// base^exponent mod m by repeated squaring, for m below 2^31.
int64_t power_mod(int64_t base, int64_t exponent, int64_t m) {
    int64_t result = 1 % m;
    for (base %= m; exponent > 0; exponent >>= 1, base = base * base % m)
        if (exponent & 1) result = result * base % m;
    return result;
}

struct Jumps {
    std::array<uint32_t, kComponents> segment;    // aw_j = a_j^(2^w) mod m_j
    std::array<uint32_t, kComponents> generator;  // avw_j = a_j^(2^(v+w)) mod m_j
};

Jumps compute_jumps_clcg4(int v, int w) {
    Jumps jumps{};
    for (int j = 0; j < kComponents; ++j) {
        const Component &c = kComponent[j];
        uint32_t aw = static_cast<uint32_t>(c.a);
        for (int i = 0; i < w; ++i) aw = mult_mod_clcg4(aw, aw, c.m);
        uint32_t avw = aw;
        for (int i = 0; i < v; ++i) avw = mult_mod_clcg4(avw, avw, c.m);
        jumps.segment[j] = aw;
        jumps.generator[j] = avw;
    }
    return jumps;
}

// The jump multipliers, computed on first use and kept.
const Jumps &jumps() {
    static const Jumps computed = compute_jumps_clcg4(kV, kW);
    return computed;
}

int check_seeds_clcg4(double s1, double s2, double s3, double s4) {
    const double s[kComponents] = {s1, s2, s3, s4};
    for (int j = 0; j < kComponents; ++j)
        if (!kelvo::is_integer_in(s[j], 1.0, kComponent[j].m - 1.0)) return 0;
    return 1;
}

void print_bad_seeds() {
    kelvo::print_message(
        "\n bad seeds for clcg4, must be integers with  s1 in [1, 2147483646]\n"
        "                                             s2 in [1, 2147483542]\n"
        "                                             s3 in [1, 2147483422]\n"
        "                                             s4 in [1, 2147483322]");
}

void set_all_from(const double *s) {
    const Jumps &jump = jumps();
    for (int j = 0; j < kComponents; ++j) {
        const Component &c = kComponent[j];
        uint32_t seed = static_cast<uint32_t>(s[j]);
        for (int g = 0; g < kGenerators; ++g) {
            if (g > 0) seed = mult_mod_clcg4(jump.generator[j], seed, c.m);
            initial_seed[j][g] = last_seed[j][g] = current[j][g] = seed;
        }
    }
    initialised = true;
}

// Every operation but set_initial_seed_clcg4 starts here: the first one seeds all virtual
// generators from the default seeds.
void first_use() {
    if (!initialised) set_all_from(kDefaultSeeds.data());
}

void restart_from(int g, const uint32_t (&seed)[kComponents]) {
    for (int j = 0; j < kComponents; ++j) initial_seed[j][g] = last_seed[j][g] = current[j][g] = seed[j];
}

// (x1 - x2 + x3 - x4) mod (2^31 - 1), given x1 in [0, 2^31 + 2^28), x2 in [1, m2 - 1] and the
// difference x3 - x4 of two reduced components modulo 2^64, without branches: adding
// 2 (2^31 - 1) makes the sum positive and below 2^34, 2^31 = 1 folds its top bits back, and one
// subtraction finishes.
inline uint32_t combine(uint64_t x1, uint32_t x2, uint64_t x3_minus_x4) {
    constexpr uint64_t m = kCombinedModulus;
    uint64_t y = x1 + x3_minus_x4 + 2 * m - x2;
    y = (y >> 31) + (y & m);
    return static_cast<uint32_t>(y >= m ? y - m : y);
}

}  // namespace

extern "C" {

uint32_t clcg4(int g) {
    first_use();
    uint32_t x1 = current[0][g] = C1::next(current[0][g]);
    uint32_t x2 = current[1][g] = C2::next(current[1][g]);
    uint32_t x3 = current[2][g] = C3::next(current[2][g]);
    uint32_t x4 = current[3][g] = C4::next(current[3][g]);
    return combine(x1, x2, uint64_t{x3} - x4);
}

uint32_t clcg4_current(void) { return clcg4(get_current_generator_clcg4()); }

int set_initial_seed_clcg4(double s1, double s2, double s3, double s4) {
    if (!check_seeds_clcg4(s1, s2, s3, s4)) {
        print_bad_seeds();
        return 0;
    }
    const double s[kComponents] = {s1, s2, s3, s4};
    set_all_from(s);
    return 1;
}

int set_seed_clcg4(int g, double s1, double s2, double s3, double s4) {
    first_use();
    if (!check_seeds_clcg4(s1, s2, s3, s4)) {
        print_bad_seeds();
        return 0;
    }
    const uint32_t seed[kComponents] = {static_cast<uint32_t>(s1), static_cast<uint32_t>(s2),
                                        static_cast<uint32_t>(s3), static_cast<uint32_t>(s4)};
    restart_from(g, seed);
    kelvo::print_message(
        "\n=> be aware that you have may lost synchronization\n"
        "    between the virtual gen %d and the others !\n"
        "    use grand(\"setall\", s1, s2, s3, s4) if you want recover it.",
        g);
    return 1;
}

void get_state_clcg4(int g, double *s) {
    first_use();
    for (int j = 0; j < kComponents; ++j) s[j] = current[j][g];
}

// where 0: back to the initial seed; 2: on to the start of the next segment; otherwise back
// to the start of the current segment.
void init_generator_clcg4(int g, int where) {
    first_use();
    for (int j = 0; j < kComponents; ++j) {
        if (where == 0)
            last_seed[j][g] = initial_seed[j][g];
        else if (where == 2)
            last_seed[j][g] = mult_mod_clcg4(jumps().segment[j], last_seed[j][g], kComponent[j].m);
        current[j][g] = last_seed[j][g];
    }
}

// Moves g 2^k steps ahead of its current state (one step for k <= 0) and makes that its
// initial and last seed. The multiplier is a_j^(2^k) mod m_j, which k squarings would give;
// each m_j being prime, a_j^(m_j - 1) = 1, so the exponent 2^k is first reduced modulo
// m_j - 1: the same multiplier in O(log k) products, for any k.
void advance_state_clcg4(int g, int k) {
    first_use();
    uint32_t seed[kComponents];
    for (int j = 0; j < kComponents; ++j) {
        const Component &c = kComponent[j];
        int64_t exponent = k <= 0 ? 1 : power_mod(2, k, c.m - 1);
        seed[j] = mult_mod_clcg4(power_mod(c.a, exponent, c.m), current[j][g], c.m);
    }
    restart_from(g, seed);
}

}  // extern "C"

namespace kelvo {

// The components step unreduced (congruent, below 2^31 + 2^28) and are reduced only to be
// combined; component 1 not even then, its modulus being the combination's. With SSE2,
// components 3 and 4 step side by side in the lanes of one register beside 1 and 2 in the
// integer units, so that the four chains run on two sets of units.
void clcg4_fill_scaled(double *out, int64_t count, double scale, double width, double low) {
    if (count <= 0) return;
    first_use();
    const int g = get_current_generator_clcg4();
    uint64_t x1 = current[0][g], x2 = current[1][g], x3, x4;
#if defined(__SSE2__)
    using Last = kelvo::StatePair<C3, C4>;
    __m128i x34 = Last::pair(current[2][g], current[3][g]);
    for (int64_t i = 0; i < count; ++i) {
        x1 = C1::step(x1);
        x2 = C2::step(x2);
        x34 = Last::step(x34);
        __m128i c34 = Last::reduce(x34);
        // c3 - c4 in the low lane, a 64-bit difference
        uint64_t c3_minus_c4 = Last::low(_mm_sub_epi64(c34, _mm_unpackhi_epi64(c34, c34)));
        out[i] = static_cast<double>(combine(x1, C2::reduce(x2), c3_minus_c4)) * scale * width + low;
    }
    x3 = Last::low(x34);
    x4 = Last::high(x34);
#else
    x3 = current[2][g];
    x4 = current[3][g];
    for (int64_t i = 0; i < count; ++i) {
        x1 = C1::step(x1);
        x2 = C2::step(x2);
        x3 = C3::step(x3);
        x4 = C4::step(x4);
        uint32_t z = combine(x1, C2::reduce(x2), uint64_t{C3::reduce(x3)} - C4::reduce(x4));
        out[i] = static_cast<double>(z) * scale * width + low;
    }
#endif
    current[0][g] = C1::reduce(x1);
    current[1][g] = C2::reduce(x2);
    current[2][g] = C3::reduce(x3);
    current[3][g] = C4::reduce(x4);
}

}  // namespace kelvo
