// Every uniform draw, fill and deviate of the library, from each of the six generators, against
// the digests in tests/data/stream_digests.h, which were taken from the library before its
// generators and deviates were restructured: any change to any draw of any case shows here.
// Each case starts from a fixed seed and hashes the bits of its values (FNV-1a, 64 bits).
//
// After a deliberate change of a stream (there should be none), the table is rewritten with
//   KELVO_WRITE_STREAM_DIGESTS=tests/data/stream_digests.h build/tests/stream_digest_test
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "../data/long_stream_digests.h"
#include "../data/stream_digests.h"
#include "digest.h"
#include "kelvo/kelvo.h"

namespace {

constexpr int kDraws = 600;
const char *const kGeneratorNames[] = {"mt", "kiss", "clcg4", "clcg2", "urand", "fsultra"};

using kelvo_test::Digest;

// Selects generator g and puts it in a fixed state (clcg4: virtual generator 7).
void seed_generator(int g) {
    set_current_generator(g);
    switch (g) {
    case 0: set_state_mt_simple(20261224.0); break;
    case 1: set_state_kiss(123456789.0, 362436069.0, 521288629.0, 916191069.0); break;
    case 2:
        set_initial_seed_clcg4(1234.0, 5678.0, 91011.0, 121314.0);
        set_current_generator_clcg4(7);
        break;
    case 3: set_state_clcg2(1043618065.0, 1589107263.0); break;
    case 4: set_state_urand(8675309.0); break;
    default: set_state_fsultra_simple(1357911.0, 2468.0); break;
    }
}

using Case = std::function<void(Digest &)>;

// n draws of a single-value routine.
Case repeat(std::function<double()> draw) {
    return [draw](Digest &d) {
        for (int i = 0; i < kDraws; ++i) d.add(draw());
    };
}

// One fill of n values.
Case fill(std::function<void(double *, int64_t)> write) {
    return [write](Digest &d) {
        std::vector<double> out(kDraws);
        write(out.data(), kDraws);
        for (double v : out) d.add(v);
    };
}

// Alternates between two parameter sets, for the set-ups kept between calls.
Case alternate(std::function<double()> first, std::function<double()> second) {
    return [first, second](Digest &d) {
        for (int i = 0; i < kDraws / 2; ++i) {
            d.add(first());
            d.add(second());
        }
    };
}

double gamma_of(double a) { return sgamma_(&a); }
double beta_of(double a, double b) { return genbet_(&a, &b); }
double chi_of(double df) { return genchi_(&df); }
double f_of(double m, double n) { return genf_(&m, &n); }
double nch_of(double df, double nc) { return gennch_(&df, &nc); }
double nf_of(double m, double n, double nc) { return gennf_(&m, &n, &nc); }
double bin_of(int n, double p) { return ignbin_(&n, &p); }
double poi_of(double mu) { return ignpoi_(&mu); }
double nbn_of(int n, double p) { return ignnbn_(&n, &p); }
double unf_of(double low, double high) { return genunf_(&low, &high); }
double nor_of(double av, double sd) { return gennor_(&av, &sd); }
double gam_of(double a, double r) { return gengam_(&a, &r); }
double exp_of(double av) { return genexp_(&av); }
double uin_of(double low, double high) { return ignuin_(&low, &high); }

const std::map<std::string, Case> &cases() {
    static const std::map<std::string, Case> all = {
        {"ranf", repeat(ranf_)},
        {"ignlgi", repeat(ignlgi)},
        {"ignuin(1, 6)", repeat([] { return uin_of(1, 6); })},
        {"ignuin(-5, 2e9)", repeat([] { return uin_of(-5, 2e9); })},
        {"fill_ranf", fill([](double *o, int64_t n) { fill_ranf(o, n, 3.0, -1.0); })},
        {"fill_ranf 1500",
         [](Digest &d) {
             std::vector<double> out(1500);  // across mt's block end
             fill_ranf(out.data(), 1500, 1.0, 0.0);
             for (double v : out) d.add(v);
         }},
        {"snorm", repeat(snorm_)},
        {"sexpo", repeat(sexpo_)},
        {"sgamma(0.3)", repeat([] { return gamma_of(0.3); })},
        {"sgamma(1)", repeat([] { return gamma_of(1.0); })},
        {"sgamma(3.686)", repeat([] { return gamma_of(3.686); })},
        {"sgamma(200)", repeat([] { return gamma_of(200.0); })},
        {"sgamma(2.5|0.7)", alternate([] { return gamma_of(2.5); }, [] { return gamma_of(0.7); })},
        {"sgamma(2.5|9)", alternate([] { return gamma_of(2.5); }, [] { return gamma_of(9.0); })},
        {"genunf(-1, 3)", repeat([] { return unf_of(-1, 3); })},
        {"gennor(3, 2)", repeat([] { return nor_of(3, 2); })},
        {"gengam(2, 3)", repeat([] { return gam_of(2, 3); })},
        {"genexp(2.5)", repeat([] { return exp_of(2.5); })},
        {"genbet(0.5, 0.5)", repeat([] { return beta_of(0.5, 0.5); })},
        {"genbet(0.2, 3)", repeat([] { return beta_of(0.2, 3); })},
        {"genbet(30, 20)", repeat([] { return beta_of(30, 20); })},
        {"genbet(2|0.4)", alternate([] { return beta_of(2, 5); }, [] { return beta_of(0.4, 0.6); })},
        {"genchi(0.5)", repeat([] { return chi_of(0.5); })},
        {"genchi(10)", repeat([] { return chi_of(10); })},
        {"genf(3, 7)", repeat([] { return f_of(3, 7); })},
        {"genf(10, 20)", repeat([] { return f_of(10, 20); })},
        {"genf(3, 7|5, 2)", alternate([] { return f_of(3, 7); }, [] { return f_of(5, 2); })},
        {"gennch(1, 3)", repeat([] { return nch_of(1, 3); })},
        {"gennch(0.5, 2)", repeat([] { return nch_of(0.5, 2); })},
        {"gennch(10, 10)", repeat([] { return nch_of(10, 10); })},
        {"gennf(3, 7, 2)", repeat([] { return nf_of(3, 7, 2); })},
        {"gennf(0.5, 12, 1)", repeat([] { return nf_of(0.5, 12, 1); })},
        {"ignbin(10, 0.3)", repeat([] { return bin_of(10, 0.3); })},
        {"ignbin(5, 0.9)", repeat([] { return bin_of(5, 0.9); })},
        {"ignbin(100, 0.4)", repeat([] { return bin_of(100, 0.4); })},
        {"ignbin(1000, 0.7)", repeat([] { return bin_of(1000, 0.7); })},
        {"ignbin(100, 0.4|40, 0.2)", alternate([] { return bin_of(100, 0.4); }, [] { return bin_of(40, 0.2); })},
        {"ignpoi(0.5)", repeat([] { return poi_of(0.5); })},
        {"ignpoi(5)", repeat([] { return poi_of(5); })},
        {"ignpoi(9.99)", repeat([] { return poi_of(9.99); })},
        {"ignpoi(10)", repeat([] { return poi_of(10); })},
        {"ignpoi(1e6)", repeat([] { return poi_of(1e6); })},
        {"ignpoi(3.5|7.2)", alternate([] { return poi_of(3.5); }, [] { return poi_of(7.2); })},
        {"ignpoi(20|45)", alternate([] { return poi_of(20); }, [] { return poi_of(45); })},
        {"ignnbn(3, 0.4)", repeat([] { return nbn_of(3, 0.4); })},
        {"ignnbn(20, 0.9)", repeat([] { return nbn_of(20, 0.9); })},
        {"igngeom(0.3)", repeat([] { return igngeom(0.3); })},
        {"igngeom(1e-3)", repeat([] { return igngeom(1e-3); })},
        {"fill_gennor", fill([](double *o, int64_t n) {
             double a = 1, s = 2;
             fill_gennor(o, n, &a, &s);
         })},
        {"fill_gengam", fill([](double *o, int64_t n) {
             double a = 2, r = 0.6;
             fill_gengam(o, n, &a, &r);
         })},
        {"fill_genbet", fill([](double *o, int64_t n) {
             double a = 2, b = 0.7;
             fill_genbet(o, n, &a, &b);
         })},
        {"fill_genchi", fill([](double *o, int64_t n) {
             double df = 4.5;
             fill_genchi(o, n, &df);
         })},
        {"fill_genf", fill([](double *o, int64_t n) {
             double m = 4, d = 9;
             fill_genf(o, n, &m, &d);
         })},
        {"fill_gennch", fill([](double *o, int64_t n) {
             double df = 3, nc = 1.5;
             fill_gennch(o, n, &df, &nc);
         })},
        {"fill_gennf", fill([](double *o, int64_t n) {
             double m = 4, d = 9, nc = 2;
             fill_gennf(o, n, &m, &d, &nc);
         })},
        {"fill_ignbin", fill([](double *o, int64_t n) {
             int c = 60;
             double p = 0.35;
             fill_ignbin(o, n, &c, &p);
         })},
        {"fill_ignbin small", fill([](double *o, int64_t n) {
             int c = 12;
             double p = 0.8;
             fill_ignbin(o, n, &c, &p);
         })},
        {"fill_ignnbn", fill([](double *o, int64_t n) {
             int c = 5;
             double p = 0.3;
             fill_ignnbn(o, n, &c, &p);
         })},
        {"genmn",
         [](Digest &d) {
             double mean[3] = {1, -2, 0.5};
             double cov[9] = {4, 1, 0.5, 1, 3, -0.2, 0.5, -0.2, 2};
             int ld = 3, p = 3, ierr = 0;
             double parm[3 * 6 / 2 + 1 + 3], x[3], work[3];
             setgmn_(mean, cov, &ld, &p, parm, &ierr);
             for (int i = 0; i < kDraws / 3; ++i) {
                 genmn_(parm, x, work);
                 for (double v : x) d.add(v);
             }
         }},
        {"genmul 3",
         [](Digest &d) {
             double p[2] = {0.2, 0.5};
             int n = 40, ncat = 3, ix[3];
             for (int i = 0; i < kDraws / 3; ++i) {
                 genmul_(&n, p, &ncat, ix);
                 for (int v : ix) d.add(v);
             }
         }},
        {"genmul 50",
         [](Digest &d) {
             std::vector<double> p(49, 1.0 / 50);
             int n = 1000, ncat = 50;
             std::vector<int> ix(50);
             for (int i = 0; i < 12; ++i) {
                 genmul_(&n, p.data(), &ncat, ix.data());
                 for (int v : ix) d.add(v);
             }
         }},
        {"genprm",
         [](Digest &d) {
             for (int i = 0; i < 30; ++i) {
                 double a[20];
                 for (int k = 0; k < 20; ++k) a[k] = k;
                 int n = 20;
                 genprm_(a, &n);
                 for (double v : a) d.add(v);
             }
         }},
    };
    return all;
}

uint64_t digest_of(int g, const Case &c) {
    seed_generator(g);
    Digest d;
    c(d);
    return d.value();
}

TEST(StreamDigest, EveryCaseOfEveryGeneratorDrawsAsBefore) {
    if (const char *path = std::getenv("KELVO_WRITE_STREAM_DIGESTS")) {
        FILE *out = std::fopen(path, "w");
        ASSERT_NE(out, nullptr) << path;
        std::fprintf(
            out,
            "// Written by tests/variates/stream_digest_test.cpp (KELVO_WRITE_STREAM_DIGESTS); do not edit.\n"
            "// FNV-1a digests of each case's values, per generator.\n#pragma once\n\n#include <cstdint>\n\n"
            "namespace kelvo_test {\n\nstruct StreamDigest {\n    const char *generator;\n"
            "    const char *draws;\n    uint64_t digest;\n};\n\ninline constexpr StreamDigest kStreamDigests[] = {\n");
        for (int g = 0; g < 6; ++g)
            for (const auto &[name, c] : cases())
                std::fprintf(out, "    {\"%s\", \"%s\", 0x%016llxull},\n", kGeneratorNames[g], name.c_str(),
                             static_cast<unsigned long long>(digest_of(g, c)));
        std::fprintf(out, "};\n\n}  // namespace kelvo_test\n");
        std::fclose(out);
        GTEST_SKIP() << "table written to " << path;
    }
    testing::internal::CaptureStdout();  // no case should print, but keep the log clean if one does
    int compared = 0;
    for (const auto &row : kelvo_test::kStreamDigests) {
        int g = 0;
        while (g < 6 && std::string(kGeneratorNames[g]) != row.generator) ++g;
        ASSERT_LT(g, 6) << row.generator;
        auto found = cases().find(row.draws);
        ASSERT_NE(found, cases().end()) << row.draws;
        EXPECT_EQ(digest_of(g, found->second), row.digest) << row.generator << ": " << row.draws;
        ++compared;
    }
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(compared, static_cast<int>(6 * cases().size())) << "every case of every generator has a digest";
}

// Each deviate's main method at a few parameter sets over 200,000 draws from mt, against
// tests/data/long_stream_digests.h: a change that moves only a few draws in that many (a
// threshold between two branches of an algorithm) shows here. The digests are those of the
// library before its generators and deviates were restructured (the same as the table this
// test writes today); after a deliberate change, rewritten with
//   KELVO_WRITE_LONG_STREAM_DIGESTS=tests/data/long_stream_digests.h build/tests/stream_digest_test
constexpr int kLongDraws = 200000;

const std::map<std::string, std::function<double()>> &long_cases() {
    static const std::map<std::string, std::function<double()>> all = {
        {"snorm", snorm_},
        {"sexpo", sexpo_},
        {"sgamma(0.3)", [] { return gamma_of(0.3); }},
        {"sgamma(3.686)", [] { return gamma_of(3.686); }},
        {"sgamma(200)", [] { return gamma_of(200.0); }},
        {"genbet(0.5, 0.5)", [] { return beta_of(0.5, 0.5); }},
        {"genbet(30, 20)", [] { return beta_of(30, 20); }},
        {"ignbin(100, 0.4)", [] { return bin_of(100, 0.4); }},
        {"ignbin(1000, 0.7)", [] { return bin_of(1000, 0.7); }},
        {"ignbin(60, 0.5)", [] { return bin_of(60, 0.5); }},
        {"ignpoi(5)", [] { return poi_of(5); }},
        {"ignpoi(20)", [] { return poi_of(20); }},
        {"ignpoi(1e6)", [] { return poi_of(1e6); }},
    };
    return all;
}

uint64_t long_digest_of(const std::function<double()> &draw) {
    seed_generator(0);
    Digest d;
    for (int i = 0; i < kLongDraws; ++i) d.add(draw());
    return d.value();
}

TEST(StreamDigest, LongStreamsOfEachMainMethodDrawAsBefore) {
    if (const char *path = std::getenv("KELVO_WRITE_LONG_STREAM_DIGESTS")) {
        FILE *out = std::fopen(path, "w");
        ASSERT_NE(out, nullptr) << path;
        std::fprintf(
            out,
            "// Written by tests/variates/stream_digest_test.cpp (KELVO_WRITE_LONG_STREAM_DIGESTS); do not\n"
            "// edit. FNV-1a digests of 200,000 draws from mt of each case.\n#pragma once\n\n#include <cstdint>\n\n"
            "namespace kelvo_test {\n\nstruct LongStreamDigest {\n    const char *draws;\n    uint64_t digest;\n};\n\n"
            "inline constexpr LongStreamDigest kLongStreamDigests[] = {\n");
        for (const auto &[name, draw] : long_cases())
            std::fprintf(out, "    {\"%s\", 0x%016llxull},\n", name.c_str(),
                         static_cast<unsigned long long>(long_digest_of(draw)));
        std::fprintf(out, "};\n\n}  // namespace kelvo_test\n");
        std::fclose(out);
        GTEST_SKIP() << "table written to " << path;
    }
    int compared = 0;
    for (const auto &row : kelvo_test::kLongStreamDigests) {
        auto found = long_cases().find(row.draws);
        ASSERT_NE(found, long_cases().end()) << row.draws;
        EXPECT_EQ(long_digest_of(found->second), row.digest) << row.draws;
        ++compared;
    }
    EXPECT_EQ(compared, static_cast<int>(long_cases().size())) << "every case has a digest";
}

}  // namespace
