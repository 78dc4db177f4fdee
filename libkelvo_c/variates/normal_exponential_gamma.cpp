// The exported normal, exponential and gamma routines over the current generator, and the
// process's own set-up caches.
#include <cstdint>

#include "uniform_source.h"
#include "kelvo/kelvo.h"
#include "variates.h"

namespace kelvo::variates {

// Entry points with pointer arguments that draw normal, exponential, uniform and gamma deviates
// from the current generator. Each runs a shared template inside with_current_source and passes it
// global_caches, which the multivariate routines use too. Gamma set-ups stored there by one call
// serve later calls with the same shape.
DeviateCaches global_caches;

}  // namespace kelvo::variates

using kelvo::with_current_source;
using namespace kelvo::variates;

extern "C" {

double snorm_(void) {
    return with_current_source([](auto &u) { return standard_normal(u, global_caches); });
}

double sexpo_(void) {
    return with_current_source([](auto &u) { return standard_exponential(u, global_caches); });
}

double sgamma_(double *a) {
    return with_current_source([&](auto &u) { return standard_gamma(u, global_caches, *a); });
}

double genunf_(double *low, double *high) {
    return with_current_source([&](auto &u) { return uniform_deviate(u, global_caches, *low, *high); });
}

double gennor_(double *av, double *sd) {
    return with_current_source([&](auto &u) { return normal_deviate(u, global_caches, *av, *sd); });
}

// The argument order is rate, then shape: *r selects the cached set-up and *a only divides the
// result.
double gengam_(double *a, double *r) {
    return with_current_source([&](auto &u) { return gamma_deviate(u, global_caches, *a, *r); });
}

double genexp_(double *av) {
    return with_current_source([&](auto &u) { return exponential_deviate(u, global_caches, *av); });
}

// av and sd are read again for each value, so out must not overlap them.
void fill_gennor(double *out, int64_t count, double *av, double *sd) {
    with_current_source([&](auto &u) {
        for (int64_t i = 0; i < count; ++i) out[i] = normal_deviate(u, global_caches, *av, *sd);
    });
}

void fill_gengam(double *out, int64_t count, double *a, double *r) {
    with_current_source([&](auto &u) {
        for (int64_t i = 0; i < count; ++i) out[i] = gamma_deviate(u, global_caches, *a, *r);
    });
}

}  // extern "C"
