// clcg4: the process's generator 2 of the registry with its current virtual generator, and
// the seeding, segment and advance routines on the virtual generators.
#include "clcg4.h"

#include <array>
#include <cstdint>

#include "integer_values.h"
#include "kelvo/kelvo.h"
#include "messages.h"

namespace kelvo {

Clcg4State clcg4_state;

namespace {

constexpr int kComponents = Clcg4State::kComponents;
constexpr int kGenerators = Clcg4State::kGenerators;
constexpr int kV = 31;  // virtual generators lie 2^(v + w) steps apart
constexpr int kW = 41;  // segments are 2^w steps long

struct Component {
    int64_t a, m;
};
constexpr std::array<Component, kComponents> kComponent = {{{Clcg4State::C1::a, Clcg4State::C1::m},
                                                            {Clcg4State::C2::a, Clcg4State::C2::m},
                                                            {Clcg4State::C3::a, Clcg4State::C3::m},
                                                            {Clcg4State::C4::a, Clcg4State::C4::m}}};

constexpr std::array<double, kComponents> kDefaultSeeds = {11111111, 22222222, 33333333, 44444444};

// (a * s) mod m, exact in 64 bits: a negative a or s is first increased by m once.
constexpr uint32_t mult_mod_clcg4(int64_t a, int64_t s, int64_t m) {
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

constexpr Jumps compute_jumps_clcg4(int v, int w) {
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

// Computed at compile time: no state shared between generators, not even a first-use flag.
constexpr Jumps kJumps = compute_jumps_clcg4(kV, kW);

bool check_seeds_clcg4(const double *s) {
    for (int j = 0; j < kComponents; ++j)
        if (!is_integer_in(s[j], 1.0, kComponent[j].m - 1.0)) return false;
    return true;
}

void print_bad_seeds() {
    print_message(
        "\n bad seeds for clcg4, must be integers with  s1 in [1, 2147483646]\n"
        "                                             s2 in [1, 2147483542]\n"
        "                                             s3 in [1, 2147483422]\n"
        "                                             s4 in [1, 2147483322]");
}

void set_all_from(Clcg4State &state, const double *s) {
    for (int j = 0; j < kComponents; ++j) {
        const Component &c = kComponent[j];
        uint32_t seed = static_cast<uint32_t>(s[j]);
        for (int g = 0; g < kGenerators; ++g) {
            if (g > 0) seed = mult_mod_clcg4(kJumps.generator[j], seed, c.m);
            state.initial_seed[j][g] = state.last_seed[j][g] = state.current[j][g] = seed;
        }
    }
    state.initialised = true;
}

void restart_from(Clcg4State &state, int g, const uint32_t (&seed)[kComponents]) {
    for (int j = 0; j < kComponents; ++j)
        state.initial_seed[j][g] = state.last_seed[j][g] = state.current[j][g] = seed[j];
}

}  // namespace

void Clcg4State::set_default_seeds() { set_all_from(*this, kDefaultSeeds.data()); }

int Clcg4State::set_initial_seed(const double *seeds) {
    if (!check_seeds_clcg4(seeds)) {
        print_bad_seeds();
        return 0;
    }
    set_all_from(*this, seeds);
    return 1;
}

int Clcg4State::set_seed(int g, const double *seeds) {
    if (!is_generator(g)) return 0;
    first_use();
    if (!check_seeds_clcg4(seeds)) {
        print_bad_seeds();
        return 0;
    }
    uint32_t seed[kComponents];
    for (int j = 0; j < kComponents; ++j) seed[j] = static_cast<uint32_t>(seeds[j]);
    restart_from(*this, g, seed);
    print_message(
        "\n=> be aware that you have may lost synchronization\n"
        "    between the virtual gen %d and the others !\n"
        "    use grand(\"setall\", s1, s2, s3, s4) if you want recover it.",
        g);
    return 1;
}

void Clcg4State::get_state(int g, double *s) {
    if (!is_generator(g)) return;
    first_use();
    for (int j = 0; j < kComponents; ++j) s[j] = current[j][g];
}

// where 0: back to the initial seed; 2: on to the start of the next segment; otherwise back
// to the start of the current segment.
void Clcg4State::init_generator(int g, int where) {
    if (!is_generator(g)) return;
    first_use();
    for (int j = 0; j < kComponents; ++j) {
        if (where == 0)
            last_seed[j][g] = initial_seed[j][g];
        else if (where == 2)
            last_seed[j][g] = mult_mod_clcg4(kJumps.segment[j], last_seed[j][g], kComponent[j].m);
        current[j][g] = last_seed[j][g];
    }
}

// Moves g 2^k steps ahead of its current state (one step for k <= 0) and makes that its
// initial and last seed. The multiplier is a_j^(2^k) mod m_j, which k squarings would give;
// each m_j being prime, a_j^(m_j - 1) = 1, so the exponent 2^k is first reduced modulo
// m_j - 1: the same multiplier in O(log k) products, for any k.
void Clcg4State::advance_state(int g, int k) {
    if (!is_generator(g)) return;
    first_use();
    uint32_t seed[kComponents];
    for (int j = 0; j < kComponents; ++j) {
        const Component &c = kComponent[j];
        int64_t exponent = k <= 0 ? 1 : power_mod(2, k, c.m - 1);
        seed[j] = mult_mod_clcg4(power_mod(c.a, exponent, c.m), current[j][g], c.m);
    }
    restart_from(*this, g, seed);
}

}  // namespace kelvo

using kelvo::clcg4_state;

extern "C" {

// A virtual generator outside 0 .. 100 has no state to draw from: 0, nothing drawn.
uint32_t clcg4(int g) { return kelvo::Clcg4State::is_generator(g) ? clcg4_state.next(g) : 0; }

uint32_t clcg4_current(void) { return clcg4_state.next(); }

int get_current_generator_clcg4(void) { return clcg4_state.current_generator; }
// Indexes outside 0 .. 100 leave the selection as it is.
void set_current_generator_clcg4(int g) { clcg4_state.select(g); }

int set_initial_seed_clcg4(double s1, double s2, double s3, double s4) {
    const double s[4] = {s1, s2, s3, s4};
    return clcg4_state.set_initial_seed(s);
}

int set_seed_clcg4(int g, double s1, double s2, double s3, double s4) {
    const double s[4] = {s1, s2, s3, s4};
    return clcg4_state.set_seed(g, s);
}

void get_state_clcg4(int g, double *s) { clcg4_state.get_state(g, s); }
void init_generator_clcg4(int g, int where) { clcg4_state.init_generator(g, where); }
void advance_state_clcg4(int g, int k) { clcg4_state.advance_state(g, k); }

}  // extern "C"
