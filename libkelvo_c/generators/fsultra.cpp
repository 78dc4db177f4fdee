// fsultra: the subtract-with-borrow generator of Marsaglia and Zaman (1991) with lags 37 and
// 24 on 32-bit words, x(n) = x(n - 24) - x(n - 37) - c(n - 1) mod 2^32, each output XORed with
// the multiplicative congruential generator 69069 x mod 2^32. The 37-word table is filled at
// seeding time bit by bit from a congruential and a shift-register generator, and refilled
// in one pass every 37 draws. Generator 5 of the registry.
#include <cmath>
#include <cstdint>

#include "generators/integer_values.h"
#include "generators/registry.h"
#include "kelvo/kelvo.h"
#include "messages.h"

namespace {

constexpr int kLongLag = 37;
constexpr int kShortLag = 24;
constexpr uint32_t kDefaultSeed1 = 1234567;
constexpr uint32_t kDefaultSeed2 = 7654321;
constexpr int kStateLength = 3 + kLongLag;

uint32_t table[kLongLag] = {};
int position = kLongLag;  // kLongLag: used up, refilled before the next draw
uint32_t borrow = 0;      // 0 or 1
uint32_t cong = 0;        // congruential word
bool initialised = false;

// One subtract-with-borrow pass over the table in increasing index order: word i takes
// table[(i + 13) mod 37] - table[i] - borrow, so from i = 24 on it reads words already new.
void refill() {
    for (int i = 0; i < kLongLag; ++i) {
        uint32_t x = table[(i + kLongLag - kShortLag) % kLongLag];
        uint32_t y = table[i];
        table[i] = x - y - borrow;
        borrow = uint64_t{x} < uint64_t{y} + borrow ? 1u : 0u;
    }
    position = 0;
}

// The seeding from two checked seeds: 32 combined congruential and shift-register steps per
// table word, the first step giving bit 0 and the last bit 31; then one refill.
void seed(uint32_t s1, uint32_t s2) {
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

// Refills a used-up table; a generator never set is seeded with the default seeds instead
// (which refills it too).
void make_next_word_ready() {
    if (position < kLongLag) return;
    if (initialised)
        refill();
    else
        seed(kDefaultSeed1, kDefaultSeed2);
}

}  // namespace

extern "C" {

uint32_t fsultra(void) {
    make_next_word_ready();
    cong *= 69069u;
    return table[position++] ^ cong;
}

int set_state_fsultra_simple(double s1, double s2) {
    if (!kelvo::is_integer_in(s1, 0.0, 4294967295.0) || !kelvo::is_integer_in(s2, 0.0, 4294967295.0)) {
        kelvo::print_message("\nBad seed for fsultra, must be integers in [0, 2^32-1]\n");
        return 0;
    }
    seed(static_cast<uint32_t>(s1), static_cast<uint32_t>(s2));
    return 1;
}

// The first three components are checked and stored one by one, each as soon as it passes.
// The table words are taken modulo 2^32 after truncation toward zero; a word that is not
// finite or whose magnitude is 2^63 or more has no such value here and refuses the whole
// vector before anything is stored.
int set_state_fsultra(double *s) {
    for (int k = 3; k < kStateLength; ++k) {
        if (!(std::fabs(s[k]) < 0x1p63)) {
            kelvo::print_message(
                "\nThe components 4 to 40 of the fsultra state, must be finite with magnitude below 2^63\n");
            return 0;
        }
    }
    if (!kelvo::is_integer_in(s[0], 0.0, kLongLag)) {
        kelvo::print_message("\nThe first component of the fsultra state, must be an int in [0, %d]\n", kLongLag);
        return 0;
    }
    position = static_cast<int>(s[0]);
    if (!(s[1] == 0.0 || s[1] == 1.0)) {
        kelvo::print_message("\nThe second component of the fsultra state, must be 0 or 1\n");
        return 0;
    }
    borrow = static_cast<uint32_t>(s[1]);
    if (!kelvo::is_integer_in(s[2], 1.0, 4294967295.0)) {
        kelvo::print_message("\nThe third component of the fsultra state, must be an int in [1, 2^32-1]\n");
        return 0;
    }
    cong = static_cast<uint32_t>(s[2]);
    for (int k = 0; k < kLongLag; ++k) table[k] = kelvo::low_word(s[3 + k]);
    initialised = true;
    return 1;
}

void get_state_fsultra(double *s) {
    if (!initialised) seed(kDefaultSeed1, kDefaultSeed2);
    s[0] = position;
    s[1] = borrow;
    s[2] = cong;
    for (int k = 0; k < kLongLag; ++k) s[3 + k] = table[k];
}

}  // extern "C"

namespace kelvo {

void fsultra_fill_scaled(double *out, int64_t count, double scale, double width, double low) {
    if (count <= 0) return;
    make_next_word_ready();  // seeds a never-set generator, which sets the congruential word
    uint32_t c = cong;
    int64_t i = 0;
    while (i < count) {
        if (position >= kLongLag) refill();
        // The rest of the table in one run, the congruential word in a register.
        int64_t run = kLongLag - position;
        if (run > count - i) run = count - i;
        const uint32_t *words = table + position;
        for (int64_t j = 0; j < run; ++j) {
            c *= 69069u;
            out[i + j] = static_cast<double>(words[j] ^ c) * scale * width + low;
        }
        position += static_cast<int>(run);
        i += run;
    }
    cong = c;
}

}  // namespace kelvo
