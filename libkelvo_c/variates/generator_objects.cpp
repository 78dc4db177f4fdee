// Generator objects: a generator of any kind with its own deviate set-ups, for programs that
// run several streams or threads. Every routine here is the process-wide routine of the same
// name over the object's generator and caches instead of the current generator and the
// process's caches: the same templates, so the same numbers.
#include <cstdint>
#include <new>

#include "any_generator.h"
#include "kelvo/kelvo.h"
#include "deviates.h"

// C entry points around an object that pairs one generator with its own deviate caches. State and
// stream calls go straight to the generator; deviate calls go through on(), which resolves the
// kind to a concrete source and hands it, with the object's caches, to the shared templates. Array
// fills put their loop inside that single dispatch. An object comes from create or copy, either of
// which can return null, and ends in free. Drawing changes the object, so two threads must not use
// one at the same time.
struct kelvo_generator {
    explicit kelvo_generator(kelvo::GeneratorKind kind) : generator(kind) {}
    kelvo::AnyGenerator generator;
    kelvo::variates::DeviateCaches caches;
};

namespace {

using kelvo::variates::DeviateCaches;
using namespace kelvo::variates;

// Both ends are tested because an accepted kind is cast to the enum and used as an index into
// generator_registry.
bool is_kind(int kind) { return kind >= 0 && kind < kelvo::kGeneratorCount; }

// Calls draw(source, caches) on g's generator and set-ups.
template <class Draw>
decltype(auto) on(kelvo_generator *g, Draw &&draw) {
    // The result type follows the draw: int for the binomial, double for the normal, nothing for
    // the vector routines. The caches go by reference, so a set-up made in one call is there for
    // the next.
    return kelvo::with_source(g->generator, [&](auto &source) { return draw(source, g->caches); });
}

// out[i] = draw(source, caches) for count values, with one dispatch on the kind.
template <class Draw>
void fill_from(kelvo_generator *g, double *out, int64_t count, Draw &&draw) {
    on(g, [&](auto &source, DeviateCaches &caches) {
        // A zero or negative count writes nothing and draws nothing. Integer deviates are
        // converted to double here.
        for (int64_t i = 0; i < count; ++i) out[i] = draw(source, caches);
    });
}

}  // namespace

