// Uniform reals: kelvo_grandunf through the whole host call (arguments into host storage,
// dispatch, checks, 10^7 draws, result back to an interpreter value), once with each of the
// six base generators selected, against two peers that fill a buffer of the same size:
// Boost's mt19937 with uniform_01, and std::mt19937 scaled by 2^-32. The bare fill_ranf into
// the peers' buffer shows how much of the host call is the host's, and the same fill from a
// generator object (kelvo_fill_ranf) the cost of the object path. All run in turn,
// several rounds; the best round of each is compared.
#include <benchmark/benchmark.h>

#include <boost/random/mersenne_twister.hpp>
#include <boost/random/uniform_01.hpp>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench_common.h"
#include "kelvo/kelvo.h"
#include "tessel/host_runtime.h"

namespace {

constexpr int kRows = 10000;
constexpr int kCols = 1000;
constexpr size_t kCount = size_t{kRows} * kCols;
constexpr int kRounds = 7;

const char *const kBoost = "boost mt19937 + uniform_01";
const char *const kStd = "std::mt19937 * 2^-32";

// Each generator with the largest ratio of the host call to the fastest peer it is meant
// to keep.
struct Contender {
    const char *generator;
    double target;
};
constexpr std::array<Contender, 6> kGenerators = {
    {{"mt", 0.6}, {"kiss", 1.2}, {"clcg4", 1.4}, {"clcg2", 1.2}, {"urand", 1.2}, {"fsultra", 1.4}}};

std::string ours_name(const char *generator) { return std::string("kelvo_grandunf ") + generator; }
std::string bare_name(const char *generator) { return std::string("fill_ranf ") + generator; }
std::string object_name(const char *generator) { return std::string("kelvo_fill_ranf ") + generator; }

std::vector<double> buffer(kCount);

bool select_generator(benchmark::State &state, const char *generator) {
    tessel::CallResult selected = tessel::call_toolbox_function(*tessel::find_toolbox_function("kelvo_grandsetgen"),
                                                                {tessel::Value::string(generator)}, 1);
    if (!selected.ok) state.SkipWithError(selected.error.c_str());
    return selected.ok;
}

void ours(benchmark::State &state, const char *generator) {
    if (!select_generator(state, generator)) return;
    host_call(state, tessel::find_toolbox_function("kelvo_grandunf"),
              {tessel::Value::scalar(kRows), tessel::Value::scalar(kCols), tessel::Value::scalar(0),
               tessel::Value::scalar(1)});
}

void bare_fill(benchmark::State &state, const char *generator) {
    if (!select_generator(state, generator)) return;
    for (auto _ : state) {
        fill_ranf(buffer.data(), static_cast<int64_t>(kCount), 1.0, 0.0);
        benchmark::DoNotOptimize(buffer.data());
    }
}

// kind: the generator's index, as kelvo_generator_create takes it (the order of kGenerators).
void object_fill(benchmark::State &state, int kind) {
    kelvo_generator *g = kelvo_generator_create(kind);
    for (auto _ : state) {
        kelvo_fill_ranf(g, buffer.data(), static_cast<int64_t>(kCount), 1.0, 0.0);
        benchmark::DoNotOptimize(buffer.data());
    }
    kelvo_generator_free(g);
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
        for (const Contender &c : kGenerators) {
            int kind = static_cast<int>(&c - kGenerators.data());
            benchmark::RegisterBenchmark((object_name(c.generator) + suffix).c_str(), object_fill, kind)
                ->Iterations(3)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark((ours_name(c.generator) + suffix).c_str(), ours, c.generator)
                ->Iterations(3)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark((bare_name(c.generator) + suffix).c_str(), bare_fill, c.generator)
                ->Iterations(3)
                ->Unit(benchmark::kMillisecond);
        }
        benchmark::RegisterBenchmark((kBoost + suffix).c_str(), boost_peer)
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((kStd + suffix).c_str(), std_peer)->Iterations(3)->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    BestOfRounds reporter(kCount);
    benchmark::RunSpecifiedBenchmarks(&reporter);

    auto &best = reporter.best_ns_per_value;
    if (!best.count(kBoost) || !best.count(kStd)) return 1;
    double fastest = std::min(best[kBoost], best[kStd]);
    std::printf("\nbest of %d rounds, ns per value: boost %.3f, std %.3f\n", kRounds, best[kBoost], best[kStd]);
    std::printf("%-10s %10s %10s %12s %8s %12s %12s %14s\n", "generator", "call ns", "fill ns", "call/peer", "target",
                "fill/peer", "host share", "object/fill");
    for (const Contender &c : kGenerators) {
        auto call = best.find(ours_name(c.generator));
        auto fill = best.find(bare_name(c.generator));
        auto object = best.find(object_name(c.generator));
        if (call == best.end() || fill == best.end() || object == best.end()) return 1;
        std::printf("%-10s %10.3f %10.3f %12.3f %8.1f %12.3f %11.1f%% %14.3f\n", c.generator, call->second,
                    fill->second, call->second / fastest, c.target, fill->second / fastest,
                    100 * (call->second - fill->second) / call->second, object->second / fill->second);
    }
    return 0;
}
