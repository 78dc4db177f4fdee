// Uniform reals: kelvo_grandunf through the whole host call (arguments into host storage,
// dispatch, checks, 10^7 draws, result back to an interpreter value) against two peers that
// fill a buffer of the same size: Boost's mt19937 with uniform_01, and std::mt19937 scaled by
// 2^-32. The three run in turn, several rounds; the best round of each is compared.
#include <benchmark/benchmark.h>

#include <boost/random/mersenne_twister.hpp>
#include <boost/random/uniform_01.hpp>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "tessel/host_runtime.h"

namespace {

constexpr int kRows = 10000;
constexpr int kCols = 1000;
constexpr size_t kCount = size_t{kRows} * kCols;
constexpr int kRounds = 7;

const char *const kOurs = "kelvo_grandunf host call";
const char *const kBoost = "boost mt19937 + uniform_01";
const char *const kStd = "std::mt19937 * 2^-32";

std::vector<double> buffer(kCount);

void ours(benchmark::State &state, const tessel::ToolboxFunction *f) {
    const std::vector<tessel::Value> args = {tessel::Value::scalar(kRows), tessel::Value::scalar(kCols),
                                             tessel::Value::scalar(0), tessel::Value::scalar(1)};
    for (auto _ : state) {
        tessel::CallResult result = tessel::call_toolbox_function(*f, args, 1);
        if (!result.ok) state.SkipWithError(result.error.c_str());
        benchmark::DoNotOptimize(result.outputs.front()->real.data());
    }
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

// Keeps the best time per value of each contender over all rounds.
class BestOfRounds : public benchmark::ConsoleReporter {
  public:
    std::map<std::string, double> best_ns_per_value;

    void ReportRuns(const std::vector<Run> &runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.error_occurred || run.iterations == 0) continue;
            std::string name = run.benchmark_name();
            name = name.substr(0, name.find('/'));
            double ns = run.real_accumulated_time * 1e9 / static_cast<double>(run.iterations) / kCount;
            auto [it, fresh] = best_ns_per_value.emplace(name, ns);
            if (!fresh && ns < it->second) it->second = ns;
        }
    }
};

}  // namespace

int main(int argc, char **argv) {
    std::vector<std::string> errors;
    tessel::load_toolboxes_in(tessel::default_toolbox_dir(), errors);
    for (const auto &e : errors) std::fprintf(stderr, "%s\n", e.c_str());
    const tessel::ToolboxFunction *f = tessel::find_toolbox_function("kelvo_grandunf");
    if (!f) {
        std::fprintf(stderr, "bench_uniform: the kelvo toolbox is not loaded\n");
        return 1;
    }

    for (int round = 1; round <= kRounds; ++round) {
        std::string suffix = "/round:" + std::to_string(round);
        benchmark::RegisterBenchmark((kOurs + suffix).c_str(), ours, f)->Iterations(3)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((kBoost + suffix).c_str(), boost_peer)->Iterations(3)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((kStd + suffix).c_str(), std_peer)->Iterations(3)->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    BestOfRounds reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    auto &best = reporter.best_ns_per_value;
    if (!best.count(kOurs) || !best.count(kBoost) || !best.count(kStd)) return 1;
    std::printf("\nbest of %d rounds, ns per value: ours %.3f, boost %.3f, std %.3f\n", kRounds,
                best[kOurs], best[kBoost], best[kStd]);
    std::printf("ratio ours/boost %.3f (target at most 1.3), ours/std %.3f\n", best[kOurs] / best[kBoost],
                best[kOurs] / best[kStd]);
    return 0;
}
