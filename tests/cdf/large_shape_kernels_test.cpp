// The beta, binomial, negative binomial, F and t kernels at shapes 1e3 to 5e6 against the
// mpmath table tests/data/large_beta_reference.txt (tools/make_large_beta_reference.py): the
// bulk, the tails out to 40 standard deviations, and points where the smaller tail is 1e-30
// to 1e-300, P and Q each against its own reference.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "kelvo/kelvo.h"
#include "cumulative_kernels.h"
#include "reference_table.h"

namespace {

using kelvo_test::expect_within;
using kelvo_test::reference_table;
using kelvo_test::worst_by_region;
using Args = std::vector<double>;

const kelvo_test::Options tails{{}, 1e-300, 1e-30};

// The beta-family kernels the table covers.
const char *const kBetaFamily[] = {"cumbet", "cumbin", "cumnbn", "cumf", "cumt"};

// Target 1e-14 for every kernel (worst measured: beta, binomial and negative binomial 5.4e-15;
// F 3.4e-15 in the bulk, 1.8e-15 in the tails, 1.3e-15 below 1e-30; t 1.1e-15 below 1e-30).
// The F and t kernels form x = dfd/(dfd + dfn f) and df/(df + t^2) with their rounding
// errors and take the ratio at the exact x: at these shapes I_x moves by up to some 1e4
// times the rounding of x, which in double alone cost up to 3.1e-12.
TEST(LargeShapeKernels, EachTailWithinItsBound) {
    for (const std::string name : kBetaFamily) {
        const auto &kernel = kelvo_test::cumulative_kernels().at(name);
        for (size_t k : {0, 1}) {
            expect_within(worst_by_region(reference_table("large_beta_reference.txt"), name, kernel, k, tails),
                          name + (k == 0 ? " P" : " Q"), 1e-14);
        }
    }
}

}  // namespace
