// A process that never seeds mt: the first draws come from the default seed 5489. Kept in its
// own program so that no other test can have touched the generator first.
#include <gtest/gtest.h>

#include <array>

#include "kelvo/kelvo.h"

TEST(MersenneTwisterDefault, UnseededGeneratorStartsFromSeed5489) {
    EXPECT_EQ(randmt(), 3499211612u);
    EXPECT_EQ(randmt(), 581869302u);
    EXPECT_EQ(randmt(), 3890346734u);
    std::array<double, 625> s{};
    get_state_mt(s.data());
    EXPECT_EQ(s[0], 3);
}
