// Phrase to seeds: every character of a phrase, by its place in an 86-character table,
// adds five digits in base 64 to each of two seeds modulo 2^30, in opposite digit orders.
#include <array>
#include <cstdint>

#include "kelvo/kelvo.h"

namespace {

constexpr char kCharacters[] =
    "abcdefghijklmnopqrstuvwxyz"
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
    "0123456789"
    "!@#$%^&*()_+[];:'\"<>?,./";
static_assert(sizeof kCharacters - 1 == 86);

// The position of every byte in the table, counted from 1 (its first occurrence, filled from
// the end); 0 for bytes not in it.
constexpr std::array<int, 256> kPosition = [] {
    std::array<int, 256> position{};
    for (int i = 86; i >= 1; --i) position[static_cast<unsigned char>(kCharacters[i - 1])] = i;
    return position;
}();

constexpr int kPlace[5] = {1, 64, 4096, 262144, 16777216};
constexpr int kModulus = 1 << 30;

}  // namespace

extern "C" int phrtsd_(char *phrase, int *length, int *seed1, int *seed2, ...) {
    int s1 = 1234567890;
    int s2 = 123456789;
    for (int i = 0; i < *length; ++i) {
        int k = kPosition[static_cast<unsigned char>(phrase[i])] % 64;
        if (k == 0) k = 63;
        int v[5];
        for (int j = 0; j < 5; ++j) {
            v[j] = k - 1 - j;
            if (v[j] < 1) v[j] += 63;
        }
        // Each sum stays below 2^31: at most 16777216 * 63 + 2^30 - 1.
        for (int j = 0; j < 5; ++j) {
            s1 = (s1 + kPlace[j] * v[j]) % kModulus;
            s2 = (s2 + kPlace[j] * v[4 - j]) % kModulus;
        }
    }
    *seed1 = s1;
    *seed2 = s2;
    return 0;
}
