// Mersenne Twister MT19937 (Matsumoto and Nishimura, 1998): 624 words of state, period
// 2^19937 - 1, 32-bit outputs. The state, its inline draw, and the routines on it that the
// process's generator and the generator objects share.
#pragma once

#include <cstdint>

#include "draws.h"

namespace kelvo {

struct MtState {
    static constexpr const char *kName = "mt";
    static constexpr int kWords = 624;
    static constexpr int kStateLength = kWords + 1;  // the position, then the words
    static constexpr int kSeedCount = 1;
    static constexpr uint32_t kLargest = 4294967295u;
    static constexpr double kScale = 0x1p-32;
    static constexpr uint32_t kDefaultSeed = 5489u;

    uint32_t words[kWords] = {};
    int position = kWords;  // kWords: the block is regenerated before the next draw
    bool initialised = false;

    static uint32_t temper(uint32_t y) {
        y ^= y >> 11;
        y ^= (y << 7) & 0x9d2c5680u;
        y ^= (y << 15) & 0xefc60000u;
        y ^= y >> 18;
        return y;
    }

    // A new block at position 0; a generator never seeded is seeded with the default seed
    // first.
    void start_block();

    uint32_t next() {
        if (position >= kWords) start_block();
        return temper(words[position++]);
    }

    // The fill: whole runs of a block tempered and scaled in one loop with no block-end
    // test inside, so that it vectorises.
    void fill(double *out, int64_t count, const Scaled &scaled);

    // The state routines, with the checks and messages of set_state_mt_simple,
    // set_state_mt and get_state_mt; 1 on success, 0 (after a message, state unchanged)
    // on refusal.
    void seed_from(uint32_t s);
    int seed(const double *seeds);
    int set_state(const double *s);
    void get_state(double *s);
};

KELVO_GENERATOR_STATE extern MtState mt_state;

}  // namespace kelvo
