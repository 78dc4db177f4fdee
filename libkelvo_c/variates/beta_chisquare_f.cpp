// The exported beta, chi-square, F and noncentral routines over the current generator,
// Cheng's set-ups and the overflow notice of the F forms.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "generators/uniform_source.h"
#include "host_interface.h"
#include "kelvo/kelvo.h"
#include "variates/variates.h"

namespace kelvo::variates {

namespace beta_detail {

void set_up_bb(BetaSetup &c) {
    c.a0 = std::min(c.key_a, c.key_b);
    c.b0 = std::max(c.key_a, c.key_b);
    c.alpha = c.a0 + c.b0;
    c.beta = std::sqrt((c.alpha - 2.0) / (2.0 * c.a0 * c.b0 - c.alpha));
    c.gamma = c.a0 + 1.0 / c.beta;
    c.stale = false;
}

void set_up_bc(BetaSetup &c) {
    c.a0 = std::max(c.key_a, c.key_b);
    c.b0 = std::min(c.key_a, c.key_b);
    c.alpha = c.a0 + c.b0;
    c.beta = 1.0 / c.b0;
    c.delta = 1.0 + c.a0 - c.b0;
    c.k1 = c.delta * (0.0138889f + 0.0416667f * c.b0) / (c.a0 * c.beta - 0.777778f);
    c.k2 = 0.25 + (0.5 + 0.25 / c.delta) * c.b0;
    c.stale = false;
}

}  // namespace beta_detail

namespace f_detail {

namespace {

constexpr double kOverflowValue = 1.0e37f;

// The status and unit cells of the console lines.
int notice_status = 0;
int notice_unit = 0;

void notice(const char *line) {
    basout_(&notice_status, &notice_unit, const_cast<char *>(line), static_cast<long>(std::strlen(line)));
}

}  // namespace

double overflow(const char *first_line, const char *second_line) {
    notice(first_line);
    notice(second_line);
    return kOverflowValue;
}

}  // namespace f_detail

}  // namespace kelvo::variates

using kelvo::with_current_source;
using namespace kelvo::variates;

extern "C" {

double genbet_(double *aa, double *bb) {
    return with_current_source([&](auto &u) { return beta_deviate(u, global_caches, *aa, *bb); });
}

double genchi_(double *df) {
    return with_current_source([&](auto &u) { return chisquare_deviate(u, global_caches, *df); });
}

double genf_(double *dfn, double *dfd) {
    return with_current_source([&](auto &u) { return f_deviate(u, global_caches, *dfn, *dfd); });
}

double gennch_(double *df, double *xnonc) {
    return with_current_source([&](auto &u) { return noncentral_chisquare_deviate(u, global_caches, *df, *xnonc); });
}

double gennf_(double *dfn, double *dfd, double *xnonc) {
    return with_current_source(
        [&](auto &u) { return noncentral_f_deviate(u, global_caches, *dfn, *dfd, *xnonc); });
}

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

void fill_gennf(double *out, int64_t count, double *dfn, double *dfd, double *xnonc) {
    with_current_source([&](auto &u) {
        for (int64_t i = 0; i < count; ++i) out[i] = noncentral_f_deviate(u, global_caches, *dfn, *dfd, *xnonc);
    });
}

}  // extern "C"
