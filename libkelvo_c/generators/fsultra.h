// fsultra: the subtract-with-borrow generator of Marsaglia and Zaman (1991) with lags 37 and
// 24 on 32-bit words, x(n) = x(n - 24) - x(n - 37) - c(n - 1) mod 2^32, each output XORed with
// the multiplicative congruential generator 69069 x mod 2^32. The 37-word table is filled at
// seeding time bit by bit from a congruential and a shift-register generator, and refilled
// in one pass every 37 draws.
#pragma once

#include <cstdint>

#include "draws.h"

namespace kelvo {

struct FsultraState {
    static constexpr const char *kName = "fsultra";
    static constexpr int kLongLag = 37;
    static constexpr int kShortLag = 24;
    static constexpr int kStateLength = 3 + kLongLag;
    static constexpr int kSeedCount = 2;
    static constexpr uint32_t kLargest = 4294967295u;
    static constexpr double kScale = 0x1p-32;
    static constexpr uint32_t kDefaultSeed1 = 1234567;
    static constexpr uint32_t kDefaultSeed2 = 7654321;

    uint32_t table[kLongLag] = {};
    int position = kLongLag;  // kLongLag: used up, refilled before the next draw
    uint32_t borrow = 0;      // 0 or 1
    uint32_t cong = 0;        // congruential word
    bool initialised = false;

    // One subtract-with-borrow pass over the table, position back to 0.
    void refill();
    // The seeding from two checked seeds, then one refill.
    void seed_from(uint32_t s1, uint32_t s2);

    // Refills a used-up table; a generator never set is seeded with the default seeds
    // instead (which refills it too).
    void make_next_word_ready() {
        if (position < kLongLag) return;
        if (initialised)
            refill();
        else
            seed_from(kDefaultSeed1, kDefaultSeed2);
    }

    // A table word as output: XORed with the congruential word's next value.
    static uint32_t output(uint32_t word, uint32_t &c) {
        c *= 69069u;
        return word ^ c;
    }

    uint32_t next() {
        make_next_word_ready();
        return output(table[position++], cong);
    }

    // Runs of the table with the congruential word in a register.
    void fill(double *out, int64_t count, const Scaled &scaled);

    // The checks and messages of set_state_fsultra_simple, set_state_fsultra and
    // get_state_fsultra.
    int seed(const double *seeds);
    int set_state(const double *s);
    void get_state(double *s);
};

KELVO_GENERATOR_STATE extern FsultraState fsultra_state;

}  // namespace kelvo
