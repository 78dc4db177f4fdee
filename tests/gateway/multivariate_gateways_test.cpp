// kelvo_grandmul, kelvo_grandmn and kelvo_grandmarkov through the host call. Messages are
// covered by the interpreter sessions in tests/scripts.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "kelvo/kelvo.h"
#include "tessel/host_runtime.h"

namespace {

using tessel::Value;

// Replays random vectors against the library's own routines or a hand-written loop, so that the
// comparisons can be exact. SetUp seeds the process-wide mt generator with 777, run() makes the
// gateway call, and a second seeding with 777 rewinds the generator for the replay. The gateway
// call must therefore come before the reseed, with no other draw in between. Matrices are
// column-major: element (i, j) sits at i + rows * j.
Value matrix(int rows, int cols, std::vector<double> column_major) {
    Value v;
    v.rows = rows;
    v.cols = cols;
    v.real = std::move(column_major);
    return v;
}

std::array<double, 625> mt_state() {
    std::array<double, 625> s{};
    get_state_mt(s.data());
    return s;
}

class VectorGateways : public testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        ASSERT_TRUE(tessel::load_toolbox(KELVO_LOADER, error)) << error;
    }
    void SetUp() override { ASSERT_EQ(set_state_mt_simple(777), 1); }

    static Value run(const char *name, std::vector<Value> args) {
        auto result = tessel::call_toolbox_function(*tessel::find_toolbox_function(name), args, 1);
        // EXPECT, because gtest's fatal assertions need a function that returns void. The next
        // line must therefore cope with a failed call itself.
        EXPECT_TRUE(result.ok) << name << ": " << result.error;
        return result.ok && result.outputs[0] ? *result.outputs[0] : Value{};
    }
};

TEST_F(VectorGateways, GrandmulColumnsAreCountsOfEachDraw) {
    Value x = run("kelvo_grandmul", {Value::scalar(5), Value::scalar(10), matrix(2, 1, {0.2, 0.3})});
    ASSERT_EQ(x.rows, 3);
    ASSERT_EQ(x.cols, 5);
    ASSERT_EQ(set_state_mt_simple(777), 1);
    int N = 10, ncat = 3;
    // P holds the first ncat - 1 probabilities; the last category gets the rest, 1 - 0.2 - 0.3 =
    // 0.5, so a two-element P gives three rows.
    double P[2] = {0.2, 0.3};
    for (int j = 0; j < 5; ++j) {
        int ix[3];
        genmul_(&N, P, &ncat, ix);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(x.real[static_cast<size_t>(i + 3 * j)], ix[i]);
        EXPECT_EQ(x.real[3 * j] + x.real[3 * j + 1] + x.real[3 * j + 2], 10);
    }
}

TEST_F(VectorGateways, GrandmnColumnsAreDraws) {
    Value x = run("kelvo_grandmn", {Value::scalar(4), matrix(2, 1, {1, 2}), matrix(2, 2, {1, 0.5, 0.5, 2})});
    ASSERT_EQ(x.rows, 2);
    ASSERT_EQ(x.cols, 4);
    ASSERT_EQ(set_state_mt_simple(777), 1);
    // parm needs p * (p + 3) / 2 + 1 entries, which is 6 for p = 2. setgmn_ fills it once and each
    // genmn_ call then reads it to produce one vector.
    double mean[2] = {1, 2}, cov[4] = {1, 0.5, 0.5, 2}, parm[6], work[2], draw[2];
    int p = 2, ierr = 0;
    setgmn_(mean, cov, &p, &p, parm, &ierr);
    for (int j = 0; j < 4; ++j) {
        genmn_(parm, draw, work);
        EXPECT_EQ(x.real[2 * j], draw[0]);
        EXPECT_EQ(x.real[2 * j + 1], draw[1]);
    }
}

TEST_F(VectorGateways, GrandmnRefusingCovDrawsNothing) {
    // The matrix {1, 2, 2, 1} is symmetric, but its determinant is 1 - 4 = -3, so it is not
    // positive definite.
    auto before = mt_state();
    testing::internal::CaptureStdout();
    auto result =
        tessel::call_toolbox_function(*tessel::find_toolbox_function("kelvo_grandmn"),
                                      {Value::scalar(3), matrix(2, 1, {0, 0}), matrix(2, 2, {1, 2, 2, 1})}, 1);
    // The library's reason is the error, not a console line.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "kelvo_grandmn: COV not positive definite\n");
    EXPECT_EQ(mt_state(), before);
}