extern "C" {

kelvo_generator *kelvo_generator_create(int kind) {
    if (!is_kind(kind)) return nullptr;
    // With nothrow, a failed allocation gives the C caller a null pointer instead of an exception.
    return new (std::nothrow) kelvo_generator(static_cast<kelvo::GeneratorKind>(kind));
}

kelvo_generator *kelvo_generator_copy(const kelvo_generator *g) {
    // The set-up caches are copied along with the generator, so gamma shapes already prepared need
    // no new set-up in the copy.
    return g ? new (std::nothrow) kelvo_generator(*g) : nullptr;
}

void kelvo_generator_free(kelvo_generator *g) { delete g; }

int kelvo_generator_kind(const kelvo_generator *g) { return static_cast<int>(g->generator.kind()); }

// Takes a kind, not an object, so it can be asked before create. An unknown kind gives 0 rather
// than a read outside the registry.
int kelvo_generator_seed_count(int kind) { return is_kind(kind) ? kelvo::generator_registry[kind].seed_count : 0; }

int kelvo_generator_state_length(int kind) { return is_kind(kind) ? kelvo::generator_registry[kind].state_length : 0; }

// The caches are left alone: a gamma set-up, for instance, is computed from the shape only and
// stays valid under a new seed.
int kelvo_generator_seed(kelvo_generator *g, const double *seeds) { return g->generator.seed(seeds); }

void kelvo_generator_get_state(kelvo_generator *g, double *state) { g->generator.get_state(state); }

int kelvo_generator_set_state(kelvo_generator *g, const double *state) { return g->generator.set_state(state); }

int kelvo_generator_get_stream(const kelvo_generator *g) { return g->generator.current_virtual_generator(); }

// The object has one set of caches whichever stream is selected, so changing stream costs no
// set-up.
void kelvo_generator_set_stream(kelvo_generator *g, int v) { g->generator.select_virtual_generator(v); }

int kelvo_generator_set_stream_seed(kelvo_generator *g, int v, const double *seeds) {
    return g->generator.set_seed(v, seeds);
}

void kelvo_generator_get_stream_state(kelvo_generator *g, int v, double *state) { g->generator.get_state(v, state); }

void kelvo_generator_init_stream(kelvo_generator *g, int v, int where) { g->generator.init_generator(v, where); }

void kelvo_generator_advance_stream(kelvo_generator *g, int v, int k) { g->generator.advance_state(v, k); }

uint32_t kelvo_generator_draw(kelvo_generator *g) { return g->generator.draw(); }

double kelvo_ranf(kelvo_generator *g) { return g->generator.uniform(); }

// Takes the width and then the low end, unlike kelvo_genunf, which takes the two bounds.
void kelvo_fill_ranf(kelvo_generator *g, double *out, int64_t count, double width, double low) {
    g->generator.fill(out, count, width, low);
}

// Bypasses on() because uniform_integer needs no caches.
double kelvo_ignuin(kelvo_generator *g, double low, double high) {
    return kelvo::with_source(g->generator, [&](auto &source) { return kelvo::uniform_integer(source, low, high); });
}

double kelvo_snorm(kelvo_generator *g) {
    return on(g, [](auto &u, DeviateCaches &c) { return standard_normal(u, c); });
}

double kelvo_sexpo(kelvo_generator *g) {
    return on(g, [](auto &u, DeviateCaches &c) { return standard_exponential(u, c); });
}

// A shape that is not above 0, NaN included, returns NaN and leaves the generator where it was.
// Shapes from 1 up use a two-entry cache, so alternating between two shapes recomputes nothing,
// while cycling through three does so on every call.
double kelvo_sgamma(kelvo_generator *g, double a) {
    return on(g, [&](auto &u, DeviateCaches &c) { return standard_gamma(u, c, a); });
}

// One uniform u is scaled as low + (high - low) u: bounds 2 and 5 with u = 0.5 give 3.5.
double kelvo_genunf(kelvo_generator *g, double low, double high) {
    return on(g, [&](auto &u, DeviateCaches &c) { return uniform_deviate(u, c, low, high); });
}

// Computes sd z + av from a standard normal z: av = 10, sd = 2 and z = -1.5 give 7.
double kelvo_gennor(kelvo_generator *g, double av, double sd) {
    return on(g, [&](auto &u, DeviateCaches &c) { return normal_deviate(u, c, av, sd); });
}

// The rate a divides the standard gamma deviate of shape r: with a = 2, a deviate of 5 becomes
// 2.5.
double kelvo_gengam(kelvo_generator *g, double a, double r) {
    return on(g, [&](auto &u, DeviateCaches &c) { return gamma_deviate(u, c, a, r); });
}

// Here av multiplies, the opposite of the rate in kelvo_gengam: av = 4 turns a standard deviate of
// 0.5 into 2.
double kelvo_genexp(kelvo_generator *g, double av) {
    return on(g, [&](auto &u, DeviateCaches &c) { return exponential_deviate(u, c, av); });
}

double kelvo_genbet(kelvo_generator *g, double aa, double bb) {
    return on(g, [&](auto &u, DeviateCaches &c) { return beta_deviate(u, c, aa, bb); });
}

double kelvo_genchi(kelvo_generator *g, double df) {
    return on(g, [&](auto &u, DeviateCaches &c) { return chisquare_deviate(u, c, df); });
}

double kelvo_genf(kelvo_generator *g, double dfn, double dfd) {
    return on(g, [&](auto &u, DeviateCaches &c) { return f_deviate(u, c, dfn, dfd); });
}

double kelvo_gennch(kelvo_generator *g, double df, double xnonc) {
    return on(g, [&](auto &u, DeviateCaches &c) { return noncentral_chisquare_deviate(u, c, df, xnonc); });
}

double kelvo_gennf(kelvo_generator *g, double dfn, double dfd, double xnonc) {
    return on(g, [&](auto &u, DeviateCaches &c) { return noncentral_f_deviate(u, c, dfn, dfd, xnonc); });
}

int kelvo_ignbin(kelvo_generator *g, int n, double pp) {
    return on(g, [&](auto &u, DeviateCaches &c) { return binomial_deviate(u, c, n, pp); });
}

int kelvo_ignpoi(kelvo_generator *g, double mu) {
    return on(g, [&](auto &u, DeviateCaches &c) { return poisson_deviate(u, c, mu); });
}

int kelvo_ignnbn(kelvo_generator *g, int n, double p) {
    return on(g, [&](auto &u, DeviateCaches &c) { return negative_binomial_deviate(u, c, n, p); });
}

// A double, unlike the int of the binomial, since a geometric count for a very small p can exceed
// the range of int.
double kelvo_igngeom(kelvo_generator *g, double p) {
    return on(g, [&](auto &u, DeviateCaches &c) { return geometric_deviate(u, c, p); });
}

void kelvo_fill_gennor(kelvo_generator *g, double *out, int64_t count, double av, double sd) {
    fill_from(g, out, count, [&](auto &u, DeviateCaches &c) { return normal_deviate(u, c, av, sd); });
}

// For a shape r of at least 1, the first value prepares the set-up and the later ones find it in
// the object's cache.
void kelvo_fill_gengam(kelvo_generator *g, double *out, int64_t count, double a, double r) {
    fill_from(g, out, count, [&](auto &u, DeviateCaches &c) { return gamma_deviate(u, c, a, r); });
}

void kelvo_fill_genbet(kelvo_generator *g, double *out, int64_t count, double aa, double bb) {
    fill_from(g, out, count, [&](auto &u, DeviateCaches &c) { return beta_deviate(u, c, aa, bb); });
}

void kelvo_fill_genchi(kelvo_generator *g, double *out, int64_t count, double df) {
    fill_from(g, out, count, [&](auto &u, DeviateCaches &c) { return chisquare_deviate(u, c, df); });
}

void kelvo_fill_genf(kelvo_generator *g, double *out, int64_t count, double dfn, double dfd) {
    fill_from(g, out, count, [&](auto &u, DeviateCaches &c) { return f_deviate(u, c, dfn, dfd); });
}

void kelvo_fill_gennch(kelvo_generator *g, double *out, int64_t count, double df, double xnonc) {
    fill_from(g, out, count, [&](auto &u, DeviateCaches &c) { return noncentral_chisquare_deviate(u, c, df, xnonc); });
}

void kelvo_fill_gennf(kelvo_generator *g, double *out, int64_t count, double dfn, double dfd, double xnonc) {
    fill_from(g, out, count, [&](auto &u, DeviateCaches &c) { return noncentral_f_deviate(u, c, dfn, dfd, xnonc); });
}

void kelvo_fill_ignbin(kelvo_generator *g, double *out, int64_t count, int n, double pp) {
    fill_from(g, out, count, [&](auto &u, DeviateCaches &c) { return binomial_deviate(u, c, n, pp); });
}

void kelvo_fill_ignnbn(kelvo_generator *g, double *out, int64_t count, int n, double p) {
    fill_from(g, out, count, [&](auto &u, DeviateCaches &c) { return negative_binomial_deviate(u, c, n, p); });
}

// parm is the vector packed by setgmn_: p, the p means, then the upper triangle by rows, so 6
// values for p = 2. x and work need p values each and must not overlap, because x[0] is stored
// before work[0] is read again for x[1].
void kelvo_genmn(kelvo_generator *g, double *parm, double *x, double *work) {
    on(g, [&](auto &u, DeviateCaches &c) { multivariate_normal_deviate(u, c, parm, x, work); });
}

// Only the first ncat - 1 entries of p are read; the last category takes what remains. With n = 10
// and p = 0.2, 0.5, the first count is binomial(10, 0.2); if it is 2, the second is binomial(8,
// 0.5 / 0.8 = 0.625).
void kelvo_genmul(kelvo_generator *g, int n, double *p, int ncat, int *ix) {
    on(g, [&](auto &u, DeviateCaches &c) { multinomial_deviate(u, c, n, p, ncat, ix); });
}

// ix must hold count * ncat values, one vector after the other. The whole run is a single draw
// under on(), so its vectors share one memo of binomial set-ups.
void kelvo_fill_genmul(kelvo_generator *g, int *ix, int64_t count, int n, double *p, int ncat) {
    on(g, [&](auto &u, DeviateCaches &c) { multinomial_deviates(u, c, n, p, ncat, ix, count); });
}

// Step i swaps element i with one drawn from positions i to n, so n = 3 draws from 1..3, 2..3 and
// 3..3. An n below 1 leaves the array as it is.
void kelvo_genprm(kelvo_generator *g, double *array, int n) {
    on(g, [&](auto &u, DeviateCaches &c) { permutation(u, c, array, n); });
}

}  // extern "C"
