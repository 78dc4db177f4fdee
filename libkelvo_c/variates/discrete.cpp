// The exported binomial, Poisson, negative binomial and geometric routines over the current
// generator, and the sign transfer.
#include <cstdint>

#include "uniform_source.h"
#include "kelvo/kelvo.h"
#include "variates.h"

using kelvo::with_current_source;
using namespace kelvo::variates;

extern "C" {

// A probability above 0.5 is drawn through its complement: for n = 10 and 0.7, an inner count of 3
// at 0.3 returns 7.
int ignbin_(int *n, double *pp) {
    return with_current_source([&](auto &u) { return binomial_deviate(u, global_caches, *n, *pp); });
}

int ignpoi_(double *mu) {
    return with_current_source([&](auto &u) { return poisson_deviate(u, global_caches, *mu); });
}

// Counts failures before the *n-th success: with *p = 0.25 the gamma deviate is divided by 0.25 /
// 0.75, giving a Poisson mean that averages 3 * *n.
int ignnbn_(int *n, double *p) {
    return with_current_source([&](auto &u) { return negative_binomial_deviate(u, global_caches, *n, *p); });
}

void fill_ignbin(double *out, int64_t count, int *n, double *pp) {
    with_current_source([&](auto &u) {
        for (int64_t i = 0; i < count; ++i) out[i] = binomial_deviate(u, global_caches, *n, *pp);
    });
}

// Parameters outside the domain store -1.0 in every element rather than stopping the fill.
void fill_ignnbn(double *out, int64_t count, int *n, double *p) {
    with_current_source([&](auto &u) {
        for (int64_t i = 0; i < count; ++i) out[i] = negative_binomial_deviate(u, global_caches, *n, *p);
    });
}

double igngeom(double p) {
    return with_current_source([&](auto &u) { return geometric_deviate(u, global_caches, p); });
}

// A NaN b fails the b >= 0.0 test and so gives -|a|.
double fsign1(double a, double b) { return sign_transfer(a, b); }

double fsign(double a, double b) { return sign_transfer(a, b); }

}  // extern "C"