TEST_F(VectorGateways, MarkovIdentityChainStaysPut) {
    Value x = run("kelvo_grandmarkov", {Value::scalar(4), matrix(2, 2, {1, 0, 0, 1}), matrix(2, 1, {1, 2})});
    ASSERT_EQ(x.rows, 2);
    ASSERT_EQ(x.cols, 4);
    EXPECT_EQ(x.real, (std::vector<double>{1, 2, 1, 2, 1, 2, 1, 2}));
}

TEST_F(VectorGateways, MarkovStepsFollowTheCumulativeTableChainByChain) {
    // Two chains of three steps, P a 3-state matrix; replay the uniforms by hand.
    const std::vector<double> P = {0.5, 0.0, 0.3, 0.5, 0.2, 0.3, 0.0, 0.8, 0.4};  // column-major
    Value x = run("kelvo_grandmarkov", {Value::scalar(3), matrix(3, 3, P), matrix(1, 2, {3, 1})});
    ASSERT_EQ(set_state_mt_simple(777), 1);
    const int starts[2] = {3, 1};
    // Chain 0 uses up its three uniforms before chain 1 takes any; swapping the loops would pair
    // the uniforms with other steps. The starting state is not output: column 0 is the state after
    // the first move.
    for (int k = 0; k < 2; ++k) {
        int state = starts[k];
        for (int j = 0; j < 3; ++j) {
            double u = ranf_(), cumulative = 0;
            int next = 3;
            for (int q = 1; q <= 3; ++q) {
                // Reads row state, column q of P. From state 3 with u = 0.45 the sums are 0.3 and
                // 0.6, so the next state is 2. The strict comparison below keeps zero-probability
                // states out: in row 2, u = 0 fails 0 < 0 and state 1 is skipped.
                cumulative += P[static_cast<size_t>(state - 1 + 3 * (q - 1))];
                if (u < cumulative) {
                    next = q;
                    break;
                }
            }
            state = next;
            EXPECT_EQ(x.real[static_cast<size_t>(k + 2 * j)], state) << "chain " << k << " step " << j;
        }
    }
}

TEST_F(VectorGateways, MarkovSingleRowAndTransitionFrequencies) {
    // A single row: every step is a draw from it, whatever the state; state 2 has probability 0.
    const int steps = 100000;
    Value x = run("kelvo_grandmarkov", {Value::scalar(steps), matrix(1, 3, {0.25, 0, 0.75}), Value::scalar(3)});
    ASSERT_EQ(x.cols, steps);
    std::array<int, 4> count{};
    for (double s : x.real) ++count[static_cast<size_t>(s)];
    EXPECT_EQ(count[2], 0);
    // The standard error is sqrt(0.25 * 0.75 / 100000), about 0.0014, so the tolerance is about
    // seven of them.
    EXPECT_NEAR(count[1] / double(steps), 0.25, 0.01);

    // A two-state chain: the observed transition frequencies estimate P.
    const std::vector<double> P = {0.9, 0.3, 0.1, 0.7};
    Value y = run("kelvo_grandmarkov", {Value::scalar(steps), matrix(2, 2, P), Value::scalar(1)});
    std::array<std::array<double, 2>, 2> moves{};
    // The start state is not in the output, so it is supplied here for the first move to count in
    // row 1.
    double previous = 1;
    for (double s : y.real) {
        moves[static_cast<size_t>(previous - 1)][static_cast<size_t>(s - 1)] += 1;
        previous = s;
    }
    for (int r = 0; r < 2; ++r) {
        double total = moves[r][0] + moves[r][1];
        // P[r] is the first column of P: 0.9 for staying in state 1, 0.3 for going from 2 to 1.
        EXPECT_NEAR(moves[r][0] / total, P[static_cast<size_t>(r)], 0.01) << r;
    }
}

}  // namespace
