// The tessel interpreter itself, milliseconds per run of a statement: a scalar loop of 10^6
// iterations, 10^5 calls of kelvo_cdfnor on a scalar, and element-wise arithmetic over 10^7
// elements against a plain C++ loop over the same buffer: one operation (y = x .* x), and two
// (y = 2 .* x + 1), which both run as one pass over the elements. Contenders run in
// turn for several rounds; the best round of each is kept, and the ratios are printed with the
// spread of the rounds.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <utility>
#include <sstream>
#include <string>
#include <vector>

#include "bench_common.h"
#include "interpreter.h"
#include "tessel/host_runtime.h"

namespace {

constexpr int kRounds = 5;
constexpr std::size_t kElements = 10000000;

const char *const kScalarLoop = "s = 0; for i = 1:1e6, s = s + i; end";
const char *const kCdfLoop = "for i = 1:1e5, [p, q] = kelvo_cdfnor(\"PQ\", 0.5, 0, 1); end";
const char *const kOneOp = "y = x .* x;";
// Both operations in one pass, into y's own buffer from the second run on.
const char *const kTwoOps = "y = 2 .* x + 1;";

const char *const kScalarName = "interpreter: scalar loop 1e6";
const char *const kCdfName = "interpreter: kelvo_cdfnor scalar 1e5";
const char *const kOneOpName = "x .* x 1e7 interpreter";
const char *const kOneOpPlain = "x .* x 1e7 plain C++";
const char *const kTwoOpsName = "2 .* x + 1 1e7 interpreter";
const char *const kTwoOpsPlain = "2 .* x + 1 1e7 plain C++";

void run_statement(benchmark::State &state, const char *text, bool with_data) {
    std::ostringstream out, err;
    tessel::Interpreter in(out, err);
    if (with_data) in.run("x = (1:1e7) ./ 1e7;", "bench");
    for (auto _ : state) {
        if (in.run(text, "bench") != tessel::Interpreter::Status::Ok) {
            state.SkipWithError(err.str().c_str());
            break;
        }
    }
}

// What the statement does, written out as one loop over x into y: y is the same buffer every
// time, so that the loop runs over memory already mapped, the most a C++ loop can get.
template <class F>
void plain_loop(benchmark::State &state, F f) {
    std::vector<double> x(kElements), y(kElements);
    for (std::size_t i = 0; i < kElements; ++i) x[i] = static_cast<double>(i + 1) / 1e7;
    for (auto _ : state) {
        for (std::size_t i = 0; i < kElements; ++i) y[i] = f(x[i]);
        benchmark::DoNotOptimize(y.data());
        benchmark::ClobberMemory();
    }
}
void plain_one_op(benchmark::State &state) {
    plain_loop(state, [](double v) { return v * v; });
}
void plain_two_ops(benchmark::State &state) {
    plain_loop(state, [](double v) { return 2 * v + 1; });
}

}  // namespace

int main(int argc, char **argv) {
    std::vector<std::string> errors;
    tessel::load_toolboxes_in(tessel::default_toolbox_dir(), errors);
    for (const std::string &e : errors) std::fprintf(stderr, "warning: %s\n", e.c_str());

    for (int round = 1; round <= kRounds; ++round) {
        const std::string suffix = "/round:" + std::to_string(round);
        benchmark::RegisterBenchmark((kScalarName + suffix).c_str(), run_statement, kScalarLoop, false)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((kCdfName + suffix).c_str(), run_statement, kCdfLoop, false)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((kOneOpName + suffix).c_str(), run_statement, kOneOp, true)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((kOneOpPlain + suffix).c_str(), plain_one_op)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((kTwoOpsName + suffix).c_str(), run_statement, kTwoOps, true)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((kTwoOpsPlain + suffix).c_str(), plain_two_ops)->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    BestOfRounds reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto &best = reporter.best_ns_per_value;
    std::printf("\nbest of %d rounds, ms per run (slowest round / best):\n", kRounds);
    for (const char *name : {kScalarName, kCdfName, kOneOpName, kOneOpPlain, kTwoOpsName, kTwoOpsPlain})
        std::printf("  %-40s %9.3f  (spread %.2f)\n", name, best[name] / 1e6, reporter.spread(name));
    for (auto [ours, plain] : {std::pair{kOneOpName, kOneOpPlain}, std::pair{kTwoOpsName, kTwoOpsPlain}})
        if (best[plain] > 0)
            std::printf("%s: interpreter / plain C++ = %.2f (target at most 2)\n", ours, best[ours] / best[plain]);
    benchmark::Shutdown();
    return 0;
}
