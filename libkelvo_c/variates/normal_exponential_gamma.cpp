// The exported normal, exponential and gamma routines over the current generator, the GD
// set-ups, and the process's own set-up caches.
#include <cmath>
#include <cstdint>

#include "generators/uniform_source.h"
#include "kelvo/kelvo.h"
#include "variates/variates.h"

namespace kelvo::variates {

DeviateCaches global_caches;

namespace gamma_detail {

constexpr double q1 = 0.04166669f, q2 = 0.02083148f, q3 = 0.00801191f, q4 = 0.00144121f,
                 q5 = -0.00007388f, q6 = 0.00024511f, q7 = 0.0002424f;
constexpr double sqrt32 = 5.656854f;

void set_up_first(GammaSetup &g, double a) {
    g.key = a;
    g.s2 = a - 0.5;
    g.s = std::sqrt(g.s2);
    g.d = sqrt32 - 12.0 * g.s;
    g.has_second = false;
}

void set_up_second(GammaSetup &g) {
    const double a = g.key, s = g.s, s2 = g.s2;
    double r = 1.0 / a;
    g.q0 = ((((((q7 * r + q6) * r + q5) * r + q4) * r + q3) * r + q2) * r + q1) * r;
    if (a <= 3.686) {
        g.b = s + 0.463f + 0.178f * s2;
        g.si = 1.235f;
        g.c = 0.195f / s - 0.079f + 0.16f * s;
    } else if (a <= 13.022) {
        g.b = 1.654f + 0.0076f * s2;
        g.si = 1.68f / s + 0.275f;
        g.c = 0.062f / s + 0.024f;
    } else {
        g.b = 1.77f;
        g.si = 0.75f;
        g.c = 0.1515f / s;
    }
    g.has_second = true;
}

}  // namespace gamma_detail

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

double gengam_(double *a, double *r) {
    return with_current_source([&](auto &u) { return gamma_deviate(u, global_caches, *a, *r); });
}

double genexp_(double *av) {
    return with_current_source([&](auto &u) { return exponential_deviate(u, global_caches, *av); });
}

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
