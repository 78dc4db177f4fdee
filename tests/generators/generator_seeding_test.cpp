// Seeding and state vectors of kiss, fsultra, clcg2, urand and clcg4: the documented values,
// every refusal with its exact message and what it leaves behind, the clcg4 virtual
// generators, and phrases turned into seeds.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "../data/generator_streams.h"
#include "kelvo/kelvo.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

constexpr std::array<int64_t, 4> kClcg4Multiplier = {45991, 207707, 138556, 49689};
constexpr std::array<int64_t, 4> kClcg4Modulus = {2147483647, 2147483543, 2147483423, 2147483323};

template <size_t n>
std::array<double, n> read(void (*get)(double *)) {
    std::array<double, n> s{};
    get(s.data());
    return s;
}
std::array<double, 4> kiss_state() { return read<4>(get_state_kiss); }
std::array<double, 40> fsultra_state() { return read<40>(get_state_fsultra); }
std::array<double, 2> clcg2_state() { return read<2>(get_state_clcg2); }
std::array<double, 1> urand_state() { return read<1>(get_state_urand); }
std::array<double, 4> clcg4_state(int g) {
    std::array<double, 4> s{};
    get_state_clcg4(g, s.data());
    return s;
}

// Runs f with standard output captured and returns what it printed.
template <typename F>
std::string printed(F f) {
    testing::internal::CaptureStdout();
    f();
    return testing::internal::GetCapturedStdout();
}

int64_t mult_mod(int64_t a, int64_t b, int64_t m) { return a * b % m; }

// ---- Documented values ---------------------------------------------------------------------

TEST(Fsultra, DefaultSeedsGiveTheDocumentedTableAndDraws) {
    ASSERT_EQ(set_state_fsultra_simple(1234567, 7654321), 1);
    auto s = fsultra_state();
    EXPECT_EQ(s[0], 0);  // position
    EXPECT_EQ(s[1], 0);  // borrow
    EXPECT_EQ(s[2], 473567887);
    EXPECT_EQ(s[3], 1791802681);  // table word 0
    EXPECT_EQ(s[39], 96193434);   // table word 36
    EXPECT_EQ(fsultra(), 3402474170u);
    EXPECT_EQ(fsultra(), 2841339231u);
    EXPECT_EQ(fsultra(), 967044873u);
}

TEST(Fsultra, TableWordsOfEveryMagnitudeComeBackUnchanged) {
    ASSERT_EQ(set_state_fsultra_simple(5, 6), 1);
    auto s = fsultra_state();
    s[3] = 4294967295.0;
    s[4] = 2147483648.0;
    s[5] = 0;
    ASSERT_EQ(set_state_fsultra(s.data()), 1);
    EXPECT_EQ(fsultra_state(), s);
}

TEST(Fsultra, TableWordsAreTakenModulo2To32AfterTruncation) {
    ASSERT_EQ(set_state_fsultra_simple(5, 6), 1);
    auto s = fsultra_state();
    s[3] = -5;                       // 2^32 - 5
    s[4] = 4294967296.0 * 3 + 17.9;  // 17
    s[5] = 0x1p63 - 1024;            // the largest double below 2^63
    s[6] = -0x1p63 + 1024;
    ASSERT_EQ(set_state_fsultra(s.data()), 1);
    auto back = fsultra_state();
    EXPECT_EQ(back[3], 4294967291.0);
    EXPECT_EQ(back[4], 17.0);
    EXPECT_EQ(back[5], 4294966272.0);  // 2^32 - 1024
    EXPECT_EQ(back[6], 1024.0);
}

TEST(Clcg2, TheDifferenceWrapsIntoZeroTo2147483561) {
    // Seeds whose next components are given: x = target / 40014 mod m1, and likewise.
    auto inverse = [](int64_t a, int64_t m) {
        int64_t r = 1, b = a, e = m - 2;
        for (; e > 0; e >>= 1, b = b * b % m)
            if (e & 1) r = r * b % m;
        return r;
    };
    const int64_t m1 = 2147483563, m2 = 2147483399;
    auto seeds_for = [&](int64_t x1, int64_t x2) {
        ASSERT_EQ(set_state_clcg2(mult_mod(x1, inverse(40014, m1), m1), mult_mod(x2, inverse(40692, m2), m2)), 1);
    };
    seeds_for(777, 777);
    EXPECT_EQ(clcg2(), 0u);
    seeds_for(5, 6);  // a difference of -1: the largest draw
    EXPECT_EQ(clcg2(), 2147483561u);
    seeds_for(2147483562, 1);  // the largest difference
    EXPECT_EQ(clcg2(), 2147483561u);
    set_current_generator(3);
    seeds_for(5, 6);
    EXPECT_LT(ranf_(), 1.0);
    set_current_generator(0);
}

