// What the deviate routines share inside the library: the uniform draw and the basic deviates.
#pragma once

#include "generators/registry.h"
#include "kelvo/kelvo.h"

namespace kelvo::variates {

#define KELVO_INTERNAL __attribute__((visibility("hidden")))

// The current generator's draw function and scale, fetched once per exported call (or per
// fill) instead of once per uniform: no deviate changes the selection.
struct UniformSource {
    DrawFunction draw;
    double scale;
};
KELVO_INTERNAL extern UniformSource uniform_source;

// Every exported deviate routine and fill calls this first.
inline void select_uniform() {
    const GeneratorRow &row = generator_registry[get_current_generator()];
    uniform_source = {row.draw, row.scale};
}

// ranf_(): one draw of the current generator scaled into [0, 1).
inline double uniform() { return static_cast<double>(uniform_source.draw()) * uniform_source.scale; }

// The exported routines without their call through the symbol table; they draw through
// uniform() and so need select_uniform() first.
KELVO_INTERNAL double standard_normal();       // snorm_
KELVO_INTERNAL double standard_exponential();  // sexpo_
KELVO_INTERNAL double standard_gamma(double a);  // sgamma_: NaN unless a > 0
KELVO_INTERNAL int poisson_deviate(double mu);   // ignpoi_

#undef KELVO_INTERNAL

}  // namespace kelvo::variates
