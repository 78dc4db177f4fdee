// The distribution drivers called from several threads at once give, bit for bit, what they
// give on one thread: every driver, every `which`, solves inside and outside the search range.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "driver_calls.h"
#include "kelvo/kelvo.h"

namespace {

using Args = std::vector<double>;

struct Driver {
    const char *name;
    int (*call)(int *, double *, int *, double *);
    int largest_which;
    // Points of the distribution: the arguments after P and Q.
    std::vector<Args> points;
};

// The points of the round trips in drivers_test.cpp, a few per driver.
const std::vector<Driver> kDrivers = {
    {"cdfbet", call6<cdfbet_>, 4, {{0.3, 0.7, 2.5, 3.5}, {0.001, 0.999, 0.5, 8.0}, {0.9, 0.1, 30.0, 2.0}}},
    {"cdfbin", call6<cdfbin_>, 4, {{3.0, 20.0, 0.3, 0.7}, {40.0, 50.0, 0.9, 0.1}}},
    {"cdfchi", call4<cdfchi_>, 3, {{7.8, 3.0}, {0.5, 12.0}}},
    {"cdfchn", call5<cdfchn_>, 4, {{12.0, 3.0, 4.0}, {40.0, 10.0, 25.0}}},
    {"cdff", call5<cdff_>, 4, {{0.5, 3.0, 7.5}, {0.7, 6.0, 12.0}}},
    {"cdffnc", call6<cdffnc_>, 5, {{2.1, 3.0, 7.5, 2.0}}},
    {"cdfgam", call5<cdfgam_>, 4, {{2.2, 2.5, 1.5}, {150.0, 100.0, 0.8}}},
    {"cdfnbn", call6<cdfnbn_>, 4, {{4.0, 3.0, 0.4, 0.6}, {30.0, 10.0, 0.2, 0.8}}},
    {"cdfnor", call5<cdfnor_>, 4, {{1.3, 0.5, 2.0}, {-7.0, 1.0, 0.5}}},
    {"cdfpoi", call4<cdfpoi_>, 3, {{4.0, 6.5}, {130.0, 100.0}}},
    {"cdft", call4<cdft_>, 3, {{1.5, 5.3}, {-3.0, 2.2}}},
};

struct Call {
    const Driver *driver;
    int which;
    Args args;
};

struct Outcome {
    std::vector<std::uint64_t> bits;  // every argument after the call, then the bound
    int status = 0;
    bool operator==(const Outcome &) const = default;
};

Outcome run(const Call &c) {
    Args args = c.args;
    int which = c.which, status = -999;
    double bound = -999;
    c.driver->call(&which, args.data(), &status, &bound);
    Outcome o;
    for (double v : args) o.bits.push_back(std::bit_cast<std::uint64_t>(v));
    o.bits.push_back(std::bit_cast<std::uint64_t>(bound));
    o.status = status;
    return o;
}

const Driver &driver(const std::string &name) {
    for (const Driver &d : kDrivers)
        if (name == d.name) return d;
    throw std::invalid_argument(name);
}

// Every which at every point: P and Q from the point, then each other quantity from them
// (the sought one, and its complement, start at 5, which the driver does not read). Then
// solves whose answer lies outside the search range, which end with status 1 or 2 and a bound.
std::vector<Call> cases() {
    std::vector<Call> calls;
    for (const Driver &d : kDrivers) {
        for (const Args &point : d.points) {
            Args args = {0.0, 0.0};
            args.insert(args.end(), point.begin(), point.end());
            calls.push_back({&d, 1, args});
            int which = 1, status = 0;
            double bound = 0;
            d.call(&which, args.data(), &status, &bound);
            // The quantity each which computes sits where the round trips put it: P, Q at 0
            // and 1, then the arguments in order; the probability pairs take two places.
            size_t sought = 2;
            for (int which = 2; which <= d.largest_which; ++which) {
                Args unknown = args;
                unknown[sought] = 5.0;
                const bool pair = (d.name == std::string("cdfbet") && which == 2) ||
                                  ((d.name == std::string("cdfbin") || d.name == std::string("cdfnbn")) && which == 4);
                if (pair) unknown[sought + 1] = 5.0;
                calls.push_back({&d, which, unknown});
                sought += pair ? 2 : 1;
            }
        }
    }
    const std::vector<std::pair<const char *, Call>> outside = {
        {"cdfchn", {nullptr, 4, {0.5, 0, 2e4, 3, 0}}},       {"cdfchn", {nullptr, 4, {0.999, 0, 1, 3, 0}}},
        {"cdffnc", {nullptr, 5, {0.9999, 0, 0.5, 3, 7, 0}}}, {"cdft", {nullptr, 3, {0.98, 0.02, 1.96, 0}}},
        {"cdfgam", {nullptr, 3, {0.5, 0.5, 1e308, 5, 1}}},
    };
    for (auto [name, call] : outside) {
        call.driver = &driver(name);
        calls.push_back(call);
    }
    return calls;
}

TEST(DriversOnThreads, GiveTheSingleThreadAnswers) {
    const std::vector<Call> calls = cases();
    std::vector<Outcome> expected;
    for (const Call &c : calls) expected.push_back(run(c));
    // Every call of the table succeeds but the five whose answer lies outside the range.
    size_t solved = 0, outside = 0;
    for (const Outcome &o : expected) {
        solved += o.status == 0;
        outside += o.status == 1 || o.status == 2;
    }
    ASSERT_EQ(outside, 5u);
    ASSERT_EQ(solved + outside, calls.size());

    // Each thread runs the table several times from its own offset, so that different
    // drivers and solvers overlap.
    constexpr int kThreads = 4, kRounds = 8;
    std::vector<std::vector<Outcome>> got(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            const size_t n = calls.size();
            for (size_t i = 0; i < kRounds * n; ++i) got[t].push_back(run(calls[(i + t * n / kThreads) % n]));
        });
    }
    for (auto &thread : threads) thread.join();

    for (int t = 0; t < kThreads; ++t) {
        const size_t n = calls.size();
        int wrong = 0;
        for (size_t i = 0; i < got[t].size(); ++i) {
            const size_t k = (i + t * n / kThreads) % n;
            if (got[t][i] == expected[k]) continue;
            if (++wrong <= 3)
                ADD_FAILURE() << "thread " << t << ": " << calls[k].driver->name << " which " << calls[k].which
                              << " status " << got[t][i].status << ", alone " << expected[k].status;
        }
        EXPECT_EQ(wrong, 0) << "thread " << t << " of " << got[t].size() << " calls";
    }
}

}  // namespace
