// What each generator does before anyone has seeded it. Kept in its own program, each test on
// a generator no other test here touches, so that every one starts from the state at load.
#include <gtest/gtest.h>

#include <array>

#include "kelvo/kelvo.h"

namespace {

TEST(FirstUse, KissStartsFromItsWordsAtLoad) {
    EXPECT_EQ(kiss(), 769445856u);
    std::array<double, 4> s{};
    get_state_kiss(s.data());
    EXPECT_EQ(s, (std::array<double, 4>{812916871, 275137954, 869398011, 3404176455}));
    EXPECT_EQ(kiss(), 742012328u);
    EXPECT_EQ(kiss(), 2121196314u);
}

TEST(FirstUse, FsultraSeedsItselfWithTheDefaultSeedsOnItsFirstDraw) {
    EXPECT_EQ(fsultra(), 3402474170u);
    EXPECT_EQ(fsultra(), 2841339231u);
    EXPECT_EQ(fsultra(), 967044873u);
    std::array<double, 40> s{};
    get_state_fsultra(s.data());
    EXPECT_EQ(s[0], 3);
    EXPECT_EQ(s[3], 1791802681);
}

TEST(FirstUse, Clcg2StartsFromItsSeedsAtLoad) {
    std::array<double, 2> s{};
    get_state_clcg2(s.data());
    EXPECT_EQ(s, (std::array<double, 2>{1234567890, 123456789}));
    EXPECT_EQ(clcg2(), 695163044u);
    EXPECT_EQ(clcg2(), 696626468u);
    EXPECT_EQ(clcg2(), 1059541850u);
}

TEST(FirstUse, UrandStartsFromZero) {
    double s = -1;
    get_state_urand(&s);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(urandc(), 453816693u);
    EXPECT_EQ(urandc(), 1623591814u);
    EXPECT_EQ(urandc(), 474883u);
}

// A refused first seeding leaves clcg4 uninitialised: the next use still starts every virtual
// generator from the default seeds.
TEST(FirstUse, Clcg4StartsFromTheDefaultSeedsEvenAfterARefusedSeeding) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(set_initial_seed_clcg4(0, 1, 1, 1), 0);
    testing::internal::GetCapturedStdout();
    std::array<double, 4> s{};
    get_state_clcg4(0, s.data());
    EXPECT_EQ(s, (std::array<double, 4>{11111111, 22222222, 33333333, 44444444}));
    get_state_clcg4(1, s.data());
    EXPECT_EQ(s, (std::array<double, 4>{2121435502, 1887977043, 897632862, 446466865}));
    EXPECT_EQ(clcg4(0), 1945356441u);
    EXPECT_EQ(clcg4(0), 1015311382u);
    EXPECT_EQ(clcg4(0), 791256990u);
    EXPECT_EQ(clcg4(1), 1869844010u);
}

}  // namespace
