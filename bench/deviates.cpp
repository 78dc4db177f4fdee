// Distribution deviates, nanoseconds per value: ours through the whole host call
// (kelvo_grand*(1000, 1000, ...): arguments into host storage, dispatch, checks, 10^6
// deviates, the result back to an interpreter value) and the library routine called directly
// for each of 10^6 elements (from the process's mt, and from an mt generator object), against
// Boost.Random, GSL (gsl_ran_*) and <random>, each peer
// drawing from its own MT19937 into a buffer of the same size. Contenders run in turn for
// several rounds; the best round of each is kept and compared with the fastest peer.
#include <benchmark/benchmark.h>

#include <gsl/gsl_randist.h>
#include <gsl/gsl_rng.h>

#include <boost/random/beta_distribution.hpp>
#include <boost/random/binomial_distribution.hpp>
#include <boost/random/chi_squared_distribution.hpp>
#include <boost/random/fisher_f_distribution.hpp>
#include <boost/random/gamma_distribution.hpp>
#include <boost/random/mersenne_twister.hpp>
#include <boost/random/negative_binomial_distribution.hpp>
#include <boost/random/normal_distribution.hpp>
#include <boost/random/poisson_distribution.hpp>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "kelvo/kelvo.h"
#include "bench_common.h"
#include "tessel/host_runtime.h"

