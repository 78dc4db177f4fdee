// The distribution deviate gateways through the host call: each fills its matrix with the
// library routine's deviates in column order, a refused call draws nothing, and only the gamma
// and binomial gateways reset the interface-variable count. Messages are covered by the
// interpreter sessions in tests/scripts.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "host_interface.h"
#include "kelvo/kelvo.h"
#include "tessel/host_runtime.h"

namespace {

using tessel::Value;
using State = std::array<double, 625>;

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Returns the mt state by value as a std::array, so a snapshot is untouched by later draws and two
// snapshots compare element by element with ==.
State mt_state() {
    State s{};
    get_state_mt(s.data());
    return s;
}

class DeviateGateways : public testing::Test {
protected:
    // Runs once before the suite's first test. call() dereferences the result of its name lookup,
    // so the toolbox has to be loaded by then.
    static void SetUpTestSuite() {
        std::string error;
        ASSERT_TRUE(tessel::load_toolbox(KELVO_LOADER, error)) << error;
    }

    // Passes each number as its own scalar input and asks for one output. A refusal comes back in
    // the result instead of failing the test, which lets the refusal test below ignore it. The
    // name must be one the loader lists, since the lookup result is dereferenced unchecked.
    static tessel::CallResult call(const std::string &name, const std::vector<double> &args) {
        std::vector<Value> values;
        for (double x : args) values.push_back(Value::scalar(x));
        return tessel::call_toolbox_function(*tessel::find_toolbox_function(name), values, 1);
    }
};

// The gateway and the bare routine start from the same seeds, so their deviates must agree
// exactly, with no tolerance. A gateway that drew one number too many, swapped its parameters or
// filled by rows would differ from the routine's sequence.
TEST_F(DeviateGateways, EachFillsItsMatrixWithTheRoutinesDeviatesInColumnOrder) {
    struct Case {
        const char *name;
        std::vector<double> parameters;
        std::function<double()> routine;
    };
    // Parameters are in the gateway's order and follow the two matrix sizes added in the loop. The
    // routines take pointers, so each lambda keeps its own local copies to point at.
    const std::vector<Case> cases = {
        {"kelvo_grandbet",
         {2, 5},
         [] {
             double a = 2, b = 5;
             return genbet_(&a, &b);
         }},
        {"kelvo_grandbet",
         {0.5, 0.3},
         [] {
             double a = 0.5, b = 0.3;
             return genbet_(&a, &b);
         }},
        {"kelvo_grandf",
         {3, 7},
         [] {
             double m = 3, n = 7;
             return genf_(&m, &n);
         }},
        // shape 2.5, scale 4: the scale is the routine's first argument, its rate.
        {"kelvo_grandgam",
         {2.5, 4},
         [] {
             double rate = 4, shape = 2.5;
             return gengam_(&rate, &shape);
         }},
        {"kelvo_grandnor",
         {-1, 3},
         [] {
             double av = -1, sd = 3;
             return gennor_(&av, &sd);
         }},
        {"kelvo_grandnbn",
         {5, 0.3},
         [] {
             int n = 5;
             double p = 0.3;
             return double(ignnbn_(&n, &p));
         }},
        {"kelvo_grandbin",
         {1000, 0.3},
         [] {
             // The two binomial rows lie far apart: an expected count of 1000 * 0.3 = 300 here,
             // and in the next row only 10 trials with a probability above one half.
             int n = 1000;
             double p = 0.3;
             return double(ignbin_(&n, &p));
         }},
        {"kelvo_grandbin",
         {10, 0.7},
         [] {
             int n = 10;
             double p = 0.7;
             return double(ignbin_(&n, &p));
         }},
        {"kelvo_grandnch",
         {3, 2},
         [] {
             double df = 3, x = 2;
             return gennch_(&df, &x);
         }},
        {"kelvo_grandnf",
         {3, 7, 2},
         [] {
             double m = 3, n = 7, x = 2;
             return gennf_(&m, &n, &x);
         }},
        {"kelvo_grandchi",
         {3},
         [] {
             double df = 3;
             return genchi_(&df);
         }},
    };
    for (const Case &c : cases) {
        for (int g : {0, 5}) {
            set_current_generator(g);
            // Both generators are seeded whichever is current, so the same two lines serve both
            // passes of the loop.
            ASSERT_EQ(set_state_mt_simple(31), 1);
            ASSERT_EQ(set_state_fsultra_simple(31, 41), 1);
            // The sizes differ, so exchanged rows and columns would show. They ask for 3 * 4 = 12
            // deviates per call.
            std::vector<double> args = {3, 4};
            args.insert(args.end(), c.parameters.begin(), c.parameters.end());
            auto result = call(c.name, args);
            ASSERT_TRUE(result.ok) << c.name << ": " << result.error;
            const Value &x = *result.outputs.at(0);
            EXPECT_EQ(x.rows, 3);
            EXPECT_EQ(x.cols, 4);
            // Seeding again rewinds to the state the gateway started from. Without it the routine
            // would continue after the gateway's twelve deviates instead of repeating them.
            ASSERT_EQ(set_state_mt_simple(31), 1);
            ASSERT_EQ(set_state_fsultra_simple(31, 41), 1);
            // Calls the routine once per stored element. In column order the fourth value of this
            // 3 by 4 matrix is the top of the second column.
            for (double v : x.real) EXPECT_EQ(v, c.routine()) << c.name << " generator " << g;
        }
    }
    // The current generator is global and outlives this test. The other tests seed or inspect only
    // mt, so the selection must not stay at 5.
    set_current_generator(0);
}

// Equal seeds give both calls the same underlying draws, so the elements can be compared pair by
// pair. Dividing by 4 only changes a double's exponent, which is why exact equality holds. Were
// the parameter a multiplier, the mean would be 2 * 4 = 8 instead of 2 / 4 = 0.5.
TEST_F(DeviateGateways, GammaScaleActsAsARate) {
    ASSERT_EQ(set_state_mt_simple(8), 1);
    auto rate1 = call("kelvo_grandgam", {1, 200000, 2, 1});
    ASSERT_EQ(set_state_mt_simple(8), 1);
    auto rate4 = call("kelvo_grandgam", {1, 200000, 2, 4});
    ASSERT_TRUE(rate1.ok && rate4.ok);
    double sum = 0;
    for (size_t i = 0; i < rate1.outputs[0]->real.size(); ++i) {
        EXPECT_EQ(rate4.outputs[0]->real[i], rate1.outputs[0]->real[i] / 4);
        sum += rate4.outputs[0]->real[i];
    }
    // Shape 2 divided by 4: mean 1/2, standard error sqrt(2 / 16 / 200000).
    EXPECT_NEAR(sum / 200000, 0.5, 6 * std::sqrt(0.125 / 200000));
}

TEST_F(DeviateGateways, RefusedOrDrawlessCallsLeaveTheGeneratorAlone) {
    ASSERT_EQ(set_state_mt_simple(4), 1);
    // One draw after seeding, so the snapshot is of a generator already in use.
    randmt();
    State before = mt_state();
    // The first two numbers are the matrix sizes and the rest are parameters. The refused 1 by 1
    // requests would draw if a check let them through, and the state would then show it. The last
    // kelvo_grandchi row has acceptable values but one input more than the three expected.
    const std::vector<std::pair<std::string, std::vector<double>>> calls = {
        {"kelvo_grandbet", {1, 1, 0, 1}},
        {"kelvo_grandbet", {1, 1, 1, 1e-38}},
        {"kelvo_grandf", {1, 1, 0, 1}},
        {"kelvo_grandf", {1, 1, 1, -1}},
        {"kelvo_grandgam", {1, 1, 0, 1}},
        {"kelvo_grandgam", {1, 1, 1, 0}},
        {"kelvo_grandnor", {1, 1, 0, -1}},
        {"kelvo_grandnbn", {1, 1, 5, 1.5}},
        {"kelvo_grandnbn", {1, 1, 5, kNaN}},
        {"kelvo_grandnbn", {1, 1, -1, 0.5}},
        {"kelvo_grandbin", {1, 1, 5, -0.5}},
        {"kelvo_grandbin", {1, 1, 5, kNaN}},
        {"kelvo_grandbin", {1, 1, -1, 0.5}},
        {"kelvo_grandnch", {1, 1, 0.5, 1}},
        {"kelvo_grandnch", {1, 1, 1, -1}},
        {"kelvo_grandnf", {1, 1, 0.5, 1, 1}},
        {"kelvo_grandnf", {1, 1, 3, 0, 1}},
        {"kelvo_grandnf", {1, 1, 3, 1, -1}},
        {"kelvo_grandchi", {1, 1, 0}},
        {"kelvo_grandchi", {1, 1, 1, 1}},
        {"kelvo_grandnor", {70000, 70000, 0, 1}},  // beyond the host's limit
        {"kelvo_grandnor", {0, 5, 0, 1}},          // nothing to draw
        {"kelvo_grandbin", {5, 0, 10, 0.5}},
        {"kelvo_grandnbn", {1, 3, 0, 0.5}},  // no successes needed: no draw
    };
    for (const auto &[name, args] : calls) {
        // The result is dropped because the list mixes refusals with calls that merely have
        // nothing to draw; only the state matters. The snapshot is never renewed, so one call that
        // draws makes the later rows fail too, and the first failure is the one to look at.
        call(name, args);
        EXPECT_EQ(mt_state(), before) << name << " with " << args.size() << " inputs, third " << args[2];
    }
}

// Ordered comparisons with NaN are false, so a test of the form "refuse when below the limit" lets
// NaN through. These calls must succeed and carry the NaN into all four elements, unlike the NaN
// probabilities of kelvo_grandnbn and kelvo_grandbin, which are in the refused list above.
TEST_F(DeviateGateways, NaNParametersThatPassTheTestsGiveNaN) {
    for (const auto &[name, args] :
         std::vector<std::pair<std::string, std::vector<double>>>{{"kelvo_grandchi", {2, 2, kNaN}},
                                                                  {"kelvo_grandbet", {2, 2, kNaN, 1}},
                                                                  {"kelvo_grandgam", {2, 2, kNaN, 1}},
                                                                  {"kelvo_grandnor", {2, 2, 0, kNaN}},
                                                                  {"kelvo_grandnch", {2, 2, kNaN, 1}},
                                                                  {"kelvo_grandnf", {2, 2, 3, kNaN, 1}},
                                                                  {"kelvo_grandf", {2, 2, kNaN, 1}}}) {
        auto result = call(name, args);
        ASSERT_TRUE(result.ok) << name << ": " << result.error;
        // NaN is unequal to itself, so an equality check could not be used here.
        for (double v : result.outputs[0]->real) EXPECT_TRUE(std::isnan(v)) << name;
    }
}

TEST_F(DeviateGateways, OnlyGammaAndBinomialResetTheInterfaceCount) {
    const std::vector<std::pair<std::string, std::vector<double>>> calls = {
        {"kelvo_grandbet", {1, 1, 2, 3}}, {"kelvo_grandf", {1, 1, 2, 3}},     {"kelvo_grandgam", {1, 1, 2, 3}},
        {"kelvo_grandnor", {1, 1, 2, 3}}, {"kelvo_grandnbn", {1, 1, 2, 0.5}}, {"kelvo_grandbin", {1, 1, 2, 0.5}},
        {"kelvo_grandnch", {1, 1, 2, 3}}, {"kelvo_grandnf", {1, 1, 2, 3, 1}}, {"kelvo_grandchi", {1, 1, 2}},
    };
    for (const auto &[name, args] : calls) {
        ASSERT_TRUE(call(name, args).ok) << name;
        bool resets = name == "kelvo_grandgam" || name == "kelvo_grandbin";
        // The host sets the count to the number of inputs before the call.
        EXPECT_EQ(intertessel_[0], resets ? 0 : static_cast<int>(args.size())) << name;
    }
}

}  // namespace
