// Every fill of the library, from each of the six generators, against the loop of single calls
// it stands for: the same values bit for bit, and the generator left where the calls leave it.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kelvo/kelvo.h"

namespace {

constexpr int kCount = 700;

// Selects generator g and puts it in a fixed state (clcg4: virtual generator 5).
void seed_generator(int g) {
    set_current_generator(g);
    // Both sides of every comparison start from this function, so the seeds may be changed freely
    // as long as they stay fixed. Callers pass 0 to 5, and the default branch serves 5.
    switch (g) {
    case 0: set_state_mt_simple(31415.0); break;
    case 1: set_state_kiss(11.0, 22.0, 33.0, 44.0); break;
    case 2:
        set_initial_seed_clcg4(4321.0, 8765.0, 10911.0, 41312.0);
        set_current_generator_clcg4(5);
        break;
    case 3: set_state_clcg2(12345.0, 67890.0); break;
    case 4: set_state_urand(271828.0); break;
    default: set_state_fsultra_simple(97531.0, 8642.0); break;
    }
}

// The two functions of a case must use the same parameters: fill writes the requested number of
// values through the pointer, and single returns one value per call.
struct FillCase {
    std::string name;
    std::function<void(double *, int64_t)> fill;
    std::function<double()> single;
};

std::vector<FillCase> fill_cases() {
    // Static storage keeps the parameters alive after this function returns, and lets the lambdas
    // use their addresses without capturing anything.
    static double av = -1, sd = 3, rate = 2, small_shape = 0.4, shape = 7, a = 0.6, b = 3, bb_a = 4, bb_b = 9, df = 2.5,
                  dfn = 3, dfd = 11, nc = 1.5, p = 0.35, high_p = 0.8;
    // The binomial method depends on n min(p, 1 - p), with BTPE from 30 up. Here 300 * 0.35 = 105
    // selects BTPE and 20 * 0.2 = 4 selects inversion, with p = 0.8 above one half. Changing n or
    // p can move a case to the other method and leave its name wrong.
    static int n_btpe = 300, n_inv = 20, n_nbn = 4;
    return {
        {"gennor", [](double *o, int64_t k) { fill_gennor(o, k, &av, &sd); }, [] { return gennor_(&av, &sd); }},
        {"gengam a<1", [](double *o, int64_t k) { fill_gengam(o, k, &rate, &small_shape); },
         [] { return gengam_(&rate, &small_shape); }},
        {"gengam", [](double *o, int64_t k) { fill_gengam(o, k, &rate, &shape); },
         [] { return gengam_(&rate, &shape); }},
        {"genbet BC", [](double *o, int64_t k) { fill_genbet(o, k, &a, &b); }, [] { return genbet_(&a, &b); }},
        {"genbet BB", [](double *o, int64_t k) { fill_genbet(o, k, &bb_a, &bb_b); },
         [] { return genbet_(&bb_a, &bb_b); }},
        {"genchi", [](double *o, int64_t k) { fill_genchi(o, k, &df); }, [] { return genchi_(&df); }},
        {"genf", [](double *o, int64_t k) { fill_genf(o, k, &dfn, &dfd); }, [] { return genf_(&dfn, &dfd); }},
        {"gennch", [](double *o, int64_t k) { fill_gennch(o, k, &df, &nc); }, [] { return gennch_(&df, &nc); }},
        {"gennf", [](double *o, int64_t k) { fill_gennf(o, k, &dfn, &dfd, &nc); },
         [] { return gennf_(&dfn, &dfd, &nc); }},
        {"ignbin BTPE", [](double *o, int64_t k) { fill_ignbin(o, k, &n_btpe, &p); },
         [] { return double(ignbin_(&n_btpe, &p)); }},
        {"ignbin inversion", [](double *o, int64_t k) { fill_ignbin(o, k, &n_inv, &high_p); },
         [] { return double(ignbin_(&n_inv, &high_p)); }},
        {"ignnbn", [](double *o, int64_t k) { fill_ignnbn(o, k, &n_nbn, &p); },
         [] { return double(ignnbn_(&n_nbn, &p)); }},
    };
}

// The values as bits, so that NaN compares equal to itself and -0 differs from 0.
std::vector<uint64_t> bits(const std::vector<double> &x) {
    std::vector<uint64_t> out;
    for (double v : x) out.push_back(std::bit_cast<uint64_t>(v));
    return out;
}

TEST(Fills, EachFillIsTheLoopOfSingleCallsForEveryGenerator) {
    for (int g = 0; g < 6; ++g) {
        for (const FillCase &c : fill_cases()) {
            SCOPED_TRACE("generator " + std::to_string(g) + ", " + c.name);
            seed_generator(g);
            std::vector<double> filled(kCount);
            c.fill(filled.data(), kCount);
            // One more uniform shows where the fill left the generator. It has to be taken before
            // the reseeding below, which discards that state.
            double next_after_fill = ranf_();

            seed_generator(g);
            std::vector<double> looped(kCount);
            for (double &x : looped) x = c.single();
            // Comparing bit patterns is stricter than comparing doubles: a last-place difference
            // or a changed sign of zero fails.
            EXPECT_EQ(bits(filled), bits(looped));
            EXPECT_EQ(next_after_fill, ranf_());
        }
    }
}

TEST(Fills, MultinomialFillIsTheLoopOfGenmulForEveryGenerator) {
    struct Multinomial {
        std::string name;
        int trials;
        std::vector<double> p;  // the first ncat - 1 probabilities
    };
    // The last category's probability is implied, so 49 entries of 1/50 describe 50 equal
    // categories, and 299 entries describe 300.
    std::vector<double> fifty(49, 1.0 / 50), three_hundred(299, 1.0 / 300);
    const std::vector<Multinomial> cases = {
        {"3 categories, 40 trials", 40, {0.2, 0.5}},
        {"50 categories, 10 trials", 10, fifty},
        {"50 categories, 5000 trials (BTPE)", 5000, fifty},
        {"300 categories, more than the memo keeps", 400, three_hundred},
        {"a category of probability 1", 25, {0.3, 1.0, 0.5}},
        {"zero trials", 0, {0.4, 0.4}},
    };
    const int vectors = 120;
    for (int g = 0; g < 6; ++g) {
        for (const Multinomial &m : cases) {
            SCOPED_TRACE("generator " + std::to_string(g) + ", " + m.name);
            // The library takes these by pointer to non-const, so the trials and probabilities of
            // the const case are copied first.
            int ncat = static_cast<int>(m.p.size()) + 1, trials = m.trials;
            std::vector<double> p = m.p;
            seed_generator(g);
            // Counts are never negative, so -7 marks a cell as unwritten. Both buffers start with
            // it, and a cell written by only one side shows up as a difference.
            std::vector<int> filled(static_cast<size_t>(vectors) * ncat, -7);
            fill_genmul(filled.data(), vectors, &trials, p.data(), &ncat);
            double next_after_fill = ranf_();

            seed_generator(g);
            std::vector<int> looped(filled.size(), -7);
            // Vectors lie one after another, ncat counts each, the layout the fill must match.
            // With 3 categories, vector 2 occupies cells 6 to 8.
            for (int j = 0; j < vectors; ++j) genmul_(&trials, p.data(), &ncat, looped.data() + j * ncat);
            EXPECT_EQ(filled, looped);
            EXPECT_EQ(next_after_fill, ranf_());
        }
    }
}

TEST(Fills, EmptyFillsWriteAndDrawNothing) {
    seed_generator(0);
    // This is the first uniform after seeding. The generator is then seeded again, and the last
    // check expects the same value once all the empty fills have run.
    double expected = ranf_();
    seed_generator(0);
    std::vector<double> out(3, 5.0);
    for (const FillCase &c : fill_cases()) {
        c.fill(out.data(), 0);
        // A negative count must behave like zero and leave the buffer untouched.
        c.fill(out.data(), -4);
    }
    std::vector<int> counts(3, 9);
    int trials = 10, ncat = 3, no_category = 0;
    double p[2] = {0.3, 0.3};
    fill_genmul(counts.data(), 0, &trials, p, &ncat);
    // One vector is requested here, but with no categories there is nothing to write or draw.
    fill_genmul(counts.data(), 1, &trials, p, &no_category);
    EXPECT_EQ(out, std::vector<double>(3, 5.0));
    EXPECT_EQ(counts, std::vector<int>(3, 9));
    // A single comparison covers every call above, since a draw by one of them would shift the
    // next uniform.
    EXPECT_EQ(ranf_(), expected);
}

}  // namespace
