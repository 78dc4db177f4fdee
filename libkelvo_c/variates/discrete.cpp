// The exported binomial, Poisson, negative binomial and geometric routines over the current
// generator, their set-ups, and the sign transfer.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "generators/uniform_source.h"
#include "kelvo/kelvo.h"
#include "variates/variates.h"

namespace kelvo::variates {

namespace binomial_detail {

void set_up(BinomialSetup &b, double prob, int n) {
    b.prob = prob;
    b.n = n;
    b.p = 1.0 - prob <= prob ? 1.0 - prob : prob;
    b.q = 1.0 - b.p;
    b.xnp = n * b.p;
    if (b.xnp < 30.0) {
        b.qn = std::pow(b.q, n);
        b.r = b.p / b.q;
        b.g = b.r * (n + 1.0);  // in double: n may be the largest int
        return;
    }
    double ffm = b.xnp + b.p;
    b.m = static_cast<int>(ffm);
    b.fm = b.m;
    b.xnpq = b.xnp * b.q;
    b.p1 = static_cast<int>(2.195 * std::sqrt(b.xnpq) - 4.6 * b.q) + 0.5;
    b.xm = b.fm + 0.5;
    b.xl = b.xm - b.p1;
    b.xr = b.xm + b.p1;
    b.c = 0.134 + 20.5 / (15.3 + b.fm);
    double al = (ffm - b.xl) / (ffm - b.xl * b.p);
    b.xll = al * (1.0 + 0.5 * al);
    al = (b.xr - ffm) / (b.xr * b.q);
    b.xlr = al * (1.0 + 0.5 * al);
    b.p2 = b.p1 * (1.0 + b.c + b.c);
    b.p3 = b.p2 + b.c / b.xll;
    b.p4 = b.p3 + b.c / b.xlr;
}

}  // namespace binomial_detail

namespace poisson_detail {

void set_up_first(PoissonCache &c, double mu) {
    c.mu1 = mu;
    c.s = std::sqrt(mu);
    c.d = 6.0 * mu * mu;
    c.l = static_cast<int>(mu - 1.1484);
}

void set_up_second(PoissonCache &c, double mu) {
    c.mu2 = mu;
    c.omega = 0.3989423 / c.s;
    c.b1 = 0.04166667 / mu;
    c.b2 = 0.3 * c.b1 * c.b1;
    c.c3 = 0.1428571 * c.b1 * c.b2;
    c.c2 = c.b2 - 15.0 * c.c3;
    c.c1 = c.b1 - 6.0 * c.b2 + 45.0 * c.c3;
    c.c0 = 1.0 - c.b1 + 3.0 * c.b2 - 15.0 * c.c3;
    c.c = 0.1069 / mu;
}

void set_up_table(PoissonCache &c, double mu) {
    c.table_mu = mu;
    c.table_m = std::max(1, static_cast<int>(mu));
    c.table_known = 0;
    c.p0 = std::exp(-mu);
    c.p_last = c.p0;
}

}  // namespace poisson_detail

}  // namespace kelvo::variates

using kelvo::with_current_source;
using namespace kelvo::variates;

extern "C" {

int ignbin_(int *n, double *pp) {
    return with_current_source([&](auto &u) { return binomial_deviate(u, global_caches, *n, *pp); });
}

int ignpoi_(double *mu) {
    return with_current_source([&](auto &u) { return poisson_deviate(u, global_caches, *mu); });
}

int ignnbn_(int *n, double *p) {
    return with_current_source([&](auto &u) { return negative_binomial_deviate(u, global_caches, *n, *p); });
}

void fill_ignbin(double *out, int64_t count, int *n, double *pp) {
    with_current_source([&](auto &u) {
        for (int64_t i = 0; i < count; ++i) out[i] = binomial_deviate(u, global_caches, *n, *pp);
    });
}

void fill_ignnbn(double *out, int64_t count, int *n, double *p) {
    with_current_source([&](auto &u) {
        for (int64_t i = 0; i < count; ++i) out[i] = negative_binomial_deviate(u, global_caches, *n, *p);
    });
}

double igngeom(double p) {
    return with_current_source([&](auto &u) { return geometric_deviate(u, global_caches, p); });
}

double fsign1(double a, double b) { return sign_transfer(a, b); }

double fsign(double a, double b) { return sign_transfer(a, b); }

}  // extern "C"
