// Large results of a toolbox call taken over without a copy, and the page blocks that hold
// large matrices: sized, zeroed where asked, reused, and given back to the system.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "kelvo/kelvo.h"
#include "tessel/host_pages.h"
#include "tessel/host_runtime.h"

namespace {

using tessel::RealArray;
using tessel::Value;
namespace pages = tessel::pages;

// Just above a large buffer, and no whole number of huge pages: the last one is partly used.
constexpr int kRows = 1000;
constexpr int kCols = 525;
constexpr size_t kCount = size_t{kRows} * kCols;
static_assert(kCount * sizeof(double) >= pages::kLargeBuffer);

bool mapped(const void *address) {
    unsigned char resident = 0;
    auto page = reinterpret_cast<std::uintptr_t>(address) & ~std::uintptr_t{4095};
    return mincore(reinterpret_cast<void *>(page), 1, &resident) == 0 || errno != ENOMEM;
}

class ResultPages : public testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        ASSERT_TRUE(tessel::load_toolbox(KELVO_LOADER, error)) << error;
    }
    static tessel::CallResult grandunf(int m, int n) {
        return tessel::call_toolbox_function(*tessel::find_toolbox_function("kelvo_grandunf"),
                                             {Value::scalar(m), Value::scalar(n), Value::scalar(-1), Value::scalar(3)},
                                             1);
    }
};

TEST_F(ResultPages, LargeRealOutputIsTakenOverAndSmallOnesCopied) {
    ASSERT_TRUE(
        tessel::call_toolbox_function(*tessel::find_toolbox_function("kelvo_grandsetgen"), {Value::string("mt")}, 1)
            .ok);
    std::vector<double> state(625);
    get_state_mt(state.data());
    // Twice: the second output is written into the pages the first one left when dropped.
    for (int round = 0; round < 2; ++round) {
        size_t copied = tessel::output_bytes_copied();
        auto result = grandunf(kRows, kCols);
        ASSERT_TRUE(result.ok) << result.error;
        const RealArray &x = result.outputs[0]->real;
        EXPECT_EQ(tessel::output_bytes_copied(), copied);
        EXPECT_TRUE(x.in_page_block());
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(x.data()) % pages::kHugePage, 0u);
        set_state_mt(state.data());
        std::vector<double> expected(kCount);
        for (double &v : expected) v = ranf_() * 4 - 1;
        EXPECT_EQ(x, expected) << "round " << round;
        get_state_mt(state.data());
    }
    size_t copied = tessel::output_bytes_copied();
    ASSERT_TRUE(grandunf(1, 5).ok);
    EXPECT_EQ(tessel::output_bytes_copied(), copied + 5 * sizeof(double));
}

TEST_F(ResultPages, LargeMatricesAreZeroedWhereAskedEvenOnReusedPages) {
    const double *first = nullptr;
    {
        RealArray a;
        a.assign(kCount, 7.0);
        ASSERT_TRUE(a.in_page_block());
        first = a.data();
    }
    // The dropped block holds sevens; taken again, it must read as asked.
    RealArray b;
    b.assign(kCount, 0.0);
    EXPECT_EQ(b.data(), first);
    EXPECT_EQ(b.size(), kCount);
    EXPECT_EQ(b, std::vector<double>(kCount, 0.0));

    RealArray copy = b;
    EXPECT_NE(copy.data(), b.data());
    EXPECT_EQ(copy, b);
    RealArray moved = std::move(copy);
    EXPECT_TRUE(copy.empty());
    EXPECT_EQ(moved.size(), kCount);
}

TEST_F(ResultPages, BlocksBeyondTheKeptBoundGoBackToTheSystem) {
    const double *address = nullptr;
    {
        // Never touched: a new mapping reads as zeros without being written.
        RealArray huge;
        huge.assign(pages::kKeepFreed / sizeof(double) + 1, 0.0);
        address = huge.data();
        EXPECT_EQ(huge.back(), 0.0);
        EXPECT_TRUE(mapped(address));
    }
    EXPECT_FALSE(mapped(address));
}

}  // namespace