namespace {

constexpr int kRows = 1000;
constexpr int kCols = 1000;
// The multiplication is done in size_t, and the product of 1,000,000 serves both as the buffer
// length and as the reporter's divisor. The host call is given the two dimensions separately.
constexpr size_t kCount = size_t{kRows} * kCols;
constexpr int kRounds = 5;

// Allocated and zeroed before any timing, so the direct draws pay neither for allocation nor for
// the first touch of the memory. The host rows do not use it; their results live in the host's
// values.
std::vector<double> buffer(kCount);

// One distribution: our gateway call (if there is one), our library routine, the same from a
// generator object, the peers.
struct Case {
    std::string name;
    // An empty name has two effects: no host benchmark is registered, and the report prints "-" in
    // the host columns.
    std::string function;            // interpreter function, empty when there is none
    std::vector<double> parameters;  // its inputs after m and n
    std::function<double()> library;
    std::function<double()> object;
    std::vector<std::pair<std::string, std::function<double()>>> peers;
    double target;  // largest ratio to the fastest peer aimed for
};

// Takes the source by non-const reference because drawing may change it; a copy per run would
// start again from the same distribution state.
template <class Draw>
void fill(benchmark::State &state, Draw &draw) {
    for (auto _ : state) {
        for (double &x : buffer) x = draw();
        benchmark::DoNotOptimize(buffer.data());
    }
}

// Peer engines, one per library, all MT19937.
boost::random::mt19937 boost_engine(5489u);
// Seeded like the Boost engine. The engines are globals and are not seeded again between rounds,
// so each round goes on with fresh numbers.
std::mt19937 std_engine(5489u);
// Stays null until main allocates it. The lambdas read this global when they draw, not when they
// are built, so only the first draw has to wait for the allocation.
gsl_rng *gsl_engine = nullptr;
// Ours from a generator object: mt, as the process's generator in the library rows.
kelvo_generator *object_engine = kelvo_generator_create(0);

template <class Distribution>
std::function<double()> boost_draw(Distribution d) {
    // The distribution is held by value and the lambda is mutable because a distribution may keep
    // state between calls, such as a spare normal value. The engine is reached by reference, so
    // the Boost cases share one stream.
    return [d]() mutable { return static_cast<double>(d(boost_engine)); };
}
template <class Distribution>
std::function<double()> std_draw(Distribution d) {
    return [d]() mutable { return static_cast<double>(d(std_engine)); };
}

// A binomial case at n trials of probability 0.3, and a Poisson case at mean mu.
Case binomial_case(int n, double target) {
    // The library routine takes addresses, so n needs storage that outlives this call. A std::map
    // does not move its elements when others are added, so the pointer for 10 stays valid after
    // 100 and 1000 are inserted; a vector could not promise that.
    static std::map<int, int> counts;
    static double p = 0.3;
    // emplace returns the existing entry when n is already there, so a second case with the same n
    // would share the same storage.
    int *count = &counts.emplace(n, n).first->second;
    return {"binomial(" + std::to_string(n) + ", 0.3)",
            "kelvo_grandbin",
            {double(n), 0.3},
            [count] { return double(ignbin_(count, &p)); },
            [n] { return double(kelvo_ignbin(object_engine, n, 0.3)); },
            {{"boost", boost_draw(boost::random::binomial_distribution<int>(n, 0.3))},
             {"gsl", [n] { return double(gsl_ran_binomial(gsl_engine, 0.3, static_cast<unsigned>(n))); }},
             {"std", std_draw(std::binomial_distribution<int>(n, 0.3))}},
            target};
}

// The label is passed separately because std::to_string(1e6) would give "1000000.000000" in the
// name of the case.
Case poisson_case(double mu, const char *label, double target) {
    static std::map<double, double> means;
    // The same arrangement as for the binomial counts: a stable address for each mean, read by the
    // routine at each draw.
    double *mean = &means.emplace(mu, mu).first->second;
    // There is no host function for this case, so the name is empty and the parameter list after
    // it has nothing to hold.
    return {std::string("Poisson(") + label + ")",
            "",
            {},
            [mean] { return double(ignpoi_(mean)); },
            [mu] { return double(kelvo_ignpoi(object_engine, mu)); },
            {{"boost", boost_draw(boost::random::poisson_distribution<int>(mu))},
             {"gsl", [mu] { return double(gsl_ran_poisson(gsl_engine, mu)); }},
             {"std", std_draw(std::poisson_distribution<int>(mu))}},
            target};
}

std::vector<Case> cases() {
    // Static so that the lambdas can pass these addresses without capturing anything. The library
    // routines receive the same addresses for each deviate, and the values must match the literals
    // in the object, host and peer entries.
    static double zero = 0, one = 1, shape = 2.5, a = 2, b = 5, df = 3, dfn = 3, dfd = 7, p3 = 0.3;
    static int n5 = 5;
    // For the gamma case the library and object calls take the 1 before the shape 2.5, while the
    // host and the peers take the shape first. As the other parameter is 1, rate and scale
    // coincide and the distributions agree.
    std::vector<Case> all = {
        {"normal(0, 1)",
         "kelvo_grandnor",
         {0, 1},
         [] { return gennor_(&zero, &one); },
         [] { return kelvo_gennor(object_engine, 0, 1); },
         {{"boost", boost_draw(boost::random::normal_distribution<double>(0, 1))},
          {"gsl ziggurat", [] { return gsl_ran_gaussian_ziggurat(gsl_engine, 1.0); }},
          {"std", std_draw(std::normal_distribution<double>(0, 1))}},
         1.0},
        {"gamma(2.5)",
         "kelvo_grandgam",
         {2.5, 1},
         [] { return gengam_(&one, &shape); },
         [] { return kelvo_gengam(object_engine, 1, 2.5); },
         {{"boost", boost_draw(boost::random::gamma_distribution<double>(2.5, 1))},
          {"gsl", [] { return gsl_ran_gamma(gsl_engine, 2.5, 1.0); }},
          {"std", std_draw(std::gamma_distribution<double>(2.5, 1))}},
         1.2},
        {"beta(2, 5)",
         "kelvo_grandbet",
         {2, 5},
         [] { return genbet_(&a, &b); },
         [] { return kelvo_genbet(object_engine, 2, 5); },
         {{"boost", boost_draw(boost::random::beta_distribution<double>(2, 5))},
          {"gsl", [] { return gsl_ran_beta(gsl_engine, 2.0, 5.0); }}},
         1.1},
        {"chi-square(3)",
         "kelvo_grandchi",
         {3},
         [] { return genchi_(&df); },
         [] { return kelvo_genchi(object_engine, 3); },
         {{"boost", boost_draw(boost::random::chi_squared_distribution<double>(3))},
          {"gsl", [] { return gsl_ran_chisq(gsl_engine, 3.0); }},
          {"std", std_draw(std::chi_squared_distribution<double>(3))}},
         1.2},
        {"F(3, 7)",
         "kelvo_grandf",
         {3, 7},
         [] { return genf_(&dfn, &dfd); },
         [] { return kelvo_genf(object_engine, 3, 7); },
         {{"boost", boost_draw(boost::random::fisher_f_distribution<double>(3, 7))},
          {"gsl", [] { return gsl_ran_fdist(gsl_engine, 3.0, 7.0); }},
          {"std", std_draw(std::fisher_f_distribution<double>(3, 7))}},
         1.2},
        binomial_case(10, 1.1),
        binomial_case(100, 1.1),
        binomial_case(1000, 1.1),
        binomial_case(1000000, 1.1),
        poisson_case(1, "1", 1.1),
        poisson_case(5, "5", 1.1),
        poisson_case(10, "10", 1.1),
        poisson_case(50, "50", 1.1),
        poisson_case(1e6, "1e6", 1.1),
        {"negative binomial(5, 0.3)",
         "kelvo_grandnbn",
         {5, 0.3},
         [] { return double(ignnbn_(&n5, &p3)); },
         [] { return double(kelvo_ignnbn(object_engine, 5, 0.3)); },
         {{"boost", boost_draw(boost::random::negative_binomial_distribution<int>(5, 0.3))},
          {"gsl", [] { return double(gsl_ran_negative_binomial(gsl_engine, 0.3, 5)); }},
          {"std", std_draw(std::negative_binomial_distribution<int>(5, 0.3))}},
         1.2},
    };
    return all;
}

}  // namespace

