// Uniform reals: kelvo_grandunf through the whole host call (arguments into host storage,
// dispatch, checks, 10^7 draws, result back to an interpreter value), once with each of the
// six base generators selected, against two peers that fill a buffer of the same size:
// Boost's mt19937 with uniform_01, and std::mt19937 scaled by 2^-32. All run in turn, several
// rounds; the best round of each is compared.
#include <benchmark/benchmark.h>

#include <boost/random/mersenne_twister.hpp>
#include <boost/random/uniform_01.hpp>

#include <array>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench_common.h"
#include "tessel/host_runtime.h"

namespace {

constexpr int kRows = 10000;
constexpr int kCols = 1000;
constexpr size_t kCount = size_t{kRows} * kCols;
constexpr int kRounds = 7;

const char *const kBoost = "boost mt19937 + uniform_01";
const char *const kStd = "std::mt19937 * 2^-32";

// Each generator with the largest ratio to Boost's loop it is meant to keep.
struct Contender {
    const char *generator;
    double target;
};
constexpr std::array<Contender, 6> kGenerators = {{
    {"mt", 1.3}, {"kiss", 1.2}, {"clcg4", 2.0}, {"clcg2", 1.2}, {"urand", 1.2}, {"fsultra", 2.0}}};

std::string ours_name(const char *generator) { return std::string("kelvo_grandunf ") + generator; }

std::vector<double> buffer(kCount);

void ours(benchmark::State &state, const char *generator) {
    const tessel::ToolboxFunction *f = tessel::find_toolbox_function("kelvo_grandunf");
    tessel::CallResult selected = tessel::call_toolbox_function(
        *tessel::find_toolbox_function("kelvo_grandsetgen"), {tessel::Value::string(generator)}, 1);
    if (!selected.ok) state.SkipWithError(selected.error.c_str());
    host_call(state, f, {tessel::Value::scalar(kRows), tessel::Value::scalar(kCols), tessel::Value::scalar(0),
                         tessel::Value::scalar(1)});
}

void boost_peer(benchmark::State &state) {
    boost::random::mt19937 engine(5489u);
    boost::random::uniform_01<double> unit;
    for (auto _ : state) {
        for (double &x : buffer) x = unit(engine);
        benchmark::DoNotOptimize(buffer.data());
    }
}

void std_peer(benchmark::State &state) {
    std::mt19937 engine(5489u);
    for (auto _ : state) {
        for (double &x : buffer) x = engine() * 0x1p-32;
        benchmark::DoNotOptimize(buffer.data());
    }
}


}  // namespace

int main(int argc, char **argv) {
    std::vector<std::string> errors;
    tessel::load_toolboxes_in(tessel::default_toolbox_dir(), errors);
    for (const auto &e : errors) std::fprintf(stderr, "%s\n", e.c_str());
    if (!tessel::find_toolbox_function("kelvo_grandunf") || !tessel::find_toolbox_function("kelvo_grandsetgen")) {
        std::fprintf(stderr, "bench_uniform: the kelvo toolbox is not loaded\n");
        return 1;
    }

    for (int round = 1; round <= kRounds; ++round) {
        std::string suffix = "/round:" + std::to_string(round);
        for (const Contender &c : kGenerators)
            benchmark::RegisterBenchmark((ours_name(c.generator) + suffix).c_str(), ours, c.generator)
                ->Iterations(3)
                ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((kBoost + suffix).c_str(), boost_peer)->Iterations(3)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((kStd + suffix).c_str(), std_peer)->Iterations(3)->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    BestOfRounds reporter(kCount);
    benchmark::RunSpecifiedBenchmarks(&reporter);

    auto &best = reporter.best_ns_per_value;
    if (!best.count(kBoost) || !best.count(kStd)) return 1;
    std::printf("\nbest of %d rounds, ns per value: boost %.3f, std %.3f\n", kRounds, best[kBoost], best[kStd]);
    std::printf("%-10s %10s %12s %10s %8s\n", "generator", "ns/value", "ours/boost", "target", "ours/std");
    for (const Contender &c : kGenerators) {
        auto it = best.find(ours_name(c.generator));
        if (it == best.end()) return 1;
        std::printf("%-10s %10.3f %12.3f %10.1f %8.3f\n", c.generator, it->second, it->second / best[kBoost],
                    c.target, it->second / best[kStd]);
    }
    return 0;
}
