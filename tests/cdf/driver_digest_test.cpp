// Every distribution driver, every which, over a dense grid of each distribution's arguments,
// against the digests in tests/data/driver_digests.h, taken from the drivers before their
// speed work: any change to any returned bit (value, status or bound) shows here. which = 1
// computes P and Q at each point; each other which starts from those P and Q and the point.
//
// After a deliberate change of values (each must be shown more accurate first), the table is
// rewritten with
//   KELVO_WRITE_DRIVER_DIGESTS=tests/data/driver_digests.h build/tests/cdf_driver_digest_test
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../data/driver_digests.h"
#include "digest.h"
#include "driver_calls.h"
#include "kelvo/kelvo.h"

namespace {

using Args = std::vector<double>;
using List = std::vector<double>;

struct Driver {
    const char *name;
    int (*call)(int *, double *, int *, double *);
    int largest_which;
    std::vector<Args> points;  // the arguments after P and Q
};

// Every combination of one value from each list, in order.
std::vector<Args> grid(const std::vector<List> &lists) {
    std::vector<Args> points = {{}};
    for (const List &l : lists) {
        std::vector<Args> longer;
        for (const Args &p : points)
            for (double v : l) {
                longer.push_back(p);
                longer.back().push_back(v);
            }
        points = longer;
    }
    return points;
}

// (x, 1 - x, rest...) from a grid whose first list holds x: the beta's X and Y.
std::vector<Args> with_complement_first(std::vector<Args> points) {
    for (Args &p : points) p.insert(p.begin() + 1, 1.0 - p[0]);
    return points;
}

// (..., pr, 1 - pr) from a grid whose last list holds pr: the binomials' PR and OMPR.
std::vector<Args> with_complement_last(std::vector<Args> points) {
    for (Args &p : points) p.push_back(1.0 - p.back());
    return points;
}

const std::vector<Driver> &drivers() {
    static const List shapes = {0.05, 0.5, 1, 2.5, 10, 100, 1e4};
    static const std::vector<Driver> all = {
        {"cdfbet", call6<cdfbet_>, 4,
         with_complement_first(grid({{1e-5, 0.01, 0.1, 0.3, 0.5, 0.7, 0.9, 0.99, 0.99999}, shapes, shapes}))},
        {"cdfbin", call6<cdfbin_>, 4,
         with_complement_last(grid({{0, 1, 3, 10, 40, 99}, {1, 5, 20, 100, 1000}, {1e-3, 0.1, 0.3, 0.5, 0.9, 0.999}}))},
        {"cdfchi", call4<cdfchi_>, 3,
         grid({{1e-3, 0.1, 0.5, 1, 3, 10, 50, 200, 1e3}, {0.1, 0.5, 1, 2, 5, 20, 100, 1e4}})},
        {"cdfchn", call5<cdfchn_>, 4,
         grid({{1e-3, 0.1, 0.5, 1, 3, 10, 50, 200, 1e3}, {0.5, 1, 3, 20, 100}, {0, 0.5, 5, 50, 500}})},
        {"cdff", call5<cdff_>, 4,
         grid({{1e-3, 0.1, 0.5, 1, 2, 5, 20, 100}, {0.5, 1, 3, 10, 100}, {0.5, 1, 3, 10, 100, 1e4}})},
        {"cdffnc", call6<cdffnc_>, 5, grid({{1e-3, 0.1, 0.5, 1, 2, 5, 20, 100}, {1, 3, 10}, {3, 10, 100}, {0, 1, 10}})},
        {"cdfgam", call5<cdfgam_>, 4, grid({{1e-3, 0.1, 0.5, 1, 3, 10, 50, 300}, shapes, {0.5, 1, 3}})},
        {"cdfnbn", call6<cdfnbn_>, 4,
         with_complement_last(grid({{0, 1, 3, 10, 50}, {1, 3, 10, 50}, {0.05, 0.3, 0.5, 0.9}}))},
        {"cdfnor", call5<cdfnor_>, 4, grid({{-40, -10, -3, -1, -0.1, 0, 0.5, 2, 5, 9, 38}, {-2, 0, 3}, {0.1, 1, 7}})},
        {"cdfpoi", call4<cdfpoi_>, 3, grid({{0, 1, 2, 5, 10, 30, 100, 1000}, {0.01, 0.5, 1, 4, 10, 50, 200, 2000}})},
        {"cdft", call4<cdft_>, 3, grid({{-50, -5, -2, -0.5, 0, 0.3, 1, 3, 10, 100}, {0.2, 1, 2, 5, 30, 1000, 1e6}})},
    };
    return all;
}

using kelvo_test::Digest;

// One call: every argument after it, its status and its bound go into the digest.
Args call(const Driver &d, int which, Args args, Digest &digest) {
    int status = -12345;
    double bound = -12345.0;
    d.call(&which, args.data(), &status, &bound);
    for (double v : args) digest.add(v);
    digest.add_integer(status);
    digest.add(bound);
    return args;
}

// The digest of each which of d over its grid.
std::vector<uint64_t> digests_of(const Driver &d) {
    std::vector<Digest> per_which(d.largest_which);
    for (const Args &point : d.points) {
        Args args = {0.0, 0.0};
        args.insert(args.end(), point.begin(), point.end());
        Args with_pq = call(d, 1, args, per_which[0]);
        for (int which = 2; which <= d.largest_which; ++which) call(d, which, with_pq, per_which[which - 1]);
    }
    std::vector<uint64_t> values;
    for (const Digest &g : per_which) values.push_back(g.value());
    return values;
}

TEST(DriverDigest, EveryWhichOfEveryDriverAnswersAsBefore) {
    testing::internal::CaptureStdout();  // a search that cannot start says so on the console
    if (const char *path = std::getenv("KELVO_WRITE_DRIVER_DIGESTS")) {
        FILE *out = std::fopen(path, "w");
        ASSERT_NE(out, nullptr) << path;
        std::fprintf(out,
                     "// Written by tests/cdf/driver_digest_test.cpp (KELVO_WRITE_DRIVER_DIGESTS); do not edit.\n"
                     "// FNV-1a digests of every driver's answers over its grid, per which.\n#pragma once\n\n"
                     "#include <cstdint>\n\nnamespace kelvo_test {\n\nstruct DriverDigest {\n"
                     "    const char *driver;\n    int which;\n    int points;\n    uint64_t digest;\n};\n\n"
                     "inline constexpr DriverDigest kDriverDigests[] = {\n");
        for (const Driver &d : drivers()) {
            std::vector<uint64_t> values = digests_of(d);
            for (size_t w = 0; w < values.size(); ++w)
                std::fprintf(out, "    {\"%s\", %zu, %zu, 0x%016llxull},\n", d.name, w + 1, d.points.size(),
                             static_cast<unsigned long long>(values[w]));
        }
        std::fprintf(out, "};\n\n}  // namespace kelvo_test\n");
        std::fclose(out);
        testing::internal::GetCapturedStdout();
        GTEST_SKIP() << "table written to " << path;
    }
    int compared = 0;
    for (const Driver &d : drivers()) {
        std::vector<uint64_t> values = digests_of(d);
        for (size_t w = 0; w < values.size(); ++w) {
            bool found = false;
            for (const auto &row : kelvo_test::kDriverDigests) {
                if (std::string(row.driver) != d.name || row.which != static_cast<int>(w + 1)) continue;
                found = true;
                EXPECT_EQ(row.points, static_cast<int>(d.points.size())) << d.name;
                EXPECT_EQ(values[w], row.digest) << d.name << " which " << w + 1;
                ++compared;
            }
            EXPECT_TRUE(found) << d.name << " which " << w + 1 << " has no digest";
        }
    }
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(compared, static_cast<int>(sizeof kelvo_test::kDriverDigests / sizeof kelvo_test::kDriverDigests[0]));
}

}  // namespace
