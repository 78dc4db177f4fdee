// clcg4: the combined generator of four multiplicative congruential generators of L'Ecuyer
// and Andres (1997), x_j := a_j x_j mod m_j combined as (x1 - x2 + x3 - x4) mod (2^31 - 1),
// with the splitting facilities of L'Ecuyer and Cote (1991): 101 virtual generators whose
// starting points lie 2^72 steps apart, each split into segments of 2^41 steps. The state
// holds all of them and the current one.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "draws.h"
#include "prime_modulus.h"

namespace kelvo {

struct Clcg4State {
    static constexpr const char *kName = "clcg4";
    static constexpr int kComponents = 4;
    static constexpr int kGenerators = 101;           // virtual generators 0 .. 100
    static constexpr int kStateLength = kComponents;  // the current state of one of them
    static constexpr int kSeedCount = kComponents;
    static constexpr uint32_t kLargest = 2147483646u;
    // The double nearest to 1/(2^31 - 2), as the generator defines its unit interval.
    static constexpr double kScale = 4.656612875245797e-10;

    // The four components x := a x mod m, moduli 2^31 - 1, 2^31 - 105, 2^31 - 225, 2^31 - 325.
    using C1 = PrimeModulusGenerator<45991, 2147483647>;
    using C2 = PrimeModulusGenerator<207707, 2147483543>;
    using C3 = PrimeModulusGenerator<138556, 2147483423>;
    using C4 = PrimeModulusGenerator<49689, 2147483323>;

    using Table = uint32_t[kComponents][kGenerators];
    Table initial_seed = {};  // Ig: where each virtual generator starts
    Table last_seed = {};     // Lg: the start of its current segment
    Table current = {};       // Cg: its current state
    bool initialised = false;
    int current_generator = 0;  // the one that clcg4_current, ranf_ and the fills draw from

    static bool is_generator(int g) { return g >= 0 && g < kGenerators; }

    // Every operation but the initial seeding starts here: the first one seeds all virtual
    // generators from the default seeds.
    void first_use() {
        if (!initialised) set_default_seeds();
    }
    void set_default_seeds();

    // One virtual generator unpacked into locals. The components step unreduced (congruent,
    // below 2^31 + 2^28) and are reduced only to be combined; component 1 not even then, its
    // modulus being the combination's. With SSE2, components 3 and 4 step side by side in the
    // lanes of one register beside 1 and 2 in the integer units, so that the four chains run
    // on two sets of units.
    struct Stream {
        uint64_t x1, x2;
#if defined(__SSE2__)
        using Last = StatePair<C3, C4>;
        __m128i x34;
        Stream(const Clcg4State &s, int g)
            : x1(s.current[0][g]), x2(s.current[1][g]), x34(Last::pair(s.current[2][g], s.current[3][g])) {}
        uint32_t next() {
            x1 = C1::step(x1);
            x2 = C2::step(x2);
            x34 = Last::step(x34);
            __m128i c34 = Last::reduce(x34);
            // c3 - c4 in the low lane, a 64-bit difference
            return combine(x1, C2::reduce(x2), Last::low(_mm_sub_epi64(c34, _mm_unpackhi_epi64(c34, c34))));
        }
        void save(Clcg4State &s, int g) const {
            __m128i c34 = Last::reduce(x34);
            s.current[2][g] = static_cast<uint32_t>(Last::low(c34));
            s.current[3][g] = static_cast<uint32_t>(Last::high(c34));
            s.current[0][g] = C1::reduce(x1);
            s.current[1][g] = C2::reduce(x2);
        }
#else
        uint64_t x3, x4;
        Stream(const Clcg4State &s, int g)
            : x1(s.current[0][g]), x2(s.current[1][g]), x3(s.current[2][g]), x4(s.current[3][g]) {}
        uint32_t next() {
            x1 = C1::step(x1);
            x2 = C2::step(x2);
            x3 = C3::step(x3);
            x4 = C4::step(x4);
            return combine(x1, C2::reduce(x2), uint64_t{C3::reduce(x3)} - C4::reduce(x4));
        }
        void save(Clcg4State &s, int g) const {
            s.current[0][g] = C1::reduce(x1);
            s.current[1][g] = C2::reduce(x2);
            s.current[2][g] = C3::reduce(x3);
            s.current[3][g] = C4::reduce(x4);
        }
#endif
    };

    // (x1 - x2 + x3 - x4) mod (2^31 - 1), given x1 in [0, 2^31 + 2^28), x2 in [1, m2 - 1] and
    // the difference x3 - x4 of two reduced components modulo 2^64, without branches: adding
    // 2 (2^31 - 1) makes the sum positive and below 2^34, 2^31 = 1 folds its top bits back,
    // and one subtraction finishes.
    static uint32_t combine(uint64_t x1, uint32_t x2, uint64_t x3_minus_x4) {
        constexpr uint64_t m = C1::m;
        uint64_t y = x1 + x3_minus_x4 + 2 * m - x2;
        y = (y >> 31) + (y & m);
        return static_cast<uint32_t>(y >= m ? y - m : y);
    }

    // The next draw of virtual generator g (0 .. 100, the caller's to check).
    uint32_t next(int g) {
        first_use();
        Stream stream(*this, g);
        uint32_t x = stream.next();
        stream.save(*this, g);
        return x;
    }
    uint32_t next() { return next(current_generator); }

    // From virtual generator g (0 .. 100, the caller's to check), or the current one.
    void fill(int g, double *out, int64_t count, const Scaled &scaled) {
        if (count <= 0) return;
        first_use();
        Stream stream(*this, g);
        fill_stream(stream, out, count, scaled);
        stream.save(*this, g);
    }
    void fill(double *out, int64_t count, const Scaled &scaled) { fill(current_generator, out, count, scaled); }

    // The routines of clcg4 with their checks, messages and results; a virtual generator
    // outside 0 .. 100 is refused with the routine's failure value, changing nothing.
    int set_initial_seed(const double *seeds);  // set_initial_seed_clcg4
    int set_seed(int g, const double *seeds);   // set_seed_clcg4
    void get_state(int g, double *s);           // get_state_clcg4
    void init_generator(int g, int where);      // init_generator_clcg4
    void advance_state(int g, int k);           // advance_state_clcg4
    void select(int g) {                        // set_current_generator_clcg4
        if (is_generator(g)) current_generator = g;
    }

    // As every generator's: seeding is the initial seeding, the state vector that of the
    // current virtual generator.
    int seed(const double *seeds) { return set_initial_seed(seeds); }
    int set_state(const double *s) { return set_seed(current_generator, s); }
    void get_state(double *s) { get_state(current_generator, s); }
};

KELVO_GENERATOR_STATE extern Clcg4State clcg4_state;

}  // namespace kelvo
