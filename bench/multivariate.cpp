// Vector draws through the whole host call against GSL and Boost, per draw:
//   kelvo_grandmn (p = 3, 50) vs gsl_ran_multivariate_gaussian,
//   kelvo_grandmul (3, 50 categories, N = 10) vs gsl_ran_multinomial,
//   kelvo_grandmarkov (10 states) vs one boost::random::discrete_distribution draw per step.
// The contenders run in turn for several rounds; the best round of each is compared.
#include <benchmark/benchmark.h>

#include <boost/random/discrete_distribution.hpp>
#include <boost/random/mersenne_twister.hpp>
#include <gsl/gsl_linalg.h>
#include <gsl/gsl_randist.h>
#include <gsl/gsl_rng.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench_common.h"
#include "tessel/host_runtime.h"

namespace {

using tessel::Value;

constexpr int kRounds = 5;

// The data must hold rows * cols values in column-major order, since element (r, q) is read at r +
// rows * q; the sizes are not checked here. Taking the vector by value lets callers hand over a
// temporary without a copy.
Value matrix(int rows, int cols, std::vector<double> data) {
    Value v;
    v.rows = rows;
    v.cols = cols;
    v.real = std::move(data);
    return v;
}

// A well-conditioned covariance: 1 on the diagonal, 0.3 elsewhere.
std::vector<double> covariance(int p) {
    std::vector<double> c(static_cast<size_t>(p) * p, 0.3);
    // The diagonal sits at i * p + i, so for p = 3 the ones go to 0, 4 and 8. The matrix is
    // symmetric, so the same data serves the host's column order and the row-by-row copy in
    // gsl_mvn.
    for (int i = 0; i < p; ++i) c[static_cast<size_t>(i) * p + i] = 1;
    return c;
}

// Each benchmark gives its draws per iteration in the "values" counter.
void ours(benchmark::State &state, const char *name, std::vector<Value> args, double draws) {
    host_call(state, tessel::find_toolbox_function(name), std::move(args));
    state.counters["values"] = draws;
}

void gsl_mvn(benchmark::State &state, int p, int draws) {
    gsl_rng *rng = gsl_rng_alloc(gsl_rng_mt19937);
    gsl_matrix *L = gsl_matrix_alloc(static_cast<size_t>(p), static_cast<size_t>(p));
    std::vector<double> c = covariance(p);
    for (int i = 0; i < p; ++i)
        for (int j = 0; j < p; ++j)
            gsl_matrix_set(L, static_cast<size_t>(i), static_cast<size_t>(j), c[static_cast<size_t>(i * p + j)]);
    // gsl_ran_multivariate_gaussian wants the lower Cholesky factor, not the covariance, so L is
    // factored in place first. This happens once, outside the timed loop, so the peer's figure
    // covers the draws alone.
    gsl_linalg_cholesky_decomp1(L);
    gsl_vector *mu = gsl_vector_calloc(static_cast<size_t>(p));
    std::vector<gsl_vector *> out;
    // Each draw has its own vector, allocated before timing starts, so the loop neither allocates
    // nor overwrites earlier results.
    for (int d = 0; d < draws; ++d) out.push_back(gsl_vector_alloc(static_cast<size_t>(p)));
    for (auto _ : state) {
        for (int d = 0; d < draws; ++d) gsl_ran_multivariate_gaussian(rng, mu, L, out[static_cast<size_t>(d)]);
        benchmark::ClobberMemory();
    }
    for (auto *v : out) gsl_vector_free(v);
    gsl_vector_free(mu);
    gsl_matrix_free(L);
    gsl_rng_free(rng);
    state.counters["values"] = draws;
}

void gsl_multinomial(benchmark::State &state, int categories, int trials, int draws) {
    gsl_rng *rng = gsl_rng_alloc(gsl_rng_mt19937);
    // GSL takes the probabilities of all the categories, whereas uniform_p passes the host call
    // one fewer.
    std::vector<double> p(static_cast<size_t>(categories), 1.0 / categories);
    // The cast widens the product to size_t; 50 categories and 100000 draws need 5,000,000 counts,
    // one block of 50 per draw.
    std::vector<unsigned> counts(static_cast<size_t>(categories) * draws);
    for (auto _ : state) {
        for (int d = 0; d < draws; ++d)
            gsl_ran_multinomial(rng, static_cast<size_t>(categories), static_cast<unsigned>(trials), p.data(),
                                counts.data() + static_cast<size_t>(d) * categories);
        benchmark::ClobberMemory();
    }
    gsl_rng_free(rng);
    state.counters["values"] = draws;
}

void boost_markov(benchmark::State &state, int states, int steps) {
    boost::random::mt19937 engine(5489u);
    std::vector<boost::random::discrete_distribution<int>> rows;
    for (int r = 0; r < states; ++r) {
        std::vector<double> w(static_cast<size_t>(states));
        // The weights cycle through 1, 2, 3 and need not sum to one, because discrete_distribution
        // normalises them. Row by row they give the same probabilities as the transition matrix in
        // main.
        for (int q = 0; q < states; ++q) w[static_cast<size_t>(q)] = 1.0 + (r + q) % 3;
        rows.emplace_back(w.begin(), w.end());
    }
    std::vector<int> path(static_cast<size_t>(steps));
    for (auto _ : state) {
        int x = 0;
        // The state just drawn picks the distribution for the next step, so the draws form a chain
        // and cannot be reordered or batched by row.
        for (int j = 0; j < steps; ++j) path[static_cast<size_t>(j)] = x = rows[static_cast<size_t>(x)](engine);
        benchmark::DoNotOptimize(path.data());
    }
    state.counters["values"] = steps;
}

}  // namespace

