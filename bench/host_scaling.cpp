// The interpreter's cost against the size of its input, each case in a fresh child process:
// expressions of 10^5, 10^6 and 10^7 terms (time, and peak resident size above the session's
// own), toolbox calls on large data (peak resident size against the bytes of the inputs and
// outputs; a call refused for its output's size, the peak alone), and a matrix grown one
// element at a time. Rounds run in turn; the report gives
// the best time of each case with the spread of the rounds, and the largest peak.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "interpreter.h"
#include "tessel/host_runtime.h"

namespace {

constexpr int kRounds = 3;

struct Case {
    std::string name;
    std::string setup;      // run before the measure starts
    std::string statement;  // what is measured
    double data_mb;         // inputs plus outputs, MiB; 0 when the case reports no ratio
    bool refused = false;   // the statement must fail (with its error), measured all the same
};

struct Measure {
    double seconds = -1;
    double peak_above_session_mb = 0;  // peak resident size during the statement, less the session's
    std::string error;
};

long resident_kb() {
    long pages = 0, resident = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The resident high-water mark; reset_peak() brings it down to the present resident size.
long peak_kb() {
    long kb = 0;
    if (FILE *f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "VmHWM: %ld", &kb) == 1) break;
        std::fclose(f);
    }
    return kb;
}

void reset_peak() {
    if (FILE *f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

std::string long_sum(std::size_t terms) {
    std::string text = "x = 1";
    text.reserve(2 * terms + 8);
    for (std::size_t k = 1; k < terms; ++k) text += "+1";
    return text + ";";
}

// Runs the case in a child; the session before the setup is what "the session's own" means,
// so the data the setup makes counts as the case's.
Measure measure(const Case &c) {
    int fds[2];
    if (pipe(fds) != 0) return {-1, 0, "pipe"};
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::ostringstream out, err;
        tessel::Interpreter in(out, err);
        std::string report;
        // The child starts with its parent's high-water mark and with the free memory of its
        // parent's heap, which the case could reuse without a page of its own: both go first.
        malloc_trim(0);
        reset_peak();
        long session = resident_kb();
        if (in.run(c.setup, "setup") != tessel::Interpreter::Status::Ok) {
            report = "E setup: " + err.str();
        } else {
            auto start = std::chrono::steady_clock::now();
            auto status = in.run(c.statement, "case");
            std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
            if ((status != tessel::Interpreter::Status::Ok) != c.refused)
                report = "E " + (c.refused ? std::string("not refused") : err.str());
            else
                report = std::to_string(elapsed.count()) + " " + std::to_string((peak_kb() - session) / 1024.0);
        }
        (void)!write(fds[1], report.data(), report.size());
        _exit(0);
    }
    close(fds[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    Measure m;
    if (text.empty() || text[0] == 'E') {
        m.error = text.empty() ? "child died" : text.substr(2);
        return m;
    }
    std::istringstream(text) >> m.seconds >> m.peak_above_session_mb;
    return m;
}

std::vector<Case> cases() {
    constexpr double kMB = 1 << 20;
    std::vector<Case> list;
    for (std::size_t terms : {100000, 1000000, 10000000})
        list.push_back({"sum of " + std::to_string(terms) + " terms", "", long_sum(terms), 0});
    list.push_back({"kelvo_grandunf(10000, 10000, 0, 1)", "", "u = kelvo_grandunf(10000, 10000, 0, 1);", 8e8 / kMB});
    // Four inputs and one output of 10^7 doubles.
    list.push_back({"kelvo_cdfnor(\"X\", ...) 1e7",
                    "p = (1:1e7) ./ 2e7; q = 1 - p; m = zeros(1, 1e7); s = ones(1, 1e7);",
                    "x = kelvo_cdfnor(\"X\", m, s, p, q);", 5 * 8e7 / kMB});
    // The same with one input by name and three made for the call.
    list.push_back({"kelvo_cdfnor(\"X\", x, x + 1, ...) 1e7", "x = zeros(1, 1e7);",
                    "y = kelvo_cdfnor(\"X\", x, x + 1, x + 0.5, x + 0.5);", 5 * 8e7 / kMB});
    // 10^8 steps: integers in storage, reals in the result.
    list.push_back({"kelvo_grandmarkov(1e8, [1], 1)", "", "c = kelvo_grandmarkov(1e8, [1], 1);", 8e8 / kMB});
    // Twice the value limit: refused before its output is made.
    list.push_back({"kelvo_grandmarkov(5.3e8, [1], 1) refused", "", "c = kelvo_grandmarkov(5.3e8, [1], 1);", 0, true});
    list.push_back({"x(end+1) = k, 10^5 times", "", "x = []; for k = 1:100000, x(end+1) = k; end", 0});
    return list;
}

}  // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    std::vector<std::string> errors;
    tessel::load_toolboxes_in(tessel::default_toolbox_dir(), errors);
    for (const std::string &e : errors) std::fprintf(stderr, "warning: %s\n", e.c_str());

    const std::vector<Case> all = cases();
    std::map<std::string, std::vector<Measure>> runs;
    for (int round = 1; round <= kRounds; ++round) {
        for (const Case &c : all) {
            benchmark::RegisterBenchmark((c.name + "/round:" + std::to_string(round)).c_str(),
                                         [&c, &runs](benchmark::State &state) {
                                             for (auto _ : state) {
                                                 Measure m = measure(c);
                                                 if (!m.error.empty()) {
                                                     state.SkipWithError(m.error.c_str());
                                                     break;
                                                 }
                                                 state.SetIterationTime(m.seconds);
                                                 state.counters["peak_MB"] = m.peak_above_session_mb;
                                                 runs[c.name].push_back(m);
                                             }
                                         })
                ->Iterations(1)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::RunSpecifiedBenchmarks();

    std::printf("\nbest of %d rounds (slowest / best), largest peak above the session:\n", kRounds);
    for (const Case &c : all) {
        const auto &r = runs[c.name];
        if (r.empty()) continue;
        auto [lo, hi] = std::minmax_element(r.begin(), r.end(),
                                            [](const Measure &a, const Measure &b) { return a.seconds < b.seconds; });
        double peak = 0;
        for (const Measure &m : r) peak = std::max(peak, m.peak_above_session_mb);
        std::printf("  %-36s %9.3f s (spread %.2f)  peak %8.1f MB", c.name.c_str(), lo->seconds,
                    hi->seconds / lo->seconds, peak);
        if (c.data_mb > 0) std::printf("  data %7.1f MB  peak / data %.2f", c.data_mb, peak / c.data_mb);
        std::printf("\n");
    }
    // Each tenfold longer expression may cost at most ten times as much.
    for (std::size_t terms : {1000000, 10000000}) {
        const auto &big = runs["sum of " + std::to_string(terms) + " terms"];
        const auto &small = runs["sum of " + std::to_string(terms / 10) + " terms"];
        if (big.empty() || small.empty()) continue;
        auto fastest = [](const std::vector<Measure> &r) {
            double t = r[0].seconds;
            for (const Measure &m : r) t = std::min(t, m.seconds);
            return t;
        };
        auto largest = [](const std::vector<Measure> &r) {
            double p = 0;
            for (const Measure &m : r) p = std::max(p, m.peak_above_session_mb);
            return p;
        };
        std::printf("  %zu terms / %zu terms: time %.2f, peak %.2f (target at most 10)\n", terms, terms / 10,
                    fastest(big) / fastest(small), largest(big) / largest(small));
    }
    benchmark::Shutdown();
    return 0;
}
