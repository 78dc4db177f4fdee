// The drivers over arrays against the same elements run one at a time through the exported
// driver: every distribution, every `which`, bit for bit in every argument, the status, the
// bound and the index of the failed element. The elements mix parameters that recur (small
// pools) with fresh values, so a search meets points already computed, and more distinct
// points than any fixed table of a few hundred holds, so its entries are overwritten; one run
// per case also fails in the middle, after the table is full.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

#include "driver_calls.h"
#include "kelvo/kelvo.h"

namespace {

using Columns = std::array<std::vector<double>, 6>;

struct Law {
    const char *name;
    int arguments;  // between which and (status, bound)
    int largest_which;
    int (*driver)(int *, double *, int *, double *);
    int (*array)(int, int64_t, Columns &, int *, double *, int64_t *);
    // The arguments after P and Q of element i.
    void (*parameters)(int i, double *a);
};

template <auto F>
int array4(int w, int64_t n, Columns &c, int *s, double *b, int64_t *f) {
    return F(w, n, c[0].data(), c[1].data(), c[2].data(), c[3].data(), s, b, f);
}
template <auto F>
int array5(int w, int64_t n, Columns &c, int *s, double *b, int64_t *f) {
    return F(w, n, c[0].data(), c[1].data(), c[2].data(), c[3].data(), c[4].data(), s, b, f);
}
template <auto F>
int array6(int w, int64_t n, Columns &c, int *s, double *b, int64_t *f) {
    return F(w, n, c[0].data(), c[1].data(), c[2].data(), c[3].data(), c[4].data(), c[5].data(), s, b, f);
}

// A value in (0, 1) that does not recur (a golden-ratio sequence) for most elements, and
// one of three that do for every fourth.
double unit(int i) {
    if (i % 4 == 0) return 0.25 * (1 + i / 4 % 3);
    const double u = std::fmod(0.6180339887498949 * (i + 1), 1.0);
    return 0.02 + 0.96 * u;
}
double pick(int i, std::initializer_list<double> pool) { return pool.begin()[static_cast<size_t>(i) % pool.size()]; }

const std::vector<Law> kLaws = {
    {"cdfbet", 6, 4, call6<cdfbet_>, array6<kelvo_cdfbet_array>,
     [](int i, double *a) {
         a[2] = unit(i), a[3] = 1.0 - a[2], a[4] = pick(i, {2.5, 0.7, 10.0}), a[5] = pick(i, {3.5, 1.2});
     }},
    {"cdfbin", 6, 4, call6<cdfbin_>, array6<kelvo_cdfbin_array>,
     [](int i, double *a) {
         a[3] = pick(i, {50.0, 30.0, 7.0}), a[2] = i % 3 == 0 ? i % 7 : unit(i) * a[3];
         a[4] = pick(i / 3, {0.3, 0.55}), a[5] = 1.0 - a[4];
     }},
    {"cdfchi", 4, 3, call4<cdfchi_>, array4<kelvo_cdfchi_array>,
     [](int i, double *a) {
         a[2] = 10.0 * unit(i), a[3] = pick(i, {3.7, 1.0, 12.0});
     }},
    {"cdfchn", 5, 4, call5<cdfchn_>, array5<kelvo_cdfchn_array>,
     [](int i, double *a) {
         a[2] = 12.0 * unit(i), a[3] = pick(i, {3.0, 8.0}), a[4] = pick(i / 2, {2.0, 0.5});
     }},
    {"cdff", 5, 4, call5<cdff_>, array5<kelvo_cdff_array>,
     [](int i, double *a) {
         a[2] = 5.0 * unit(i), a[3] = pick(i, {3.0, 1.5}), a[4] = pick(i / 2, {7.5, 20.0});
     }},
    {"cdffnc", 6, 5, call6<cdffnc_>, array6<kelvo_cdffnc_array>,
     [](int i, double *a) {
         a[2] = 5.0 * unit(i), a[3] = 3.0, a[4] = pick(i, {7.5, 12.0}), a[5] = 2.0;
     }},
    {"cdfgam", 5, 4, call5<cdfgam_>, array5<kelvo_cdfgam_array>,
     [](int i, double *a) {
         a[2] = 6.0 * unit(i), a[3] = pick(i, {2.5, 0.8}), a[4] = pick(i / 2, {1.0, 3.0});
     }},
    {"cdfnbn", 6, 4, call6<cdfnbn_>, array6<kelvo_cdfnbn_array>,
     [](int i, double *a) {
         a[2] = i % 3 == 0 ? i % 9 : 25.0 * unit(i), a[3] = pick(i, {5.0, 2.5});
         a[4] = pick(i / 2, {0.3, 0.6}), a[5] = 1.0 - a[4];
     }},
    {"cdfnor", 5, 4, call5<cdfnor_>, array5<kelvo_cdfnor_array>,
     [](int i, double *a) {
         a[2] = 8.0 * unit(i) - 4.0, a[3] = pick(i, {0.0, 2.0}), a[4] = pick(i / 2, {1.0, 0.5});
     }},
    {"cdfpoi", 4, 3, call4<cdfpoi_>, array4<kelvo_cdfpoi_array>,
     [](int i, double *a) {
         a[3] = pick(i, {10.0, 2.5, 40.0}), a[2] = i % 3 == 0 ? i % 30 : 2.0 * a[3] * unit(i);
     }},
    {"cdft", 4, 3, call4<cdft_>, array4<kelvo_cdft_array>,
     [](int i, double *a) {
         a[2] = 8.0 * unit(i) - 4.0, a[3] = pick(i, {5.3, 1.0, 30.0});
     }},
};

constexpr int kElements = 600;
constexpr double kUnwritten = -12345.0;  // status and bound before a call

// Every element's arguments, with P and Q those of its parameters, each element one that
// `which` solves (a parameter's answer can lie outside its search range: such an element is
// replaced by a later point of the same sequence). Element `broken` (if any) has an argument
// out of range for `which`: P above 1, or for P and Q the last parameter negative.
Columns make_elements(const Law &law, int which, int broken) {
    Columns c;
    for (auto &column : c) column.assign(kElements, 0.0);
    for (int i = 0; i < kElements; ++i) {
        double a[6] = {};
        int status = 0;
        for (int attempt = 0; attempt < 20; ++attempt) {
            law.parameters(i + 1201 * attempt, a);
            int one = 1;
            double bound = 0.0, solved[6];
            law.driver(&one, a, &status, &bound);
            std::copy(a, a + 6, solved);
            if (status == 0) law.driver(&which, solved, &status, &bound);
            if (status == 0) break;
        }
        EXPECT_EQ(status, 0) << law.name << " element " << i;
        if (i == broken) {
            if (which == 1)
                a[law.arguments - 1] = -1.0;
            else
                a[0] = 1.5;
        }
        for (int k = 0; k < law.arguments; ++k) c[static_cast<size_t>(k)][static_cast<size_t>(i)] = a[k];
    }
    return c;
}

// What the exported driver gives for the elements one at a time, stopping where one fails.
void run_one_at_a_time(const Law &law, int which, Columns &c, int *status, double *bound, int64_t *failed) {
    *failed = kElements;
    for (int i = 0; i < kElements; ++i) {
        double a[6];
        for (int k = 0; k < law.arguments; ++k) a[k] = c[static_cast<size_t>(k)][static_cast<size_t>(i)];
        law.driver(&which, a, status, bound);
        for (int k = 0; k < law.arguments; ++k) c[static_cast<size_t>(k)][static_cast<size_t>(i)] = a[k];
        if (*status != 0) {
            *failed = i;
            return;
        }
    }
}

void expect_same_bits(const Columns &expected, const Columns &got, int arguments) {
    for (int k = 0; k < arguments; ++k)
        for (int i = 0; i < kElements; ++i) {
            const double e = expected[static_cast<size_t>(k)][static_cast<size_t>(i)];
            const double g = got[static_cast<size_t>(k)][static_cast<size_t>(i)];
            if (std::bit_cast<uint64_t>(e) != std::bit_cast<uint64_t>(g)) {
                ADD_FAILURE() << "argument " << k << " of element " << i << ": " << g << " instead of " << e;
                return;
            }
        }
}

TEST(DriverArrays, SameAsOneElementAtATime) {
    for (const Law &law : kLaws) {
        for (int which = 1; which <= law.largest_which; ++which) {
            for (int broken : {-1, kElements / 2}) {
                SCOPED_TRACE(testing::Message() << law.name << " which " << which << " broken " << broken);
                Columns expected = make_elements(law, which, broken);
                Columns got = expected;
                int expected_status = static_cast<int>(kUnwritten), status = expected_status;
                double expected_bound = kUnwritten, bound = kUnwritten;
                int64_t expected_failed = -1, failed = -1;
                run_one_at_a_time(law, which, expected, &expected_status, &expected_bound, &expected_failed);
                EXPECT_EQ(law.array(which, kElements, got, &status, &bound, &failed), 0);
                EXPECT_EQ(failed, broken < 0 ? kElements : broken);
                EXPECT_EQ(failed, expected_failed);
                EXPECT_EQ(status, expected_status);
                EXPECT_EQ(std::bit_cast<uint64_t>(bound), std::bit_cast<uint64_t>(expected_bound));
                expect_same_bits(expected, got, law.arguments);
            }
        }
    }
}

// The fixture holds more distinct kernel inputs than a table of a few hundred entries, even
// for P and Q, where each element evaluates the kernel once.
TEST(DriverArrays, ElementsOutnumberAnyTable) {
    for (const Law &law : kLaws) {
        std::set<std::vector<double>> distinct;
        for (int i = 0; i < kElements; ++i) {
            double a[6] = {};
            law.parameters(i, a);
            distinct.insert(std::vector<double>(a + 2, a + law.arguments));
        }
        EXPECT_GT(distinct.size(), 256u) << law.name;
    }
}

TEST(DriverArrays, NoElementsAndWhichOutOfRange) {
    Columns c;
    for (auto &column : c) column.assign(1, 0.5);
    int status = 7;
    double bound = kUnwritten;
    int64_t failed = -1;
    EXPECT_EQ(kelvo_cdfbin_array(2, 0, c[0].data(), c[1].data(), c[2].data(), c[3].data(), c[4].data(), c[5].data(),
                                 &status, &bound, &failed),
              0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(bound, kUnwritten);
    EXPECT_EQ(kelvo_cdfchi_array(4, 1, c[0].data(), c[1].data(), c[2].data(), c[3].data(), &status, &bound, &failed),
              0);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(bound, 3.0);
    EXPECT_EQ(failed, 0);
}

}  // namespace