int main(int argc, char **argv) {
    std::vector<std::string> errors;
    tessel::load_toolboxes_in(tessel::default_toolbox_dir(), errors);
    for (const auto &e : errors) std::fprintf(stderr, "%s\n", e.c_str());
    if (!tessel::find_toolbox_function("kelvo_grandmn")) {
        std::fprintf(stderr, "bench_multivariate: the kelvo toolbox is not loaded\n");
        return 1;
    }

    const int mn_draws = 100000, mul_draws = 100000, steps = 1000000;
    auto mean = [](int p) { return matrix(p, 1, std::vector<double>(static_cast<size_t>(p), 0.0)); };
    auto cov = [](int p) { return matrix(p, p, covariance(p)); };
    auto uniform_p = [](int categories) {
        // The last category gets what the others leave: with 50 categories, 49 entries of 0.02
        // leave 0.02.
        return matrix(categories - 1, 1, std::vector<double>(static_cast<size_t>(categories - 1), 1.0 / categories));
    };
    std::vector<double> transition(100);
    for (int r = 0; r < 10; ++r) {
        double total = 0;
        for (int q = 0; q < 10; ++q) total += 1.0 + (r + q) % 3;
        // Each row is divided by its own total so that it sums to one. Row 0 totals 19 and row 1
        // totals 20, so (0, 1) is 2/19 but (1, 0) is 2/20: the matrix is not symmetric and the
        // column-major index r + 10 * q matters.
        for (int q = 0; q < 10; ++q) transition[static_cast<size_t>(r + 10 * q)] = (1.0 + (r + q) % 3) / total;
    }

    // target: the largest ratio aimed for; 0 where the aim is only to be no slower than before.
    struct Pair {
        // Both names are keys into the reporter's results, so they must match the names given to
        // add() below, without the round suffix.
        std::string ours, peer;
        double target;
    };
    const std::vector<Pair> pairs = {{"grandmn p=3", "gsl mvn p=3", 0},
                                     {"grandmn p=50", "gsl mvn p=50", 0},
                                     {"grandmul 3 cat", "gsl multinomial 3 cat", 0.6},
                                     {"grandmul 50 cat", "gsl multinomial 50 cat", 0.6},
                                     {"grandmarkov 10 states", "boost discrete 10 states", 0}};

    for (int round = 1; round <= kRounds; ++round) {
        std::string r = "/round:" + std::to_string(round);
        // The fixed count of two iterations makes every round do the same work instead of letting
        // the library choose. The arguments are stored with the benchmark, so they outlive this
        // loop.
        auto add = [&](const std::string &name, auto fn, auto... args) {
            benchmark::RegisterBenchmark((name + r).c_str(), fn, args...)->Iterations(2)->Unit(benchmark::kMillisecond);
        };
        add("grandmn p=3", ours, "kelvo_grandmn", std::vector<Value>{Value::scalar(mn_draws), mean(3), cov(3)},
            double(mn_draws));
        add("gsl mvn p=3", gsl_mvn, 3, mn_draws);
        // At p = 50 both sides make a tenth of the draws, 10000; the results are per draw, so they
        // still compare.
        add("grandmn p=50", ours, "kelvo_grandmn", std::vector<Value>{Value::scalar(mn_draws / 10), mean(50), cov(50)},
            double(mn_draws / 10));
        add("gsl mvn p=50", gsl_mvn, 50, mn_draws / 10);
        add("grandmul 3 cat", ours, "kelvo_grandmul",
            std::vector<Value>{Value::scalar(mul_draws), Value::scalar(10), uniform_p(3)}, double(mul_draws));
        add("gsl multinomial 3 cat", gsl_multinomial, 3, 10, mul_draws);
        add("grandmul 50 cat", ours, "kelvo_grandmul",
            std::vector<Value>{Value::scalar(mul_draws), Value::scalar(10), uniform_p(50)}, double(mul_draws));
        add("gsl multinomial 50 cat", gsl_multinomial, 50, 10, mul_draws);
        // The host call numbers its states from 1, so this start is the same state as x = 0 in
        // boost_markov.
        add("grandmarkov 10 states", ours, "kelvo_grandmarkov",
            std::vector<Value>{Value::scalar(steps), matrix(10, 10, transition), Value::scalar(1)}, double(steps));
        add("boost discrete 10 states", boost_markov, 10, steps);
    }
    benchmark::Initialize(&argc, argv);
    BestOfRounds reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nbest of %d rounds, ns per draw; spread: the slowest round over the best, ours and the peer\n",
                kRounds);
    for (const auto &[mine, peer, target] : pairs) {
        // A command-line filter can leave out either side; the pair is then skipped, as operator[]
        // below would insert a zero and spoil the ratio.
        if (!reporter.best_ns_per_value.count(mine) || !reporter.best_ns_per_value.count(peer)) continue;
        double a = reporter.best_ns_per_value[mine], b = reporter.best_ns_per_value[peer];
        char aim[16] = "-";
        if (target > 0) std::snprintf(aim, sizeof aim, "%.1f", target);
        // A ratio below 1 means the host call is the faster: 60 ns against 120 ns prints 0.50.
        std::printf("  %-24s %9.1f   %-26s %9.1f   ratio %.2f  target %-4s  spread %.2f %.2f\n", mine.c_str(), a,
                    peer.c_str(), b, a / b, aim, reporter.spread(mine), reporter.spread(peer));
    }
    return 0;
}
