// What the benchmarks share: one toolbox call through the whole host, and a console reporter
// for benchmarks that run in rounds ("NAME/round:K").
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tessel/host_runtime.h"

// Runs one toolbox call per iteration, result copied back into an interpreter value.
inline void host_call(benchmark::State &state, const tessel::ToolboxFunction *f, std::vector<tessel::Value> args) {
    for (auto _ : state) {
        tessel::CallResult result = tessel::call_toolbox_function(*f, args, 1);
        if (!result.ok) {
            state.SkipWithError(result.error.c_str());
            break;
        }
        benchmark::DoNotOptimize(result.outputs.front()->real.data());
    }
}

// Keeps, for each NAME, the best time per value over all rounds. Values per iteration come
// from the run's "values" counter when it has one, otherwise from the count given here.

class BestOfRounds : public benchmark::ConsoleReporter {
public:
    explicit BestOfRounds(double values_per_iteration = 1) : values_per_iteration_(values_per_iteration) {}

    std::map<std::string, double> best_ns_per_value;
    std::map<std::string, double> worst_ns_per_value;

    void ReportRuns(const std::vector<Run> &runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.error_occurred || run.iterations == 0) continue;
            std::string name = run.benchmark_name();
            name = name.substr(0, name.rfind("/round:"));
            auto counter = run.counters.find("values");
            double values = counter != run.counters.end() ? double(counter->second) : values_per_iteration_;
            double ns = run.real_accumulated_time * 1e9 / static_cast<double>(run.iterations) / values;
            auto [it, fresh] = best_ns_per_value.emplace(name, ns);
            if (!fresh && ns < it->second) it->second = ns;
            auto [slowest, first] = worst_ns_per_value.emplace(name, ns);
            if (!first && ns > slowest->second) slowest->second = ns;
        }
    }

    // The slowest round of NAME over its best: the run-to-run spread (0 when NAME did not run).
    double spread(const std::string &name) const {
        auto best = best_ns_per_value.find(name), worst = worst_ns_per_value.find(name);
        return best == best_ns_per_value.end() ? 0.0 : worst->second / best->second;
    }

    // The fastest of `peers` (pairs whose first member is the peer's name) for the case
    // `name`, run as "NAME PEER": the peer's name and its ns per value; an empty name when
    // none of them ran.
    template <class Peers>
    std::pair<std::string, double> fastest_peer(const std::string &name, const Peers &peers) const {
        std::pair<std::string, double> fastest{"", 0.0};
        for (const auto &peer : peers) {
            auto it = best_ns_per_value.find(name + " " + peer.first);
            if (it != best_ns_per_value.end() && (fastest.first.empty() || it->second < fastest.second))
                fastest = {peer.first, it->second};
        }
        return fastest;
    }

private:
    double values_per_iteration_;
};