TEST(Urand, TheLargestDrawScalesToJustBelowOne) {
    // The state before 2147483647: (2147483647 - 453816693) / 843314861 modulo 2^31, the
    // inverse of the odd multiplier by Newton's iteration modulo 2^32.
    uint32_t inverse = 843314861u;
    for (int i = 0; i < 5; ++i) inverse *= 2u - 843314861u * inverse;
    uint32_t before = ((2147483647u - 453816693u) * inverse) & 0x7fffffffu;
    ASSERT_EQ(set_state_urand(before), 1);
    set_current_generator(4);
    EXPECT_EQ(ranf_(), 1.0 - 0x1p-31);
    set_current_generator(0);
    EXPECT_EQ(set_state_urand(0), 1);
    EXPECT_EQ(set_state_urand(2147483647), 1);
}

TEST(UniformDrawsOverEveryGenerator, TheWidestIntegerRangeTerminates) {
    double low = 1, high = 2147483561;
    for (int g = 0; g < 6; ++g) {
        set_current_generator(g);
        for (int i = 0; i < 1000; ++i) {
            double x = ignuin_(&low, &high);
            ASSERT_TRUE(x >= low && x <= high && x == std::floor(x)) << "generator " << g;
        }
    }
    set_current_generator(0);
}

// ---- Refusals ------------------------------------------------------------------------------

const std::vector<double> kNotAWord = {-1, 4294967296.0, 1.5, kNaN, kInf, -kInf};

TEST(Kiss, BadSeedsAreRefusedBeforeAnythingIsStored) {
    ASSERT_EQ(set_state_kiss(1, 2, 3, 4), 1);
    kiss();
    const auto before = kiss_state();
    for (int position = 0; position < 4; ++position) {
        for (double bad : kNotAWord) {
            std::array<double, 4> s = {10, 20, 30, 40};
            s[position] = bad;
            int result = 1;
            EXPECT_EQ(printed([&] { result = set_state_kiss(s[0], s[1], s[2], s[3]); }),
                      "Bad seeds for kiss, must be integers in [0,2^32-1]\n");
            EXPECT_EQ(result, 0);
            EXPECT_EQ(kiss_state(), before) << "position " << position << " value " << bad;
        }
    }
    EXPECT_EQ(set_state_kiss(0, 4294967295.0, 0, 4294967295.0), 1);
}

TEST(Fsultra, BadSeedsAreRefusedAndChangeNothing) {
    ASSERT_EQ(set_state_fsultra_simple(8, 9), 1);
    fsultra();
    const auto before = fsultra_state();
    for (int position = 0; position < 2; ++position) {
        for (double bad : kNotAWord) {
            double s[2] = {11, 12};
            s[position] = bad;
            int result = 1;
            EXPECT_EQ(printed([&] { result = set_state_fsultra_simple(s[0], s[1]); }),
                      "\nBad seed for fsultra, must be integers in [0, 2^32-1]\n");
            EXPECT_EQ(result, 0);
            EXPECT_EQ(fsultra_state(), before);
        }
    }
    EXPECT_EQ(set_state_fsultra_simple(4294967295.0, 0), 1);
}

// Each of the first three components is stored as soon as it passes its check: a vector
// refused at component k has already replaced the ones before k, and nothing else.
TEST(Fsultra, StateVectorChecksRefuseTheWholeVectorBeforeStoringAny) {
    struct Case {
        int component;
        double value;
        const char *message;
    };
    const Case cases[] = {
        {0, -1, "\nThe first component of the fsultra state, must be an int in [0, 37]\n"},
        {0, 38, "\nThe first component of the fsultra state, must be an int in [0, 37]\n"},
        {0, 0.5, "\nThe first component of the fsultra state, must be an int in [0, 37]\n"},
        {0, kNaN, "\nThe first component of the fsultra state, must be an int in [0, 37]\n"},
        {1, 0.5, "\nThe second component of the fsultra state, must be 0 or 1\n"},
        {1, 2, "\nThe second component of the fsultra state, must be 0 or 1\n"},
        {1, -1, "\nThe second component of the fsultra state, must be 0 or 1\n"},
        {1, kNaN, "\nThe second component of the fsultra state, must be 0 or 1\n"},
        {2, 0, "\nThe third component of the fsultra state, must be an int in [1, 2^32-1]\n"},
        {2, 4294967296.0, "\nThe third component of the fsultra state, must be an int in [1, 2^32-1]\n"},
        {2, 1.5, "\nThe third component of the fsultra state, must be an int in [1, 2^32-1]\n"},
        {2, kNaN, "\nThe third component of the fsultra state, must be an int in [1, 2^32-1]\n"},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(set_state_fsultra_simple(3, 4), 1);
        for (int i = 0; i < 5; ++i) fsultra();
        const auto before = fsultra_state();  // position 5, borrow and word as seeded
        std::array<double, 40> s = before;
        s[0] = 30;
        s[1] = 1 - before[1];
        s[2] = 123456789;
        for (int k = 3; k < 40; ++k) s[k] = 1000 + k;
        s[c.component] = c.value;
        int result = 1;
        EXPECT_EQ(printed([&] { result = set_state_fsultra(s.data()); }), c.message);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(fsultra_state(), before) << "component " << c.component << " value " << c.value;
    }
}

