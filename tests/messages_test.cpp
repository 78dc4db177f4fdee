// The library's messages through the handler a program sets, and on standard output without
// one. This program links libkelvo_c alone: the library needs no host library to print.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kelvo/kelvo.h"

namespace {

struct Captured {
    std::vector<std::string> messages;
};

void capture(const char *message, void *context) { static_cast<Captured *>(context)->messages.push_back(message); }

// Sets the capturing handler for one test and puts back the one before.
class MessageHandler : public testing::Test {
protected:
    void SetUp() override { previous = kelvo_set_message_handler(capture, &captured); }
    void TearDown() override { EXPECT_EQ(kelvo_set_message_handler(previous, nullptr), capture); }
    Captured captured;
    kelvo_message_handler previous = nullptr;
};

void search_started_outside_its_range() {
    double small = 0, big = 1, abs_step = 0.5, rel_step = 0.5, factor = 5, abs_tol = 1e-10, rel_tol = 1e-10;
    dstinv_(&small, &big, &abs_step, &rel_step, &factor, &abs_tol, &rel_tol);
    int status = 0, below = 0, above = 0;
    double x = 5, fval = 0;
    dinvr_(&status, &x, &fval, &below, &above);
    EXPECT_EQ(status, -100);
}

TEST_F(MessageHandler, EveryKindOfMessageReachesTheHandlerWhole) {
    EXPECT_EQ(set_state_mt_simple(-1), 0);
    EXPECT_EQ(set_state_kiss(-1, 0, 0, 0), 0);
    search_started_outside_its_range();
    std::vector<double> mean = {0, 0}, cov = {1, 1, 1, 1}, parm(6);
    int p = 2, ierr = 0;
    setgmn_(mean.data(), cov.data(), &p, &p, parm.data(), &ierr);
    int wrong = 5;
    EXPECT_EQ(ipmpar_(&wrong), 0);
    // Degrees of freedom this small make the denominator's chi-square underflow to 0.
    ASSERT_EQ(set_state_mt_simple(7), 1);
    double dfn = 5, dfd = 1e-30;
    EXPECT_EQ(genf_(&dfn, &dfd), 1.0e37f);

    const std::vector<std::string> expected = {
        "Bad seed for mt, must be an int in [0, 2^32-1]\n",
        "Bad seeds for kiss, must be integers in [0,2^32-1]\n",
        " SMALL, X, BIG not monotone in INVR\n",
        "Rand: COV not positive definite\n",
        "ipmpar called with wrong argument\n",
        "F: generated numbers would cause overflow\n",
        " GENF returning 1.0E37\n",
    };
    EXPECT_EQ(captured.messages, expected);
}

TEST_F(MessageHandler, AFormattedMessageArrivesFormatted) {
    std::vector<double> state(40, 0.0);
    state[0] = 99;  // the position, beyond the table
    state[1] = 0;
    set_state_fsultra(state.data());
    ASSERT_EQ(captured.messages.size(), 1u);
    EXPECT_EQ(captured.messages[0], "\nThe first component of the fsultra state, must be an int in [0, 37]\n");
}

TEST(MessagesWithoutHandler, GoToStandardOutput) {
    kelvo_message_handler before = kelvo_set_message_handler(nullptr, nullptr);
    testing::internal::CaptureStdout();
    EXPECT_EQ(set_state_mt_simple(-1), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Bad seed for mt, must be an int in [0, 2^32-1]\n");
    kelvo_set_message_handler(before, nullptr);
}

}  // namespace
