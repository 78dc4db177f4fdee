// Mersenne Twister MT19937: the process's generator 0 of the registry, the default, and the
// state routines it shares with the generator objects.
#include "mt.h"

#include <algorithm>
#include <cstdint>

#include "integer_values.h"
#include "kelvo/kelvo.h"
#include "messages.h"

namespace kelvo {

MtState mt_state;

namespace {

constexpr int kOffset = 397;
constexpr uint32_t kMatrix = 0x9908b0dfu;
constexpr uint32_t kUpperMask = 0x80000000u;
constexpr uint32_t kLowerMask = 0x7fffffffu;

inline uint32_t twist(uint32_t current, uint32_t next, uint32_t far) {
    uint32_t y = (current & kUpperMask) | (next & kLowerMask);
    // The matrix term without a branch: odd y are half of all words, unpredictably.
    return far ^ (y >> 1) ^ (-(y & 1u) & kMatrix);
}

// Regenerates the block in increasing index order; words below k are already new when read.
// Split in three runs so that no index needs a modulo.
void regenerate(uint32_t (&words)[MtState::kWords]) {
    constexpr int n = MtState::kWords;
    int k = 0;
    for (; k < n - kOffset; ++k) words[k] = twist(words[k], words[k + 1], words[k + kOffset]);
    for (; k < n - 1; ++k) words[k] = twist(words[k], words[k + 1], words[k + kOffset - n]);
    words[n - 1] = twist(words[n - 1], words[0], words[kOffset - 1]);
}

}  // namespace

void MtState::start_block() {
    if (!initialised) seed_from(kDefaultSeed);
    regenerate(words);
    position = 0;
}

void MtState::fill(double *out, int64_t count, const Scaled &scaled) {
    const Scaled s = scaled;
    while (count > 0) {
        if (position >= kWords) start_block();
        int run = static_cast<int>(std::min<int64_t>(kWords - position, count));
        const uint32_t *w = words + position;
        for (int j = 0; j < run; ++j) out[j] = s(to_double(temper(w[j])));
        position += run;
        out += run;
        count -= run;
    }
}

void MtState::seed_from(uint32_t s) {
    words[0] = s;
    for (int i = 1; i < kWords; ++i)
        words[i] = 1812433253u * (words[i - 1] ^ (words[i - 1] >> 30)) + static_cast<uint32_t>(i);
    position = kWords;
    initialised = true;
}

int MtState::seed(const double *seeds) {
    if (!is_integer_in(seeds[0], 0.0, 4294967295.0)) {
        print_message("Bad seed for mt, must be an int in [0, 2^32-1]\n");
        return 0;
    }
    seed_from(static_cast<uint32_t>(seeds[0]));
    return 1;
}

int MtState::set_state(const double *s) {
    // Positions 1 to 624 after truncation toward zero; NaN fails the test too.
    if (!(s[0] >= 1.0 && s[0] < kWords + 1.0)) {
        print_message("The first component of the mt state mt, must be an int in [1, 624]\n");
        return 0;
    }
    position = static_cast<int>(s[0]);
    initialised = true;
    for (int k = 0; k < kWords; ++k) words[k] = low_word(s[k + 1]);
    return 1;
}

void MtState::get_state(double *s) {
    if (!initialised) seed_from(kDefaultSeed);
    s[0] = position;
    for (int k = 0; k < kWords; ++k) s[k + 1] = words[k];
}

}  // namespace kelvo

using kelvo::mt_state;

extern "C" {

int set_state_mt_simple(double s) { return mt_state.seed(&s); }
int set_state_mt(double *s) { return mt_state.set_state(s); }
void get_state_mt(double *s) { mt_state.get_state(s); }
uint32_t randmt(void) { return mt_state.next(); }

}  // extern "C"