TEST(Fsultra, TableWordsWithoutAValueModulo2To32AreRefusedBeforeAnythingIsStored) {
    for (double bad : {kNaN, kInf, -kInf, 0x1p63, -0x1p63, 1e300}) {
        for (int k : {3, 39}) {
            ASSERT_EQ(set_state_fsultra_simple(3, 4), 1);
            const auto before = fsultra_state();
            std::array<double, 40> s = before;
            s[0] = 37;
            s[1] = 1;
            s[2] = 99;
            s[k] = bad;
            int result = 1;
            EXPECT_EQ(printed([&] { result = set_state_fsultra(s.data()); }),
                      "\nThe components 4 to 40 of the fsultra state, must be finite with magnitude below 2^63\n");
            EXPECT_EQ(result, 0);
            EXPECT_EQ(fsultra_state(), before) << bad;
        }
    }
}

TEST(Clcg2, BadSeedsAreRefusedAndChangeNothing) {
    ASSERT_EQ(set_state_clcg2(1000, 2000), 1);
    clcg2();
    const auto before = clcg2_state();
    const std::string message = "\nBad seeds for clcg2, must be integers with  s1 in [1, 2147483562]\n" +
                                std::string(40, ' ') + "and  s2 in [1, 2147483398]\n";
    const std::array<double, 2> cases[] = {{0, 1},   {1, 0},    {2147483563.0, 1}, {1, 2147483399.0}, {1.5, 1},
                                           {1, 2.5}, {kNaN, 1}, {1, kNaN},         {kInf, 1},         {1, -kInf},
                                           {-1, 1}};
    for (const auto &s : cases) {
        int result = 1;
        EXPECT_EQ(printed([&] { result = set_state_clcg2(s[0], s[1]); }), message);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(clcg2_state(), before) << s[0] << " " << s[1];
    }
    EXPECT_EQ(set_state_clcg2(2147483562.0, 2147483398.0), 1);
    EXPECT_EQ(set_state_clcg2(1, 1), 1);
}

TEST(Urand, BadSeedsAreRefusedAndChangeNothing) {
    ASSERT_EQ(set_state_urand(77), 1);
    urandc();
    const auto before = urand_state();
    for (double bad : {2147483648.0, -1.0, 1.5, kNaN, kInf}) {
        int result = 1;
        EXPECT_EQ(printed([&] { result = set_state_urand(bad); }),
                  "\nBad seed for urand, must be an int in [0,  2147483647]\n");
        EXPECT_EQ(result, 0);
        EXPECT_EQ(urand_state(), before) << bad;
    }
}

// ---- clcg4 ---------------------------------------------------------------------------------

const std::string kClcg4BadSeeds = "\n bad seeds for clcg4, must be integers with  s1 in [1, 2147483646]\n" +
                                   std::string(45, ' ') + "s2 in [1, 2147483542]\n" + std::string(45, ' ') +
                                   "s3 in [1, 2147483422]\n" + std::string(45, ' ') + "s4 in [1, 2147483322]";

std::string synchronisation_warning(int g) {
    return "\n=> be aware that you have may lost synchronization\n    between the virtual gen " + std::to_string(g) +
           " and the others !\n    use grand(\"setall\", s1, s2, s3, s4) if you want recover it.";
}

