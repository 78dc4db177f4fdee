// Generator objects: every draw of an object against the process's generator of its kind
// seeded or restored alike, for the six kinds; copies; and objects drawn on several threads at
// once against the same objects drawn one after another (this program also runs under
// ThreadSanitizer).
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "kelvo/kelvo.h"

namespace {

using Object = std::unique_ptr<kelvo_generator, decltype(&kelvo_generator_free)>;

// The unique_ptr frees the object with the library's own function when it leaves scope. For a kind
// outside 0 to 5 the create call returns null, and unique_ptr then skips its deleter.
Object make(int kind) { return Object(kelvo_generator_create(kind), kelvo_generator_free); }

// Seeds for each kind, as many as kelvo_generator_seed_count says.
const std::vector<double> kSeeds[] = {{4242}, {1, 2, 3, 4}, {11, 22, 33, 44}, {7, 9}, {99}, {5, 6}};

// The process's generator of the kind, current and seeded with kSeeds[kind] (clcg4: virtual
// generator 3 current).
void seed_process(int kind) {
    // ASSERT_EQ may only stand in a function that returns void. A failure leaves this function
    // alone and the calling test goes on.
    const std::vector<double> &s = kSeeds[kind];
    // The process's draw routines take their uniforms from the current generator, so selecting the
    // kind matters as much as seeding it.
    set_current_generator(kind);
    switch (kind) {
    case 0: ASSERT_EQ(set_state_mt_simple(s[0]), 1); break;
    case 1: ASSERT_EQ(set_state_kiss(s[0], s[1], s[2], s[3]), 1); break;
    case 2:
        ASSERT_EQ(set_initial_seed_clcg4(s[0], s[1], s[2], s[3]), 1);
        // Must name the same stream as seeded_object does, otherwise the two sides draw from
        // different virtual generators and no value agrees.
        set_current_generator_clcg4(3);
        break;
    case 3: ASSERT_EQ(set_state_clcg2(s[0], s[1]), 1); break;
    case 4: ASSERT_EQ(set_state_urand(s[0]), 1); break;
    default: ASSERT_EQ(set_state_fsultra_simple(s[0], s[1]), 1); break;
    }
}

// The object's counterpart of seed_process: the same row of kSeeds and, for clcg4, the same stream
// 3. A change to one of the two functions has to be made in the other. The seeding is checked with
// EXPECT_EQ because ASSERT_EQ does not compile in a function that returns a value.
Object seeded_object(int kind) {
    Object g = make(kind);
    EXPECT_EQ(kelvo_generator_seed(g.get(), kSeeds[kind].data()), 1);
    if (kind == 2) kelvo_generator_set_stream(g.get(), 3);
    return g;
}

// One kind of draw: n values from the process's generator and from an object.
struct Draws {
    // Printed with the kind when a comparison fails, so it has to identify the entry.
    std::string name;
    // Draws from whichever generator is current, so seed_process has to run first.
    std::function<std::vector<double>(int)> process;
    // Has to make the same draws with the same parameters as process, in the same order.
    std::function<std::vector<double>(kelvo_generator *, int)> object;
};

// Calls draw exactly n times, in order. Integer results are converted to double on assignment, so
// that integer and real draws can share one vector type and one comparison.
template <class F>
std::vector<double> repeat(int n, F draw) {
    std::vector<double> v(n);
    for (double &x : v) x = draw();
    return v;
}

// Multivariate draws, from the process's generator when g is null.
std::vector<double> multinormal(int k, kelvo_generator *g) {
    // parm needs p(p+3)/2 + 1 entries: p itself, p means and the p(p+1)/2 entries of the factor,
    // which makes 6 for p = 2. The array has two more than that.
    double mean[2] = {1, -1}, cov[4] = {2, 0.5, 0.5, 1}, parm[2 * 5 / 2 + 1 + 2], x[2], work[2];
    int ld = 2, p = 2, ierr = 0;
    // The set-up takes no generator and is the same for both sides, so any difference in the
    // values comes from the drawing.
    setgmn_(mean, cov, &ld, &p, parm, &ierr);
    std::vector<double> v;
    // Each pass appends a pair, so an even k gives k values: 400 becomes 200 vectors.
    for (int i = 0; i < k / 2; ++i) {
        if (g)
            kelvo_genmn(g, parm, x, work);
        else
            genmn_(parm, x, work);
        v.insert(v.end(), x, x + 2);
    }
    return v;
}

// Draws k / 4 vectors of four counts, either by one fill call or by one call for each vector. The
// two ways are separate entries in all_draws, each compared between process and object.
std::vector<double> multinomial(int k, kelvo_generator *g, bool as_fill) {
    // One probability fewer than there are categories: the fourth category gets the rest, 1 - 0.7
    // = 0.3.
    double p[3] = {0.1, 0.4, 0.2};
    int trials = 30, ncat = 4, vectors = k / ncat;
    std::vector<int> ix(size_t(vectors) * ncat);
    if (as_fill) {
        if (g)
            kelvo_fill_genmul(g, ix.data(), vectors, trials, p, ncat);
        else
            fill_genmul(ix.data(), vectors, &trials, p, &ncat);
    } else {
        // Vector i occupies ix[4i] to ix[4i + 3].
        for (int i = 0; i < vectors; ++i) {
            if (g)
                kelvo_genmul(g, trials, p, ncat, &ix[size_t(i) * ncat]);
            else
                genmul_(&trials, p, &ncat, &ix[size_t(i) * ncat]);
        }
    }
    // Counts of at most 30 convert to double exactly, so same_bits compares them without loss.
    return std::vector<double>(ix.begin(), ix.end());
}

// Gives k / 10 permutations laid end to end, 40 of them for k = 400.
std::vector<double> permutations(int k, kelvo_generator *g) {
    std::vector<double> v;
    for (int i = 0; i < k / 10; ++i) {
        // The routine shuffles in place, so the array is set up again on each pass and every
        // permutation starts from the same order.
        double a[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        int n = 10;
        if (g)
            kelvo_genprm(g, a, n);
        else
            genprm_(a, &n);
        v.insert(v.end(), a, a + 10);
    }
    return v;
}

// Poisson draws alternating between a mean below 10 and one above, for the kept set-ups.
std::vector<double> alternating_poisson(int k, kelvo_generator *g) {
    // Even draws use 6.5 and odd ones 40, so whatever set-up the previous call left belongs to the
    // other mean.
    double means[2] = {6.5, 40};
    std::vector<double> v(k);
    for (int i = 0; i < k; ++i) v[i] = g ? kelvo_ignpoi(g, means[i % 2]) : ignpoi_(&means[i % 2]);
    return v;
}

// The table behind two of the tests: each entry pairs a routine of the process with its
// counterpart for objects. A draw added here is compared for all six kinds and also run on the
// threads. The table is built anew on each call, so every thread that runs workload has its own.
std::vector<Draws> all_draws() {
    // Static, so that the lambdas can use them without a capture and the process's routines can be
    // given their addresses. All threads share them, but the object lambdas only pass their
    // values.
    static double a = 2.5, b = 0.7, c = 3, d = 7, nc = 1.5, pr = 0.3, lo = 1, hi = 6;
    static int n = 60, small_n = 5;
    std::vector<Draws> all = {
        {"ranf", [](int k) { return repeat(k, ranf_); },
         [](kelvo_generator *g, int k) { return repeat(k, [g] { return kelvo_ranf(g); }); }},
        {"draw", [](int k) { return repeat(k, ignlgi); },
         [](kelvo_generator *g, int k) { return repeat(k, [g] { return double(kelvo_generator_draw(g)); }); }},
        {"ignuin", [](int k) { return repeat(k, [] { return ignuin_(&lo, &hi); }); },
         [](kelvo_generator *g, int k) { return repeat(k, [g] { return kelvo_ignuin(g, lo, hi); }); }},
        {"snorm", [](int k) { return repeat(k, snorm_); },
         [](kelvo_generator *g, int k) { return repeat(k, [g] { return kelvo_snorm(g); }); }},
        {"sexpo", [](int k) { return repeat(k, sexpo_); },
         [](kelvo_generator *g, int k) { return repeat(k, [g] { return kelvo_sexpo(g); }); }},
        {"sgamma", [](int k) { return repeat(k, [] { return sgamma_(&b); }); },
         [](kelvo_generator *g, int k) { return repeat(k, [g] { return kelvo_sgamma(g, b); }); }},
        {"genunf", [](int k) { return repeat(k, [] { return genunf_(&lo, &hi); }); },
         [](kelvo_generator *g, int k) { return repeat(k, [g] { return kelvo_genunf(g, lo, hi); }); }},
        {"gennor", [](int k) { return repeat(k, [] { return gennor_(&c, &a); }); },
         [](kelvo_generator *g, int k) { return repeat(k, [g] { return kelvo_gennor(g, c, a); }); }},
        {"gengam", [](int k) { return repeat(k, [] { return gengam_(&b, &a); }); },
         [](kelvo_generator *g, int k) { return repeat(k, [g] { return kelvo_gengam(g, b, a); }); }},
        {"genexp", [](int k) { return repeat(k, [] { return genexp_(&a); }); },
         [](kelvo_generator *g, int k) { return repeat(k, [g] { return kelvo_genexp(g, a); }); }},
        {"genbet", [](int k) { return repeat(k, [] { return genbet_(&a, &b); }); },
         [](kelvo_generator *g, int k) { return repeat(k, [g] { return kelvo_genbet(g, a, b); }); }},
        {"genchi", [](int k) { return repeat(k, [] { return genchi_(&c); }); },
         [](kelvo_generator *g, int k) { return repeat(k, [g] { return kelvo_genchi(g, c); }); }},
        {"genf", [](int k) { return repeat(k, [] { return genf_(&c, &d); }); },
         [](kelvo_generator *g, int k) { return repeat(k, [g] { return kelvo_genf(g, c, d); }); }},
        {"gennch", [](int k) { return repeat(k, [] { return gennch_(&c, &nc); }); },
         [](kelvo_generator *g, int k) { return repeat(k, [g] { return kelvo_gennch(g, c, nc); }); }},
        {"gennf", [](int k) { return repeat(k, [] { return gennf_(&c, &d, &nc); }); },
         [](kelvo_generator *g, int k) { return repeat(k, [g] { return kelvo_gennf(g, c, d, nc); }); }},
        {"ignbin", [](int k) { return repeat(k, [] { return double(ignbin_(&n, &pr)); }); },
         [](kelvo_generator *g, int k) { return repeat(k, [g] { return double(kelvo_ignbin(g, n, pr)); }); }},
        {"ignpoi", [](int k) { return alternating_poisson(k, nullptr); },
         [](kelvo_generator *g, int k) { return alternating_poisson(k, g); }},
        {"ignnbn", [](int k) { return repeat(k, [] { return double(ignnbn_(&small_n, &pr)); }); },
         [](kelvo_generator *g, int k) { return repeat(k, [g] { return double(kelvo_ignnbn(g, small_n, pr)); }); }},
        {"igngeom", [](int k) { return repeat(k, [] { return igngeom(pr); }); },
         [](kelvo_generator *g, int k) { return repeat(k, [g] { return kelvo_igngeom(g, pr); }); }},
        {"genmn", [](int k) { return multinormal(k, nullptr); },
         [](kelvo_generator *g, int k) { return multinormal(k, g); }},
        {"genmul", [](int k) { return multinomial(k, nullptr, false); },
         [](kelvo_generator *g, int k) { return multinomial(k, g, false); }},
        {"fill_genmul", [](int k) { return multinomial(k, nullptr, true); },
         [](kelvo_generator *g, int k) { return multinomial(k, g, true); }},
        {"genprm", [](int k) { return permutations(k, nullptr); },
         [](kelvo_generator *g, int k) { return permutations(k, g); }},
    };
    // The fills, each against the process's fill of the same parameters.
    auto fill = [&all](std::string name, std::function<void(double *, int)> process,
                       std::function<void(kelvo_generator *, double *, int)> object) {
        // The lambdas copy process and object, because the parameters of fill are gone when it
        // returns while the entry lives on in the table.
        all.push_back({name,
                       [process](int k) {
                           // Sized before the call, since the fill writes k values through a bare
                           // pointer.
                           std::vector<double> v(k);
                           process(v.data(), k);
                           return v;
                       },
                       [object](kelvo_generator *g, int k) {
                           std::vector<double> v(k);
                           object(g, v.data(), k);
                           return v;
                       }});
    };
    // This fill takes its two constants by value on both sides; the process fills below take
    // pointers to theirs.
    fill(
        "fill_ranf", [](double *o, int k) { fill_ranf(o, k, 4.0, -2.0); },
        [](kelvo_generator *g, double *o, int k) { kelvo_fill_ranf(g, o, k, 4.0, -2.0); });
    fill(
        "fill_gennor", [](double *o, int k) { fill_gennor(o, k, &c, &a); },
        [](kelvo_generator *g, double *o, int k) { kelvo_fill_gennor(g, o, k, c, a); });
    fill(
        "fill_gengam", [](double *o, int k) { fill_gengam(o, k, &b, &a); },
        [](kelvo_generator *g, double *o, int k) { kelvo_fill_gengam(g, o, k, b, a); });
    fill(
        "fill_genbet", [](double *o, int k) { fill_genbet(o, k, &a, &b); },
        [](kelvo_generator *g, double *o, int k) { kelvo_fill_genbet(g, o, k, a, b); });
    // Uses b = 0.7 degrees of freedom where the single genchi entry uses 3. As gamma shapes, which
    // are half of that, these are 0.35 and 1.5, on either side of the shape 1 at which sgamma
    // changes its algorithm.
    fill(
        "fill_genchi", [](double *o, int k) { fill_genchi(o, k, &b); },
        [](kelvo_generator *g, double *o, int k) { kelvo_fill_genchi(g, o, k, b); });
    fill(
        "fill_genf", [](double *o, int k) { fill_genf(o, k, &c, &d); },
        [](kelvo_generator *g, double *o, int k) { kelvo_fill_genf(g, o, k, c, d); });
    fill(
        "fill_gennch", [](double *o, int k) { fill_gennch(o, k, &c, &nc); },
        [](kelvo_generator *g, double *o, int k) { kelvo_fill_gennch(g, o, k, c, nc); });
    fill(
        "fill_gennf", [](double *o, int k) { fill_gennf(o, k, &c, &d, &nc); },
        [](kelvo_generator *g, double *o, int k) { kelvo_fill_gennf(g, o, k, c, d, nc); });
    // The binomial fill writes its counts as doubles, so unlike the single ignbin entry it needs
    // no conversion.
    fill(
        "fill_ignbin", [](double *o, int k) { fill_ignbin(o, k, &n, &pr); },
        [](kelvo_generator *g, double *o, int k) { kelvo_fill_ignbin(g, o, k, n, pr); });
    fill(
        "fill_ignnbn", [](double *o, int k) { fill_ignnbn(o, k, &small_n, &pr); },
        [](kelvo_generator *g, double *o, int k) { kelvo_fill_ignnbn(g, o, k, small_n, pr); });
    return all;
}

// Stricter than comparing with ==: a difference in the last bit fails, 0.0 and -0.0 differ, and
// two NaNs with the same bits agree. Both sides are meant to run the same arithmetic on the same
// uniforms, so no tolerance is allowed.
bool same_bits(const std::vector<double> &x, const std::vector<double> &y) {
    // Has to come first, since the loop indexes y by the length of x.
    if (x.size() != y.size()) return false;
    for (size_t i = 0; i < x.size(); ++i)
        if (std::bit_cast<uint64_t>(x[i]) != std::bit_cast<uint64_t>(y[i])) return false;
    return true;
}

// A multiple of 2, 4 and 10, so that the pair, multinomial and permutation helpers return exactly
// this many values. Their divisions would drop a remainder.
constexpr int kDraws = 400;

// Both sides start again from the seeds for every entry, and the object is a new one each time, so
// a mismatch in one entry does not shift the values of the next.
TEST(GeneratorObjects, EveryDrawOfEveryKindIsTheProcessGeneratorsDraw) {
    for (int kind = 0; kind < 6; ++kind)
        for (const Draws &d : all_draws()) {
            seed_process(kind);
            std::vector<double> expected = d.process(kDraws);
            Object g = seeded_object(kind);
            EXPECT_TRUE(same_bits(d.object(g.get(), kDraws), expected)) << "kind " << kind << ": " << d.name;
        }
}

TEST(GeneratorObjects, RestoredFromTheProcessGeneratorsStateGoOnAsIt) {
    for (int kind = 0; kind < 6; ++kind) {
        seed_process(kind);
        // Each normal takes at least one uniform, so 1000 of them go past the first 624-word block
        // of mt and the saved state is not a freshly seeded one.
        for (int i = 0; i < 1000; ++i) snorm_();  // somewhere inside mt's block and fsultra's table
        // The length depends on the kind, and the getters below write through a bare pointer, so
        // the vector has to be sized for this kind.
        std::vector<double> state(kelvo_generator_state_length(kind));
        Object g = make(kind);
        // Called for every kind, though it matters for clcg4: the state read from virtual
        // generator 3 below has to go into stream 3 of the object.
        kelvo_generator_set_stream(g.get(), 3);
        // Each kind has its own getter for the process's state. It has to run after the warm-up
        // draws and before the expected values are drawn.
        switch (kind) {
        case 0: get_state_mt(state.data()); break;
        case 1: get_state_kiss(state.data()); break;
        case 2: get_state_clcg4(3, state.data()); break;
        case 3: get_state_clcg2(state.data()); break;
        case 4: get_state_urand(state.data()); break;
        default: get_state_fsultra(state.data()); break;
        }
        testing::internal::CaptureStdout();  // clcg4 warns that the stream left its spacing
        ASSERT_EQ(kelvo_generator_set_state(g.get(), state.data()), 1) << kind;
        testing::internal::GetCapturedStdout();
        // Reading the state back shows that nothing was rounded or rearranged on the way in.
        std::vector<double> round_trip(state.size());
        kelvo_generator_get_state(g.get(), round_trip.data());
        EXPECT_TRUE(same_bits(round_trip, state)) << kind;
        // Drawn only now, so the process goes on from the very state that was copied into the
        // object.
        std::vector<double> expected = repeat(kDraws, snorm_);
        EXPECT_TRUE(same_bits(repeat(kDraws, [&] { return kelvo_snorm(g.get()); }), expected)) << kind;
    }
}

TEST(GeneratorObjects, CopiesGoOnAloneAndRefusalsChangeNothing) {
    // Kinds just outside 0 to 5 give a null object and a seed count of 0, and freeing null is
    // allowed.
    EXPECT_EQ(kelvo_generator_create(6), nullptr);
    EXPECT_EQ(kelvo_generator_create(-1), nullptr);
    EXPECT_EQ(kelvo_generator_seed_count(6), 0);
    kelvo_generator_free(nullptr);
    for (int kind = 0; kind < 6; ++kind) {
        Object g = seeded_object(kind);
        // Moves the object well away from its seeded state, so that a copy which merely seeded
        // itself again would not match.
        for (int i = 0; i < 300; ++i) kelvo_gennch(g.get(), 3, 1.5);
        Object copy(kelvo_generator_copy(g.get()), kelvo_generator_free);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(kelvo_generator_kind(copy.get()), kind);
        // The copy draws first. If it shared its state with the original, the original would go on
        // 400 draws further along and the comparison below would fail.
        std::vector<double> from_copy = repeat(kDraws, [&] { return kelvo_genbet(copy.get(), 2.5, 0.7); });
        EXPECT_TRUE(same_bits(repeat(kDraws, [&] { return kelvo_genbet(g.get(), 2.5, 0.7); }), from_copy)) << kind;

        // A refused seed leaves the object where it was.
        std::vector<double> before(kelvo_generator_state_length(kind)), after(before.size());
        kelvo_generator_get_state(g.get(), before.data());
        // As many values as the kind expects, each of them -1, which every kind has to refuse with
        // a return of 0 and a message on standard output.
        const std::vector<double> bad(kSeeds[kind].size(), -1.0);
        testing::internal::CaptureStdout();
        EXPECT_EQ(kelvo_generator_seed(g.get(), bad.data()), 0) << kind;
        EXPECT_FALSE(testing::internal::GetCapturedStdout().empty()) << kind;
        kelvo_generator_get_state(g.get(), after.data());
        EXPECT_TRUE(same_bits(after, before)) << kind;
    }
}

// Each thread draws every kind of value from its own object; the same objects drawn one after
// another on one thread give the same values.
std::vector<double> workload(kelvo_generator *g) {
    std::vector<double> v;
    for (const Draws &d : all_draws()) {
        // Only the object side is called, because the process's routines would all draw from the
        // one current generator. The length 200 is again a multiple of 2, 4 and 10. One object
        // serves all entries in turn, so each entry starts where the previous one stopped.
        std::vector<double> part = d.object(g, 200);
        v.insert(v.end(), part.begin(), part.end());
    }
    return v;
}

TEST(GeneratorObjects, ThreadsWithTheirOwnObjectsDrawAsOneThreadDoes) {
    // With t % 6 as the kind, six threads give one object of each kind.
    constexpr int kThreads = 6;
    // Sized before any thread starts, so each thread assigns its own element and the outer vector
    // is never resized meanwhile.
    std::vector<std::vector<double>> alone(kThreads), together(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        Object g = seeded_object(t % 6);
        alone[t] = workload(g.get());
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &together] {
            // The object is created, seeded and freed inside the thread, so these calls overlap
            // between threads as well as the draws.
            Object g = seeded_object(t % 6);
            together[t] = workload(g.get());
        });
    // Every thread has to be joined before together is read, and before the std::thread objects
    // are destroyed, which would otherwise end the program.
    for (std::thread &th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_TRUE(same_bits(together[t], alone[t])) << "thread " << t;
}

}  // namespace
