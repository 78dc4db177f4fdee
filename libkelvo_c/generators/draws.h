// What every generator's draws share: the conversion of a draw to a scaled double, the one
// bulk fill over a generator's inline next(), and the visibility of the process's states.
#pragma once

#include <cstdint>

// The process's generator states are reached inline from the whole library, but from nowhere
// outside it.
#define KELVO_GENERATOR_STATE __attribute__((visibility("hidden")))

namespace kelvo {

// static_cast<double>(x), written for loops that vectorise with SSE2, which converts only
// signed words: x - 2^31 is a signed word, and adding 2^31 back is exact. (A scalar loop
// converts x faster as the 64-bit integer it also is.)
inline double to_double(uint32_t x) {
    return static_cast<double>(static_cast<int32_t>(x ^ 0x80000000u)) + 2147483648.0;
}

// draw * scale * width + low, rounded as ranf_() * width + low; of the draw, or of the draw
// already converted to a double.
struct Scaled {
    double scale, width, low;
    double operator()(double x) const { return x * scale * width + low; }
    double operator()(uint32_t x) const { return (*this)(static_cast<double>(x)); }
};

// out[i] := scaled(stream.next()) for i < count: the bulk fill of every generator whose draw
// needs no block handling. The caller passes a stream held in locals (a copy of the state, or
// the state unpacked), so that nothing goes through memory between draws; unrolled so that
// the scheduler can interleave the short chains of successive draws.
template <class Stream>
void fill_stream(Stream &stream, double *out, int64_t count, const Scaled &scaled) {
    const Scaled s = scaled;
#pragma GCC unroll 4
    for (int64_t i = 0; i < count; ++i) out[i] = s(stream.next());
}

}  // namespace kelvo