class Clcg4 : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(set_initial_seed_clcg4(11111111, 22222222, 33333333, 44444444), 1); }

    // Makes s generator g's seeds, without the warning on the console.
    static int set_seed_quietly(int g, const std::array<double, 4> &s) {
        int result = 0;
        printed([&] { result = set_seed_clcg4(g, s[0], s[1], s[2], s[3]); });
        return result;
    }
    static std::vector<std::array<double, 4>> all_states() {
        std::vector<std::array<double, 4>> s;
        for (int g = 0; g <= 100; ++g) s.push_back(clcg4_state(g));
        return s;
    }
    // Every way of putting one bad value into four otherwise good seeds.
    static std::vector<std::array<double, 4>> bad_seed_sets() {
        std::vector<std::array<double, 4>> sets;
        for (int j = 0; j < 4; ++j) {
            for (double bad : {double(kClcg4Modulus[j]), 0.0, -1.0, 1.5, kNaN, kInf}) {
                std::array<double, 4> s = {5, 6, 7, 8};
                s[j] = bad;
                sets.push_back(s);
            }
        }
        return sets;
    }
};

TEST_F(Clcg4, SetallPlacesEachGenerator2To72StepsAfterThePreviousOne) {
    ASSERT_EQ(set_initial_seed_clcg4(1, 2, 3, 4), 1);
    auto states = all_states();
    EXPECT_EQ(states[0], (std::array<double, 4>{1, 2, 3, 4}));
    for (int g = 1; g <= 100; ++g)
        for (int j = 0; j < 4; ++j)
            ASSERT_EQ(states[g][j],
                      mult_mod(reference::kClcg4GeneratorJump[j], int64_t(states[g - 1][j]), kClcg4Modulus[j]));
}

TEST_F(Clcg4, SetallRestartsEveryGeneratorAtItsInitialSeed) {
    auto initial = all_states();
    for (int g : {0, 3, 100}) {
        for (int i = 0; i < 10; ++i) clcg4(g);
        init_generator_clcg4(g, 2);
    }
    advance_state_clcg4(50, 5);
    ASSERT_EQ(set_initial_seed_clcg4(11111111, 22222222, 33333333, 44444444), 1);
    EXPECT_EQ(all_states(), initial);
}

TEST_F(Clcg4, BadSeedsAreRefusedAndChangeNothing) {
    for (int i = 0; i < 3; ++i) clcg4(9);
    const auto before = all_states();
    for (const auto &s : bad_seed_sets()) {
        int result = 1;
        EXPECT_EQ(printed([&] { result = set_initial_seed_clcg4(s[0], s[1], s[2], s[3]); }), kClcg4BadSeeds);
        EXPECT_EQ(result, 0);
        // A refused seeding of one generator prints the refusal only, not the warning.
        EXPECT_EQ(printed([&] { result = set_seed_clcg4(9, s[0], s[1], s[2], s[3]); }), kClcg4BadSeeds);
        EXPECT_EQ(result, 0);
        ASSERT_EQ(all_states(), before) << s[0] << " " << s[1] << " " << s[2] << " " << s[3];
    }
    EXPECT_EQ(set_initial_seed_clcg4(2147483646.0, 2147483542.0, 2147483422.0, 2147483322.0), 1);
}

TEST_F(Clcg4, SetSeedMovesOneGeneratorAndWarnsEveryTime) {
    auto before = all_states();
    for (int g : {0, 17, 100}) {
        int result = 0;
        EXPECT_EQ(printed([&] { result = set_seed_clcg4(g, 1, 2, 3, 4); }), synchronisation_warning(g));
        EXPECT_EQ(result, 1);
        before[g] = {1, 2, 3, 4};
        EXPECT_EQ(all_states(), before);
        // The seeds are its initial seed and the start of its segment too.
        clcg4(g);
        init_generator_clcg4(g, 0);
        EXPECT_EQ(clcg4_state(g), before[g]);
        clcg4(g);
        init_generator_clcg4(g, 1);
        EXPECT_EQ(clcg4_state(g), before[g]);
    }
}

TEST_F(Clcg4, NextSegmentStartsTwoTo41StepsOn) {
    init_generator_clcg4(0, 2);
    EXPECT_EQ(clcg4_state(0), (std::array<double, 4>{1821507387, 2028768725, 873826175, 599632329}));
    auto start = clcg4_state(0);
    for (int i = 0; i < 5; ++i) clcg4(0);
    init_generator_clcg4(0, 2);  // from the start of the segment, not from the current state
    for (int j = 0; j < 4; ++j)
        EXPECT_EQ(clcg4_state(0)[j], mult_mod(reference::kClcg4SegmentJump[j], int64_t(start[j]), kClcg4Modulus[j]));
    init_generator_clcg4(0, 0);
    EXPECT_EQ(clcg4_state(0), (std::array<double, 4>{11111111, 22222222, 33333333, 44444444}));
}

TEST_F(Clcg4, SegmentStartRepeatsTheSameDraws) {
    init_generator_clcg4(12, 2);
    std::vector<uint32_t> first;
    for (int i = 0; i < 100; ++i) first.push_back(clcg4(12));
    for (int repeat = 0; repeat < 2; ++repeat) {
        init_generator_clcg4(12, 1);
        for (uint32_t x : first) ASSERT_EQ(clcg4(12), x);
    }
}

