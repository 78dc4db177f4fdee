// A console reporter for benchmarks that run in rounds ("NAME/round:K"): it keeps, for each
// NAME, the best time per value over all rounds. Values per iteration come from the run's
// "values" counter when it has one, otherwise from the count given to the reporter.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class BestOfRounds : public benchmark::ConsoleReporter {
  public:
    explicit BestOfRounds(double values_per_iteration = 1) : values_per_iteration_(values_per_iteration) {}

    std::map<std::string, double> best_ns_per_value;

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
        }
    }

  private:
    double values_per_iteration_;
};
