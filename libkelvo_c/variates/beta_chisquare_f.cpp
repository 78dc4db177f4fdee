// The exported beta, chi-square, F and noncentral routines over the current generator.
#include <cstdint>

#include "uniform_source.h"
#include "kelvo/kelvo.h"
#include "variates.h"

using kelvo::with_current_source;
using namespace kelvo::variates;

extern "C" {

// The set-up kept in global_caches is keyed by the ordered pair of shapes, so swapping *aa and *bb
// rebuilds it even though its a0 and b0 come out the same.
double genbet_(double *aa, double *bb) {
    return with_current_source([&](auto &u) { return beta_deviate(u, global_caches, *aa, *bb); });
}

double genchi_(double *df) {
    return with_current_source([&](auto &u) { return chisquare_deviate(u, global_caches, *df); });
}

// The numerator's chi-square is drawn before the denominator's; reversing them would change the
// results for a given seed.
double genf_(double *dfn, double *dfd) {
    return with_current_source([&](auto &u) { return f_deviate(u, global_caches, *dfn, *dfd); });
}

// Below 1.000001 degrees of freedom *df no longer affects the result: 0.5 and 1 both give one
// squared shifted normal.
double gennch_(double *df, double *xnonc) {
    return with_current_source([&](auto &u) { return noncentral_chisquare_deviate(u, global_caches, *df, *xnonc); });
}

double gennf_(double *dfn, double *dfd, double *xnonc) {
    return with_current_source([&](auto &u) { return noncentral_f_deviate(u, global_caches, *dfn, *dfd, *xnonc); });
}

// The shapes are read again through their pointers on every pass, so out must not overlap them. A
// zero or negative count writes nothing and draws nothing.
void fill_genbet(double *out, int64_t count, double *aa, double *bb) {
    with_current_source([&](auto &u) {
        for (int64_t i = 0; i < count; ++i) out[i] = beta_deviate(u, global_caches, *aa, *bb);
    });
}

void fill_genchi(double *out, int64_t count, double *df) {
    with_current_source([&](auto &u) {
        for (int64_t i = 0; i < count; ++i) out[i] = chisquare_deviate(u, global_caches, *df);
    });
}

void fill_genf(double *out, int64_t count, double *dfn, double *dfd) {
    with_current_source([&](auto &u) {
        for (int64_t i = 0; i < count; ++i) out[i] = f_deviate(u, global_caches, *dfn, *dfd);
    });
}

void fill_gennch(double *out, int64_t count, double *df, double *xnonc) {
    with_current_source([&](auto &u) {
        for (int64_t i = 0; i < count; ++i) out[i] = noncentral_chisquare_deviate(u, global_caches, *df, *xnonc);
    });
}

// Each overflowing ratio prints its own two-line notice and stores 1.0e37, so one fill can emit
// many messages.
void fill_gennf(double *out, int64_t count, double *dfn, double *dfd, double *xnonc) {
    with_current_source([&](auto &u) {
        for (int64_t i = 0; i < count; ++i) out[i] = noncentral_f_deviate(u, global_caches, *dfn, *dfd, *xnonc);
    });
}

}  // extern "C"