TEST_F(Clcg4, AdvancingBy2ToKIsTwoToKDrawsAndBecomesTheInitialSeed) {
    for (int k = 1; k <= 12; ++k) {
        ASSERT_EQ(set_initial_seed_clcg4(11111111, 22222222, 33333333, 44444444), 1);
        for (int i = 0; i < k; ++i) clcg4(3);  // from somewhere after the initial seed
        auto from = clcg4_state(3);
        for (int i = 0; i < (1 << k); ++i) clcg4(3);
        auto drawn = clcg4_state(3);

        ASSERT_EQ(set_seed_quietly(3, from), 1);
        advance_state_clcg4(3, k);
        EXPECT_EQ(clcg4_state(3), drawn) << "k " << k;
        clcg4(3);
        init_generator_clcg4(3, 0);
        EXPECT_EQ(clcg4_state(3), drawn);
        clcg4(3);
        init_generator_clcg4(3, 1);
        EXPECT_EQ(clcg4_state(3), drawn);
    }
}

TEST_F(Clcg4, AdvancingByAtMostOneIsOneDraw) {
    for (int k : {0, -1, -100}) {
        ASSERT_EQ(set_initial_seed_clcg4(11111111, 22222222, 33333333, 44444444), 1);
        clcg4(8);
        auto drawn = clcg4_state(8);
        init_generator_clcg4(8, 0);
        advance_state_clcg4(8, k);
        EXPECT_EQ(clcg4_state(8), drawn) << k;
    }
}

// 2^k + 2^k = 2^(k+1): two advances by 2^k are one by 2^(k+1), for the largest k too, which
// must not take 2^31 squarings.
TEST_F(Clcg4, LargeAdvancesCompose) {
    for (int k : {40, 1000, 2147483646}) {
        ASSERT_EQ(set_initial_seed_clcg4(11111111, 22222222, 33333333, 44444444), 1);
        advance_state_clcg4(6, k);
        advance_state_clcg4(6, k);
        auto twice = clcg4_state(6);
        ASSERT_EQ(set_initial_seed_clcg4(11111111, 22222222, 33333333, 44444444), 1);
        advance_state_clcg4(6, k + 1);
        EXPECT_EQ(clcg4_state(6), twice) << k;
        for (int j = 0; j < 4; ++j) EXPECT_TRUE(twice[j] >= 1 && twice[j] < kClcg4Modulus[j]);
    }
}

TEST_F(Clcg4, VirtualGeneratorsDoNotDisturbEachOther) {
    auto before = all_states();
    for (int i = 0; i < 1000; ++i) clcg4(5);
    init_generator_clcg4(7, 2);
    advance_state_clcg4(8, 3);
    auto after = all_states();
    for (int g = 0; g <= 100; ++g)
        if (g < 5 || g > 8) {
            EXPECT_EQ(after[g], before[g]) << g;
        }
    // Draws through the selection come from the current virtual generator only.
    set_current_generator(2);
    set_current_generator_clcg4(9);
    double u = ranf_();
    set_current_generator(0);
    set_current_generator_clcg4(0);
    auto later = all_states();
    for (int g = 0; g <= 100; ++g)
        if (g != 9) {
            EXPECT_EQ(later[g], after[g]) << g;
        }
    ASSERT_EQ(set_seed_quietly(9, after[9]), 1);
    EXPECT_EQ(u, clcg4(9) * 4.656612875245797e-10);
    EXPECT_EQ(clcg4_state(9), later[9]);
}

// ---- Phrases -------------------------------------------------------------------------------

TEST(PhraseSeeds, MatchTheCharacterTableComputation) {
    for (const auto &c : reference::kPhrases) {
        std::string phrase(c.phrase, static_cast<size_t>(c.bytes));
        phrase += "trailing characters are not read";
        int length = c.length, seed1 = -1, seed2 = -1;
        EXPECT_EQ(phrtsd_(phrase.data(), &length, &seed1, &seed2), 0);
        EXPECT_EQ(seed1, c.seed1) << c.phrase << " length " << c.length;
        EXPECT_EQ(seed2, c.seed2) << c.phrase << " length " << c.length;
        // A by-value length after the four arguments changes nothing.
        int again1 = -1, again2 = -1;
        phrtsd_(phrase.data(), &length, &again1, &again2, c.length);
        EXPECT_EQ(again1, c.seed1);
        EXPECT_EQ(again2, c.seed2);
    }
}

}  // namespace
