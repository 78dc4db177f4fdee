// Independent clcg4 streams for many processes: stream s = 0, 1, 2, ... is a generator object
// on virtual generator s mod 101 moved on by floor(s / 101) whole segments.
//
// Why they never overlap. clcg4's 101 virtual generators start 2^72 steps apart along one
// cycle of the generator, and each is cut into segments of 2^41 steps. With g = s mod 101 and
// b = floor(s / 101), stream s starts at position
//     p(s) = g 2^72 + b 2^41
// counted from virtual generator 0's initial state, and its n-th draw is the state at
// p(s) + n. Allowing each stream at most 2^41 draws and each virtual generator at most 2^31
// segments (s < 101 2^31), stream s visits only the positions
//     [g 2^72 + b 2^41 + 1, g 2^72 + (b + 1) 2^41],
// segment b of virtual generator g, inside g's own [g 2^72 + 1, (g + 1) 2^72] since
// (b + 1) 2^41 <= 2^31 2^41 = 2^72. Streams of different g lie in disjoint runs of 2^72
// positions, streams of the same g in disjoint segments of one; all of them below
// 101 2^72 + 1 < 2^79. Each multiplier a_j is a primitive root modulo its prime m_j (order
// m_j - 1, checked by factoring m_j - 1), so the cycle is lcm(m_j - 1) steps long, about
// 2^115.02: positions below it are distinct states. No two streams share a state, so none
// of their draws overlap, for up to 101 2^31 streams of 2^41 draws each.
#pragma once

#include <cstdint>

#include "kelvo/kelvo.h"

namespace clcg4_streams {

constexpr int kClcg4 = 2;  // the generator kind
constexpr int64_t kGenerators = 101;
constexpr int kSegmentBits = 41;
constexpr int64_t kMaxDraws = int64_t{1} << kSegmentBits;    // per stream: one segment
constexpr int64_t kSegmentsPerGenerator = int64_t{1} << 31;  // 2^72 / 2^41
constexpr int64_t kMaxStreams = kGenerators * kSegmentsPerGenerator;

// A new generator at the start of stream s (0 <= s < kMaxStreams), seeded as
// set_initial_seed_clcg4 with seeds, or from the default seeds when seeds is NULL. The
// floor(s / 101) segments are 2^(41 + i) steps for each bit i of that count, a jump each.
// NULL when the seeds are refused (the library prints why) or memory runs out.
inline kelvo_generator *open_stream(int64_t s, const double *seeds) {
    kelvo_generator *generator = kelvo_generator_create(kClcg4);
    if (generator == nullptr) return nullptr;
    if (seeds != nullptr && kelvo_generator_seed(generator, seeds) != 1) {
        kelvo_generator_free(generator);
        return nullptr;
    }
    int v = static_cast<int>(s % kGenerators);
    int64_t segments = s / kGenerators;
    for (int bit = 0; segments >> bit != 0; ++bit)
        if ((segments >> bit) & 1) kelvo_generator_advance_stream(generator, v, kSegmentBits + bit);
    kelvo_generator_set_stream(generator, v);
    return generator;
}

}  // namespace clcg4_streams
