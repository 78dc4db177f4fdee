// How the deviates reach their uniforms: a source with
//   uint32_t draw();            the generator's next output
//   double uniform();           draw() scaled into [0, 1), as ranf_()
//   uint32_t largest() const;   the largest output draw() can give
// handed to a callable once per exported call or fill, with a source type specific to the
// generator, so that the draws inline into the deviate's loop.
#pragma once

#include <cstdint>

#include "generators/registry.h"
#include "kelvo/kelvo.h"

namespace kelvo {

// The process's current generator (and, for clcg4, its current virtual generator).
// Calls f(source) and returns what f returns.
// (Interim form: one source type through the registry's draw function.)
struct RegistrySource {
    DrawFunction draw_function;
    double scale;
    uint32_t largest_draw;
    uint32_t draw() { return draw_function(); }
    double uniform() { return static_cast<double>(draw_function()) * scale; }
    uint32_t largest() const { return largest_draw; }
};

template <class F>
decltype(auto) with_current_source(F &&f) {
    const GeneratorRow &row = generator_registry[get_current_generator()];
    RegistrySource source{row.draw, row.scale, row.largest_draw};
    return f(source);
}

// One generator of any of the six kinds, owned by its user (the generator objects).
struct AnyGenerator;
// As with_current_source, on g.
template <class F>
decltype(auto) with_source(AnyGenerator &g, F &&f);

}  // namespace kelvo
