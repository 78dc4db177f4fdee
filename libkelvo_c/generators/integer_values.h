// Seeds and state words reach the generators as doubles that should hold integers.
#pragma once

#include <cmath>
#include <cstdint>

namespace kelvo {

// True when x is an integer value (equal to its own floor; NaN is not) in [low, high].
inline bool is_integer_in(double x, double low, double high) { return x == std::floor(x) && x >= low && x <= high; }

// The low 32 bits of x truncated toward zero, for any finite x; 0 for NaN and infinities.
inline uint32_t low_word(double x) {
    if (!std::isfinite(x)) return 0;
    double w = std::fmod(std::trunc(x), 4294967296.0);
    if (w < 0) w += 4294967296.0;
    return static_cast<uint32_t>(w);
}

}  // namespace kelvo
