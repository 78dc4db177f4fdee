// Reference tables of tests/data (generated with mpmath by the scripts in tools/): loading, each
// table once per program, and the worst relative error of a routine over the rows of one function.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace kelvo_test {

struct ReferenceRow {
    std::string function;
    std::string region;
    std::vector<double> args;
    std::vector<double> expected;
    std::string text;  // the line as written, for failure messages
};

inline double parse_number(const std::string &token) {
    if (token == "inf") return std::numeric_limits<double>::infinity();
    if (token == "-inf") return -std::numeric_limits<double>::infinity();
    if (token == "nan") return std::numeric_limits<double>::quiet_NaN();
    return std::strtod(token.c_str(), nullptr);
}

// Rows "function region arg... = value..." of tests/data/<name>; '#' starts a comment line.
inline std::vector<ReferenceRow> load_table(const std::string &name) {
    std::ifstream in(std::string(KELVO_TEST_DATA) + "/" + name);
    EXPECT_TRUE(in.good()) << "cannot read " << name;
    std::vector<ReferenceRow> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        ReferenceRow row;
        row.text = line;
        words >> row.function >> row.region;
        std::string token;
        bool after_equals = false;
        while (words >> token) {
            if (token == "=") {
                after_equals = true;
                continue;
            }
            (after_equals ? row.expected : row.args).push_back(parse_number(token));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// The rows of tests/data/<name>, read on first use and kept for the rest of the program.
inline const std::vector<ReferenceRow> &reference_table(const std::string &name) {
    static std::map<std::string, std::vector<ReferenceRow>> loaded;
    auto it = loaded.find(name);
    if (it == loaded.end()) it = loaded.emplace(name, load_table(name)).first;
    return it->second;
}

// Relative error of got against want; equal values (infinities, zeros) give 0, a NaN or an
// infinity where a finite value is wanted gives infinity.
inline double relative_error(double got, double want) {
    if (got == want) return 0.0;
    if (std::isnan(got) || std::isnan(want) || std::isinf(want) || std::isinf(got))
        return std::numeric_limits<double>::infinity();
    if (want == 0.0) return std::fabs(got);
    return std::fabs(got - want) / std::fabs(want);
}

struct Worst {
    double error = 0.0;
    std::string row;
    int count = 0;
};

struct Options {
    // Regions measured by absolute rather than relative error (near a zero of the function).
    std::vector<std::string> absolute_regions;
    // Reference values below this magnitude are not compared (0: compare all).
    double smallest_compared = 0.0;
    // Rows whose reference value is below this magnitude go to the region "<region>/deep":
    // far tails, where the error grows with the size of the exponent.
    double deep_below = 0.0;
};

// Worst relative error of output k (0-based) per region over the rows of one function.
// evaluate returns the outputs for a row's arguments.
inline std::map<std::string, Worst> worst_by_region(
    const std::vector<ReferenceRow> &rows, const std::string &function,
    const std::function<std::vector<double>(const std::vector<double> &)> &evaluate, size_t k = 0,
    const Options &options = {}) {
    std::map<std::string, Worst> worst;
    for (const auto &row : rows) {
        if (row.function != function) continue;
        const double want = row.expected.at(k);
        if (std::fabs(want) < options.smallest_compared) continue;
        const std::vector<double> got = evaluate(row.args);
        bool absolute = false;
        for (const auto &r : options.absolute_regions) absolute = absolute || r == row.region;
        const double e =
            absolute ? (got.at(k) == want ? 0.0 : std::fabs(got.at(k) - want)) : relative_error(got.at(k), want);
        const bool deep = std::fabs(want) < options.deep_below;
        Worst &w = worst[deep ? row.region + "/deep" : row.region];
        ++w.count;
        if (!(e <= w.error)) {
            w.error = e;
            std::ostringstream message;
            message.precision(17);
            message << row.text << "  got " << got.at(k);
            w.row = message.str();
        }
    }
    return worst;
}

// Fails unless every region of the function was seen and stays within its bound (regions
// absent from bounds take the default).
inline void expect_within(const std::map<std::string, Worst> &worst, const std::string &function, double default_bound,
                          const std::map<std::string, double> &bounds = {}) {
    ASSERT_FALSE(worst.empty()) << "no rows for " << function;
    for (const auto &[region, w] : worst) {
        const auto it = bounds.find(region);
        const double bound = it == bounds.end() ? default_bound : it->second;
        EXPECT_LE(w.error, bound) << function << " " << region << " (" << w.count << " rows), worst: " << w.row;
    }
}

}  // namespace kelvo_test