int main(int argc, char **argv) {
    std::vector<std::string> errors;
    tessel::load_toolboxes_in(tessel::default_toolbox_dir(), errors);
    for (const auto &e : errors) std::fprintf(stderr, "%s\n", e.c_str());
    // Has to happen before the benchmarks run, as the GSL lambdas use the engine at their first
    // draw.
    gsl_engine = gsl_rng_alloc(gsl_rng_mt19937);

    std::vector<Case> all = cases();
    for (const Case &c : all) {
        // host_call dereferences the function pointer it is given, so a missing function ends the
        // program here, before anything is registered or timed.
        if (!c.function.empty() && !tessel::find_toolbox_function(c.function)) {
            std::fprintf(stderr, "bench_deviates: %s is not loaded\n", c.function.c_str());
            return 1;
        }
    }
    // Rounds are the outer loop, so the contenders of one case take turns instead of each using up
    // its rounds in one stretch.
    for (int round = 1; round <= kRounds; ++round) {
        std::string suffix = "/round:" + std::to_string(round);
        for (Case &c : all) {
            if (!c.function.empty()) {
                // The size comes first and the parameters follow: F(3, 7) becomes the scalars
                // 1000, 1000, 3, 7.
                std::vector<tessel::Value> args = {tessel::Value::scalar(kRows), tessel::Value::scalar(kCols)};
                for (double p : c.parameters) args.push_back(tessel::Value::scalar(p));
                benchmark::RegisterBenchmark((c.name + " ours host call" + suffix).c_str(), host_call,
                                             tessel::find_toolbox_function(c.function), args)
                    ->Iterations(3)
                    ->Unit(benchmark::kMillisecond);
            }
            // The lambda refers to the case inside `all`, so the vector must stay unchanged until
            // the run is over. The distribution state kept in the case carries over from round to
            // round.
            benchmark::RegisterBenchmark((c.name + " ours library" + suffix).c_str(),
                                         [&c](benchmark::State &s) { fill(s, c.library); })
                ->Iterations(3)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark((c.name + " ours object" + suffix).c_str(),
                                         [&c](benchmark::State &s) { fill(s, c.object); })
                ->Iterations(3)
                ->Unit(benchmark::kMillisecond);
            // `draw` is the function stored in the case, not a copy, so the reference captured
            // below remains valid after this loop ends.
            for (auto &[peer, draw] : c.peers)
                benchmark::RegisterBenchmark((c.name + " " + peer + suffix).c_str(),
                                             [&draw](benchmark::State &s) { fill(s, draw); })
                    ->Iterations(3)
                    ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    // The reporter divides by the iterations and then by this count: three fills taking 24 ms
    // together are 8 ms each, or 8 ns per value.
    BestOfRounds reporter(kCount);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto &best = reporter.best_ns_per_value;

    std::printf(
        "\nbest of %d rounds, ns per value; ratios to the fastest peer; spread: the slowest round over\n"
        "the best, ours (library) and the peer\n",
        kRounds);
    std::printf("%-27s %9s %9s   %-26s %7s %7s  %6s  %-13s %8s\n", "distribution", "host", "library", "fastest peer",
                "host/", "lib/", "target", "spread", "obj/lib");
    for (const Case &c : all) {
        auto [fastest, fastest_ns] = reporter.fastest_peer(c.name, c.peers);
        auto host = best.find(c.name + " ours host call");
        auto library = best.find(c.name + " ours library");
        auto object = best.find(c.name + " ours object");
        // The ratios need a peer, the library and the object timing, so a row without one of them
        // is dropped. A missing host timing is allowed and handled below.
        if (fastest.empty() || library == best.end() || object == best.end()) continue;
        // Above 1 means that drawing from a generator object costs more than drawing from the
        // process's generator: 8.8 ns against 8.0 gives 1.10.
        double object_to_library = object->second / library->second;
        char peer_text[64];
        std::snprintf(peer_text, sizeof peer_text, "%s %.1f", fastest.c_str(), fastest_ns);
        char spread[32];
        // Two figures, ours and then the peer's. If the slowest round took 9 ns and the best 8,
        // the figure is 1.12 or 1.13; a ratio to the peer closer to 1 than that says little.
        std::snprintf(spread, sizeof spread, "%.2f %.2f", reporter.spread(c.name + " ours library"),
                      reporter.spread(c.name + " " + fastest));
        // Both branches print the same column widths, so rows with and without a host figure line
        // up under one heading.
        if (host != best.end())
            std::printf("%-27s %9.1f %9.1f   %-26s %7.2f %7.2f  %6.1f  %-13s %8.2f\n", c.name.c_str(), host->second,
                        library->second, peer_text, host->second / fastest_ns, library->second / fastest_ns, c.target,
                        spread, object_to_library);
        else
            std::printf("%-27s %9s %9.1f   %-26s %7s %7.2f  %6.1f  %-13s %8.2f\n", c.name.c_str(), "-", library->second,
                        peer_text, "-", library->second / fastest_ns, c.target, spread, object_to_library);
    }
    // Freed only after the last draw; from here on the GSL lambdas in `all` must not be called.
    gsl_rng_free(gsl_engine);
    return 0;
}
