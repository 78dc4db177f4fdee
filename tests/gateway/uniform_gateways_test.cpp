// The uniform gateways through the host call: what they draw, and that a refused call draws
// nothing. Messages are covered by the interpreter sessions in tests/scripts.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "kelvo/kelvo.h"
#include "tessel/host_runtime.h"

namespace {

using tessel::Value;
using State = std::array<double, 625>;

// Compares the uniform gateways with ranf_ and ignuin_, the library's single draws: a test seeds
// mt, calls the gateway, seeds again with the same number and replays element by element. Where
// the number of draws matters more than their values, snapshots from mt_state() are compared
// instead. The state belongs to the whole process, so tests that replay or compare it seed first,
// and they rely on mt being the current generator.
State mt_state() {
    State s{};
    get_state_mt(s.data());
    return s;
}

class UniformGateways : public testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        ASSERT_TRUE(tessel::load_toolbox(KELVO_LOADER, error)) << error;
    }

    static tessel::CallResult call(const char *name, std::vector<Value> args, int nout = 1) {
        return tessel::call_toolbox_function(*tessel::find_toolbox_function(name), args, nout);
    }
    static std::vector<Value> scalars(std::initializer_list<double> xs) {
        std::vector<Value> out;
        for (double x : xs) out.push_back(Value::scalar(x));
        return out;
    }
};

TEST_F(UniformGateways, GrandunfTakesSuccessiveDrawsInColumnOrder) {
    ASSERT_EQ(set_state_mt_simple(11), 1);
    auto result = call("kelvo_grandunf", scalars({2, 3, -2, 6}));
    ASSERT_TRUE(result.ok) << result.error;
    const Value &x = *result.outputs.at(0);
    EXPECT_EQ(x.rows, 2);
    EXPECT_EQ(x.cols, 3);
    ASSERT_EQ(set_state_mt_simple(11), 1);
    // The width is 6 - (-2) = 8, so a uniform of 0.25 gives 0. Walking real in storage order shows
    // that draws fill the first column before the second.
    for (double v : x.real) EXPECT_EQ(v, ranf_() * 8 + -2);
}

TEST_F(UniformGateways, GrandunfWithEqualBoundsStillDrawsOncePerElement) {
    ASSERT_EQ(set_state_mt_simple(3), 1);
    auto result = call("kelvo_grandunf", scalars({1, 1, 5, 5}));
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.outputs[0]->real, std::vector<double>{5});
    State after = mt_state();
    ASSERT_EQ(set_state_mt_simple(3), 1);
    // With equal bounds the value is 5 whatever the uniform, so only the state can show that
    // exactly one draw was spent.
    ranf_();
    EXPECT_EQ(mt_state(), after);
}

TEST_F(UniformGateways, GranduinDrawsByRejectionFromTheCurrentGenerator) {
    ASSERT_EQ(set_state_mt_simple(21), 1);
    auto result = call("kelvo_granduin", scalars({3, 4, -5, 5}));
    ASSERT_TRUE(result.ok) << result.error;
    ASSERT_EQ(set_state_mt_simple(21), 1);
    double low = -5, high = 5;
    // Rejection can use several draws for one element, so the replay goes through ignuin_ and does
    // not count draws.
    for (double v : result.outputs[0]->real) EXPECT_EQ(v, ignuin_(&low, &high));
}

TEST_F(UniformGateways, RefusedOrDrawlessCallsLeaveTheGeneratorAlone) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    ASSERT_EQ(set_state_mt_simple(4), 1);
    // The first draw after seeding makes mt generate its block, so before is a position inside a
    // block.
    randmt();
    State before = mt_state();
    // 70000 * 70000 is 4900000000, above 2^32 = 4294967296.
    const std::vector<std::pair<const char *, std::vector<Value>>> calls = {
        {"kelvo_grandunf", scalars({1, 1, 1, 0})},          // low above high
        {"kelvo_grandunf", scalars({-1, 3, 0, 1})},         // negative size
        {"kelvo_grandunf", scalars({70000, 70000, 0, 1})},  // m*n beyond 32 bits
        {"kelvo_grandunf", scalars({nan, 1, 0, 1})},        // size not an integer
        {"kelvo_grandunf", scalars({0, 5, 0, 1})},          // nothing to draw
        {"kelvo_granduin", scalars({1, 4, 3, 3})},          // one integer: no draw
        {"kelvo_granduin", scalars({1, 1, 0.5, 2})},       {"kelvo_granduin", scalars({1, 1, 0, 2147483561})},
        {"kelvo_granduin", scalars({1, 1, nan, 2})},
    };
    for (const auto &[name, args] : calls) {
        // The result is ignored because the list mixes refusals with valid calls that need no
        // draw, such as 0 x 5 elements or bounds 3 and 3.
        call(name, args);
        EXPECT_EQ(mt_state(), before) << name << "(" << args[0].real[0] << ", " << args[1].real[0] << ", "
                                      << args[2].real[0] << ", " << args[3].real[0] << ")";
    }
}

TEST_F(UniformGateways, GranduinAcceptsTheWidestRange) {
    // Here high - low is 2147483560. Lowering low to 0 makes it one wider, a case that must draw
    // nothing in the test above.
    auto result = call("kelvo_granduin", scalars({1, 50, 1, 2147483561}));
    ASSERT_TRUE(result.ok) << result.error;
    for (double v : result.outputs[0]->real) EXPECT_TRUE(v >= 1 && v <= 2147483561 && v == std::floor(v));
}

TEST_F(UniformGateways, LargeOutputsWork) {
    auto result = call("kelvo_grandunf", scalars({10000, 10000, 0, 1}));
    ASSERT_TRUE(result.ok) << result.error;
    // A reference, since a copy would take another 800 MB: 100000000 doubles of 8 bytes.
    const Value &x = *result.outputs[0];
    ASSERT_EQ(x.real.size(), size_t{100000000});
    EXPECT_TRUE(x.real.front() >= 0 && x.real.front() < 1 && x.real.back() >= 0 && x.real.back() < 1);
}

}  // namespace
