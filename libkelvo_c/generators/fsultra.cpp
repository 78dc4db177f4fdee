// fsultra: the process's generator 5 of the registry, its seeding, and its bulk fill.
#include "fsultra.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "integer_values.h"
#include "kelvo/kelvo.h"
#include "messages.h"

namespace kelvo {

FsultraState fsultra_state;

// In increasing index order: word i takes table[(i + 13) mod 37] - table[i] - borrow, so from
// i = 24 on it reads words already new. Two runs, so that no index needs a modulo; the
// borrow in a register.
void FsultraState::refill() {
    constexpr int lead = kLongLag - kShortLag;
    uint32_t c = borrow;
    auto step = [&c](uint32_t x, uint32_t &y) {
        uint32_t old = y;
        y = x - old - c;
        c = uint64_t{x} < uint64_t{old} + c ? 1u : 0u;
    };
    for (int i = 0; i < kShortLag; ++i) step(table[i + lead], table[i]);
    for (int i = kShortLag; i < kLongLag; ++i) step(table[i - kShortLag], table[i]);
    borrow = c;
    position = 0;
}

// 32 combined congruential and shift-register steps per table word, the first step giving
// bit 0 and the last bit 31.
void FsultraState::seed_from(uint32_t s1, uint32_t s2) {
    uint32_t q = 2u * s1 + 1u;
    uint32_t r = s2;
    for (uint32_t &word : table) {
        uint32_t bits = 0;
        for (int step = 0; step < 32; ++step) {
            q *= 69069u;
            r ^= r >> 15;
            r ^= r << 17;
            bits = (bits >> 1) | ((q ^ r) & 0x80000000u);
        }
        word = bits;
    }
    cong = q;
    borrow = 0;
    refill();
    initialised = true;
}

void FsultraState::fill(double *out, int64_t count, const Scaled &scaled) {
    if (count <= 0) return;
    const Scaled s = scaled;
    make_next_word_ready();  // seeds a never-set generator, which sets the congruential word
    uint32_t c = cong;
    while (count > 0) {
        if (position >= kLongLag) refill();
        int run = static_cast<int>(std::min<int64_t>(kLongLag - position, count));
        const uint32_t *words = table + position;
        for (int j = 0; j < run; ++j) out[j] = s(output(words[j], c));
        position += run;
        out += run;
        count -= run;
    }
    cong = c;
}

int FsultraState::seed(const double *seeds) {
    if (!is_integer_in(seeds[0], 0.0, 4294967295.0) || !is_integer_in(seeds[1], 0.0, 4294967295.0)) {
        print_message("\nBad seed for fsultra, must be integers in [0, 2^32-1]\n");
        return 0;
    }
    seed_from(static_cast<uint32_t>(seeds[0]), static_cast<uint32_t>(seeds[1]));
    return 1;
}

// The whole vector is checked before any of it is stored: a refused vector leaves the
// generator as it was. The table words are taken modulo 2^32 after truncation toward zero; a
// word that is not finite or whose magnitude is 2^63 or more has no such value here.
int FsultraState::set_state(const double *s) {
    for (int k = 3; k < kStateLength; ++k) {
        if (!(std::fabs(s[k]) < 0x1p63)) {
            print_message("\nThe components 4 to 40 of the fsultra state, must be finite with magnitude below 2^63\n");
            return 0;
        }
    }
    if (!is_integer_in(s[0], 0.0, kLongLag)) {
        print_message("\nThe first component of the fsultra state, must be an int in [0, %d]\n", kLongLag);
        return 0;
    }
    if (!(s[1] == 0.0 || s[1] == 1.0)) {
        print_message("\nThe second component of the fsultra state, must be 0 or 1\n");
        return 0;
    }
    if (!is_integer_in(s[2], 1.0, 4294967295.0)) {
        print_message("\nThe third component of the fsultra state, must be an int in [1, 2^32-1]\n");
        return 0;
    }
    position = static_cast<int>(s[0]);
    borrow = static_cast<uint32_t>(s[1]);
    cong = static_cast<uint32_t>(s[2]);
    for (int k = 0; k < kLongLag; ++k) table[k] = low_word(s[3 + k]);
    initialised = true;
    return 1;
}

void FsultraState::get_state(double *s) {
    if (!initialised) seed_from(kDefaultSeed1, kDefaultSeed2);
    s[0] = position;
    s[1] = borrow;
    s[2] = cong;
    for (int k = 0; k < kLongLag; ++k) s[3 + k] = table[k];
}

}  // namespace kelvo

using kelvo::fsultra_state;

extern "C" {

uint32_t fsultra(void) { return fsultra_state.next(); }

int set_state_fsultra_simple(double s1, double s2) {
    const double s[2] = {s1, s2};
    return fsultra_state.seed(s);
}

int set_state_fsultra(double *s) { return fsultra_state.set_state(s); }
void get_state_fsultra(double *s) { fsultra_state.get_state(s); }

}  // extern "C"
