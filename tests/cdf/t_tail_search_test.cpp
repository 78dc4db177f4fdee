// t T by search at tails far below 1: the walk out from the start value steps on a lower
// bound of the tail where it certainly exceeds the target; a step taken wrongly would end the
// search on a bracket without the answer. Each answer, put back into the distribution,
// gives the tail asked for, on both sides.
#include <gtest/gtest.h>

#include <cmath>

#include "kelvo/kelvo.h"

namespace {

struct Case {
    double tail, df;
};

TEST(TTailSearch, AnswersGiveBackTheirTail) {
    const Case cases[] = {{1e-300, 3.0}, {1e-300, 5.3},  {1e-300, 30.0}, {1e-300, 1e3}, {1e-200, 5.3},
                          {1e-100, 2.5}, {1e-100, 1e6},  {1e-20, 0.3},   {1e-20, 1.0},  {1e-8, 5.3},
                          {1e-305, 7.0}, {1e-250, 40.0}, {1e-150, 12.0}};
    for (const Case &c : cases) {
        for (bool lower : {true, false}) {
            SCOPED_TRACE(testing::Message() << "tail " << c.tail << " df " << c.df << (lower ? " lower" : " upper"));
            int two = 2, one = 1, status = -9;
            double p = lower ? c.tail : 1.0 - c.tail, q = lower ? 1.0 - c.tail : c.tail, t = 0, df = c.df, bound = 0;
            cdft_(&two, &p, &q, &t, &df, &status, &bound);
            ASSERT_EQ(status, 0);
            EXPECT_EQ(t < 0, lower);
            double cum = 0, ccum = 0;
            cdft_(&one, &cum, &ccum, &t, &df, &status, &bound);
            ASSERT_EQ(status, 0);
            EXPECT_NEAR((lower ? cum : ccum) / c.tail, 1.0, 1e-11);
        }
    }
}

// Where the answer lies beyond the search range the search says so, at the range end.
TEST(TTailSearch, AnswerBeyondTheRange) {
    for (bool lower : {true, false}) {
        int two = 2, status = 0;
        double p = lower ? 1e-300 : 1.0, q = lower ? 1.0 : 1e-300, t = 0, df = 0.5, bound = 0;
        cdft_(&two, &p, &q, &t, &df, &status, &bound);
        EXPECT_EQ(status, lower ? 1 : 2);
        EXPECT_EQ(bound, lower ? -1e150 : 1e150);
    }
}

}  // namespace
