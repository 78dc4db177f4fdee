// How the deviates reach their uniforms: a source with
//   uint32_t draw();            the generator's next output
//   double uniform();           draw() scaled into [0, 1), as ranf_()
//   uint32_t largest() const;   the largest output draw() can give
// handed to a callable once per exported call or fill, with a source type specific to the
// generator (generators/sources.h), so that the draws inline into the deviate's loop.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "any_generator.h"
#include "registry.h"
#include "sources.h"
#include "kelvo/kelvo.h"

namespace kelvo {

// The process's current generator (and, for clcg4, its current virtual generator).
// Calls f(source) and returns what f returns.
template <class F>
decltype(auto) with_current_source(F &&f) {
    switch (current_generator) {
    case 1: {
        KissSource source{kiss_state};
        return f(source);
    }
    case 2: {
        Clcg4Source source{clcg4_state, clcg4_state.current_generator};
        return f(source);
    }
    case 3: {
        Clcg2Source source{clcg2_state};
        return f(source);
    }
    case 4: {
        UrandSource source{urand_state};
        return f(source);
    }
    case 5: {
        FsultraSource source{fsultra_state};
        return f(source);
    }
    default: {
        MtSource source{mt_state};
        return f(source);
    }
    }
}

// The smallest largest draw over the six generators: a larger range has no accepted draw for
// some generator.
constexpr double kLargestUniformIntegerRange = 2147483561.0;

// ignuin_: an integer in [low, high] with every value equally likely, by rejecting the draws
// at and above the largest multiple of the range. A range no generator can draw from gives
// NaN instead of dividing by zero or rejecting forever.
template <class Source>
double uniform_integer(Source &source, double low, double high) {
    double span = high - low + 1.0;
    if (!std::isfinite(low) || !std::isfinite(high) || !(span >= 1.0) || low > high ||
        span > kLargestUniformIntegerRange)
        return std::numeric_limits<double>::quiet_NaN();
    uint32_t n = static_cast<uint32_t>(std::trunc(span));
    // high - low + 1 can round up to the next whole number (low = -1, high = -1e-300 gives 2):
    // low + n - 1 must not pass high.
    if (n > 1 && low + static_cast<double>(n - 1) > high) --n;
    if (n == 1) return low;
    uint32_t largest = source.largest();
    uint32_t threshold = largest - largest % n;
    uint32_t u;
    do u = source.draw();
    while (u >= threshold);
    return low + static_cast<double>(u % n);
}

// One generator of any of the six kinds, owned by its user (the generator objects;
// generators/any_generator.h).
struct AnyGenerator;
// As with_current_source, on g.
template <class F>
decltype(auto) with_source(AnyGenerator &g, F &&f);

}  // namespace kelvo
