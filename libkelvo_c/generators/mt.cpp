// Mersenne Twister MT19937 (Matsumoto and Nishimura, 1998): 624 words of state, period
// 2^19937 - 1, 32-bit outputs. Generator 0 of the registry and the default.
#include <cstdint>

#include "generators/integer_values.h"
#include "generators/registry.h"
#include "kelvo/kelvo.h"
#include "messages.h"

namespace {

constexpr int kWords = 624;
constexpr int kOffset = 397;
constexpr uint32_t kMatrix = 0x9908b0dfu;
constexpr uint32_t kUpperMask = 0x80000000u;
constexpr uint32_t kLowerMask = 0x7fffffffu;
constexpr double kDefaultSeed = 5489.0;

uint32_t words[kWords] = {};
int position = kWords;  // kWords: the block is regenerated before the next draw
bool initialised = false;

inline uint32_t twist(uint32_t current, uint32_t next, uint32_t far) {
    uint32_t y = (current & kUpperMask) | (next & kLowerMask);
    // The matrix term without a branch: odd y are half of all words, unpredictably.
    return far ^ (y >> 1) ^ (-(y & 1u) & kMatrix);
}

// Regenerates the block in increasing index order; words below k are already new when read.
// Split in three runs so that no index needs a modulo.
void regenerate() {
    int k = 0;
    for (; k < kWords - kOffset; ++k) words[k] = twist(words[k], words[k + 1], words[k + kOffset]);
    for (; k < kWords - 1; ++k)
        words[k] = twist(words[k], words[k + 1], words[k + kOffset - kWords]);
    words[kWords - 1] = twist(words[kWords - 1], words[0], words[kOffset - 1]);
    position = 0;
}

inline uint32_t temper(uint32_t y) {
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680u;
    y ^= (y << 15) & 0xefc60000u;
    y ^= y >> 18;
    return y;
}

}  // namespace

extern "C" {

int set_state_mt_simple(double s) {
    if (!kelvo::is_integer_in(s, 0.0, 4294967295.0)) {
        kelvo::print_message("Bad seed for mt, must be an int in [0, 2^32-1]\n");
        return 0;
    }
    words[0] = static_cast<uint32_t>(s);
    for (int i = 1; i < kWords; ++i)
        words[i] = 1812433253u * (words[i - 1] ^ (words[i - 1] >> 30)) + static_cast<uint32_t>(i);
    position = kWords;
    initialised = true;
    return 1;
}

int set_state_mt(double *s) {
    // Positions 1 to 624 after truncation toward zero; NaN fails the test too.
    if (!(s[0] >= 1.0 && s[0] < kWords + 1.0)) {
        kelvo::print_message("The first component of the mt state mt, must be an int in [1, 624]\n");
        return 0;
    }
    position = static_cast<int>(s[0]);
    initialised = true;
    for (int k = 0; k < kWords; ++k) words[k] = kelvo::low_word(s[k + 1]);
    return 1;
}

void get_state_mt(double *s) {
    if (!initialised) set_state_mt_simple(kDefaultSeed);
    s[0] = position;
    for (int k = 0; k < kWords; ++k) s[k + 1] = words[k];
}

uint32_t randmt(void) {
    if (position >= kWords) {
        if (!initialised) set_state_mt_simple(kDefaultSeed);
        regenerate();
    }
    return temper(words[position++]);
}

}  // extern "C"

namespace kelvo {

void mt_fill_scaled(double *out, int64_t count, double scale, double width, double low) {
    // The position stays in a register for the whole run instead of going through memory
    // on every draw; the draws are those of successive randmt calls.
    int p = position;
    for (int64_t i = 0; i < count; ++i) {
        if (p >= kWords) {
            if (!initialised) set_state_mt_simple(kDefaultSeed);
            regenerate();
            p = 0;
        }
        out[i] = static_cast<double>(temper(words[p++])) * scale * width + low;
    }
    position = p;
}

}  // namespace kelvo
