// Generator objects against the process's generators: an object seeded, restored or moved
// through clcg4's virtual generators like the process's generator of its kind gives exactly
// its draws, fills and state vectors, refuses what it refuses with the same message, and
// shares nothing with it or with other objects. Also each object fill against the loop of
// single draws, and the refusal of clcg4 virtual generators outside 0 .. 100.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "generators/any_generator.h"
#include "kelvo/kelvo.h"

namespace {

using kelvo::AnyGenerator;
using kelvo::GeneratorKind;

const double kNaN = std::numeric_limits<double>::quiet_NaN();

template <typename F>
std::string printed(F f) {
    testing::internal::CaptureStdout();
    f();
    return testing::internal::GetCapturedStdout();
}

// The process's generator of a kind through its public routines, and seeds for it.
struct Global {
    GeneratorKind kind;
    const char *name;
    int state_length;
    uint32_t largest;
    std::vector<double> seeds;  // accepted
    std::vector<double> bad;    // refused
    double bad_first;           // refused as the first component of a state vector
    int (*seed)(const double *);
    uint32_t (*draw)();
    void (*get_state)(double *);
    int (*set_state)(const double *);
};

const std::vector<Global> &globals() {
    static const std::vector<Global> table = {
        {GeneratorKind::mt,
         "mt",
         625,
         4294967295u,
         {20241224},
         {4294967296.0},
         0,
         [](const double *s) { return set_state_mt_simple(s[0]); },
         randmt,
         get_state_mt,
         [](const double *s) { return set_state_mt(const_cast<double *>(s)); }},
        {GeneratorKind::kiss,
         "kiss",
         4,
         4294967295u,
         {1, 2, 3, 4000000000},
         {1, 2, -3, 4},
         0.5,
         [](const double *s) { return set_state_kiss(s[0], s[1], s[2], s[3]); },
         kiss,
         get_state_kiss,
         [](const double *s) { return set_state_kiss(s[0], s[1], s[2], s[3]); }},
        {GeneratorKind::clcg4,
         "clcg4",
         4,
         2147483646u,
         {123, 456, 789, 1011},
         {1, 2, 2147483423, 4},
         0,
         [](const double *s) { return set_initial_seed_clcg4(s[0], s[1], s[2], s[3]); },
         clcg4_current,
         [](double *s) { get_state_clcg4(get_current_generator_clcg4(), s); },
         [](const double *s) { return set_seed_clcg4(get_current_generator_clcg4(), s[0], s[1], s[2], s[3]); }},
        {GeneratorKind::clcg2,
         "clcg2",
         2,
         2147483561u,
         {987654321, 5},
         {0, 5},
         2147483563.0,
         [](const double *s) { return set_state_clcg2(s[0], s[1]); },
         clcg2,
         get_state_clcg2,
         [](const double *s) { return set_state_clcg2(s[0], s[1]); }},
        {GeneratorKind::urand,
         "urand",
         1,
         2147483647u,
         {77},
         {kNaN},
         -1,
         [](const double *s) { return set_state_urand(s[0]); },
         urandc,
         get_state_urand,
         [](const double *s) { return set_state_urand(s[0]); }},
        {GeneratorKind::fsultra,
         "fsultra",
         40,
         4294967295u,
         {31, 4294967295.0},
         {31, 0.5},
         38,
         [](const double *s) { return set_state_fsultra_simple(s[0], s[1]); },
         fsultra,
         get_state_fsultra,
         [](const double *s) { return set_state_fsultra(const_cast<double *>(s)); }},
    };
    return table;
}

std::vector<double> state_of(const Global &g) {
    std::vector<double> s(static_cast<size_t>(g.state_length));
    g.get_state(s.data());
    return s;
}

std::vector<double> state_of(AnyGenerator &g) {
    std::vector<double> s(static_cast<size_t>(g.state_length()));
    g.get_state(s.data());
    return s;
}

// Counts around every block and unrolling boundary: mt's 624, fsultra's 37, runs of four.
constexpr int64_t kCounts[] = {1249, 1, 3, 4, 5, 36, 37, 38, 623, 624, 625, 5000};
constexpr double kWidth = 2.5, kLow = -0.75;

class EveryKind : public testing::TestWithParam<int> {
protected:
    const Global &global() const { return globals()[static_cast<size_t>(GetParam())]; }
    void SetUp() override {
        set_current_generator(GetParam());
        set_current_generator_clcg4(0);
    }
    void TearDown() override {
        set_current_generator(0);
        set_current_generator_clcg4(0);
    }
};

TEST_P(EveryKind, DescribesItsKind) {
    AnyGenerator g(global().kind);
    EXPECT_EQ(g.kind(), global().kind);
    EXPECT_EQ(g.state_length(), global().state_length);
    EXPECT_EQ(g.seed_count(), static_cast<int>(global().seeds.size()));
    EXPECT_STREQ(g.name(), global().name);
    EXPECT_EQ(g.largest(), global().largest);
}

// Seeded alike: the same draws, uniforms, fills of every length from every position, and
// the same state vectors along the way.
TEST_P(EveryKind, SeededLikeTheProcessGeneratorGivesItsNumbers) {
    const Global &c = global();
    AnyGenerator g(c.kind);
    ASSERT_EQ(c.seed(c.seeds.data()), 1);
    ASSERT_EQ(g.seed(c.seeds.data()), 1);
    ASSERT_EQ(state_of(g), state_of(c));
    for (int i = 0; i < 700; ++i) ASSERT_EQ(g.draw(), c.draw()) << "draw " << i;
    for (int i = 0; i < 100; ++i) ASSERT_EQ(g.uniform(), ranf_());
    for (int64_t count : kCounts) {
        SCOPED_TRACE("count " + std::to_string(count));
        std::vector<double> ours(static_cast<size_t>(count)), theirs(static_cast<size_t>(count));
        g.fill(ours.data(), count, kWidth, kLow);
        fill_ranf(theirs.data(), count, kWidth, kLow);
        ASSERT_EQ(ours, theirs);
        ASSERT_EQ(state_of(g), state_of(c));
        ASSERT_EQ(g.draw(), c.draw());
    }
}

// Restored from the process generator's vector mid-stream: the same numbers from there on.
TEST_P(EveryKind, RestoredLikeTheProcessGeneratorGivesItsNumbers) {
    const Global &c = global();
    ASSERT_EQ(c.seed(c.seeds.data()), 1);
    for (int i = 0; i < 1000; ++i) c.draw();  // mid-block for mt and fsultra
    std::vector<double> saved = state_of(c);
    AnyGenerator g(c.kind);
    printed([&] { ASSERT_EQ(g.set_state(saved.data()), 1); });  // clcg4 warns, as set_seed_clcg4
    EXPECT_EQ(state_of(g), saved);
    std::vector<double> ours(3000), theirs(3000);
    g.fill(ours.data(), 1000, kWidth, kLow);
    fill_ranf(theirs.data(), 1000, kWidth, kLow);
    for (int i = 1000; i < 3000; ++i) {
        ours[i] = g.draw();
        theirs[i] = c.draw();
    }
    EXPECT_EQ(ours, theirs);
}

// A new object is in the state the process's generator has before any use: its first-use
// seeding happens on the object's own first draw, fill or state read.
TEST_P(EveryKind, ANewObjectStartsAsTheProcessGeneratorAtLoad) {
    const Global &c = global();
    AnyGenerator by_draws(c.kind), by_fill(c.kind), by_state(c.kind);
    std::vector<double> loaded = state_of(by_state);
    std::vector<double> drawn(700), filled(700);
    for (double &x : drawn) x = by_draws.uniform() * kWidth + kLow;
    by_fill.fill(filled.data(), 700, kWidth, kLow);
    EXPECT_EQ(filled, drawn);
    EXPECT_EQ(state_of(by_fill), state_of(by_draws));
    // The loaded state, restored into the process's generator, gives the same draws.
    printed([&] { ASSERT_EQ(c.set_state(loaded.data()), 1); });
    for (int i = 0; i < 700; ++i) ASSERT_EQ(ranf_() * kWidth + kLow, drawn[i]) << "draw " << i;
}

// From the seeding position (mt at its block end), then from a new position for each count.
TEST_P(EveryKind, EachFillEqualsTheLoopOfSingleDraws) {
    const Global &c = global();
    AnyGenerator g(c.kind);
    ASSERT_EQ(g.seed(c.seeds.data()), 1);
    bool seeded = true;
    for (int64_t count : kCounts) {
        SCOPED_TRACE("count " + std::to_string(count));
        if (!seeded) g.draw();
        seeded = false;
        std::vector<double> start = state_of(g);
        std::vector<double> expected(static_cast<size_t>(count));
        for (double &x : expected) x = g.uniform() * kWidth + kLow;
        std::vector<double> end = state_of(g);
        printed([&] { ASSERT_EQ(g.set_state(start.data()), 1); });
        std::vector<double> filled(static_cast<size_t>(count) + 1, -99.0);
        g.fill(filled.data(), count, kWidth, kLow);
        EXPECT_EQ(filled.back(), -99.0);
        filled.pop_back();
        ASSERT_EQ(filled, expected);
        ASSERT_EQ(state_of(g), end);
    }
    std::vector<double> before = state_of(g);
    g.fill(nullptr, -3, kWidth, kLow);
    EXPECT_EQ(state_of(g), before);
}

// Refusals: the same result and message, and the object's state as it was.
TEST_P(EveryKind, RefusesWhatTheProcessGeneratorRefuses) {
    const Global &c = global();
    AnyGenerator g(c.kind);
    ASSERT_EQ(g.seed(c.seeds.data()), 1);
    std::vector<double> before = state_of(g);
    int theirs = 1, ours = 1;
    std::string their_message = printed([&] { theirs = c.seed(c.bad.data()); });
    std::string our_message = printed([&] { ours = g.seed(c.bad.data()); });
    EXPECT_EQ(ours, 0);
    EXPECT_EQ(theirs, 0);
    EXPECT_FALSE(our_message.empty());
    EXPECT_EQ(our_message, their_message);
    EXPECT_EQ(state_of(g), before);

    std::vector<double> bad_vector = before;
    bad_vector[0] = c.bad_first;
    their_message = printed([&] { theirs = c.set_state(bad_vector.data()); });
    our_message = printed([&] { ours = g.set_state(bad_vector.data()); });
    EXPECT_EQ(ours, 0);
    EXPECT_EQ(theirs, 0);
    EXPECT_EQ(our_message, their_message);
    EXPECT_EQ(state_of(g), before);
}

// Drawing from an object while the process's generator of the same kind draws too: each
// gives the sequence it gives alone.
TEST_P(EveryKind, AnObjectAndTheProcessGeneratorAreIndependent) {
    const Global &c = global();
    ASSERT_EQ(c.seed(c.seeds.data()), 1);
    std::vector<uint32_t> alone(2000);
    for (uint32_t &x : alone) x = c.draw();
    ASSERT_EQ(c.seed(c.seeds.data()), 1);
    AnyGenerator g(c.kind);
    ASSERT_EQ(g.seed(c.seeds.data()), 1);
    std::vector<double> scratch(100);
    for (size_t i = 0; i < alone.size(); i += 2) {
        ASSERT_EQ(c.draw(), alone[i]);
        ASSERT_EQ(g.draw(), alone[i]);
        ASSERT_EQ(g.draw(), alone[i + 1]);
        ASSERT_EQ(c.draw(), alone[i + 1]);
    }
    // A fill of the process's generator does not move the object, nor the other way round.
    std::vector<double> before = state_of(g);
    fill_ranf(scratch.data(), 100, 1.0, 0.0);
    EXPECT_EQ(state_of(g), before);
    before = state_of(c);
    g.fill(scratch.data(), 100, 1.0, 0.0);
    EXPECT_EQ(state_of(c), before);
}

// Several threads, each with its own objects, give what the same objects give one after
// another.
TEST_P(EveryKind, ObjectsInSeveralThreadsGiveTheirSequentialNumbers) {
    const Global &c = global();
    constexpr int kThreads = 4;
    constexpr int64_t kValues = 20000;
    auto run = [&](int t, std::vector<double> &out) {
        AnyGenerator g(c.kind);
        std::vector<double> seeds = c.seeds;
        seeds[0] += t;
        g.seed(seeds.data());
        out.resize(kValues);
        g.fill(out.data(), kValues / 2, 1.0, 0.0);
        for (int64_t i = kValues / 2; i < kValues; ++i) out[static_cast<size_t>(i)] = g.uniform();
    };
    std::array<std::vector<double>, kThreads> sequential, threaded;
    for (int t = 0; t < kThreads; ++t) run(t, sequential[t]);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) threads.emplace_back(run, t, std::ref(threaded[t]));
    for (std::thread &thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(threaded[t], sequential[t]) << "thread " << t;
    EXPECT_NE(sequential[0], sequential[1]);
}

INSTANTIATE_TEST_SUITE_P(AnyGenerator, EveryKind, testing::Range(0, 6), [](const testing::TestParamInfo<int> &info) {
    return std::string(globals()[static_cast<size_t>(info.param)].name);
});

// clcg4's virtual generators on an object, step for step with the process's.
TEST(AnyGeneratorClcg4, VirtualGeneratorOperationsMatchTheProcessGenerator) {
    const double seeds[4] = {1234, 5678, 9012, 3456};
    const double other[4] = {11, 22, 33, 44};
    AnyGenerator g(GeneratorKind::clcg4);
    ASSERT_EQ(set_initial_seed_clcg4(seeds[0], seeds[1], seeds[2], seeds[3]), 1);
    ASSERT_EQ(g.seed(seeds), 1);
    std::string their_warning =
        printed([&] { EXPECT_EQ(set_seed_clcg4(7, other[0], other[1], other[2], other[3]), 1); });
    std::string our_warning = printed([&] { EXPECT_EQ(g.set_seed(7, other), 1); });
    EXPECT_EQ(our_warning, their_warning);
    init_generator_clcg4(3, 2);
    g.init_generator(3, 2);
    advance_state_clcg4(9, 40);
    g.advance_state(9, 40);
    for (int vg : {0, 3, 7, 9, 100}) {
        SCOPED_TRACE("virtual generator " + std::to_string(vg));
        set_current_generator_clcg4(vg);
        g.select_virtual_generator(vg);
        EXPECT_EQ(g.current_virtual_generator(), vg);
        for (int i = 0; i < 50; ++i) ASSERT_EQ(g.draw(), clcg4(vg));
        std::array<double, 4> ours{}, theirs{};
        g.get_state(vg, ours.data());
        get_state_clcg4(vg, theirs.data());
        EXPECT_EQ(ours, theirs);
        g.get_state(ours.data());  // the state vector is the current virtual generator's
        EXPECT_EQ(ours, theirs);
    }
    init_generator_clcg4(7, 0);
    g.init_generator(7, 0);
    init_generator_clcg4(9, 1);
    g.init_generator(9, 1);
    for (int vg : {7, 9}) {
        std::array<double, 4> ours{}, theirs{};
        g.get_state(vg, ours.data());
        get_state_clcg4(vg, theirs.data());
        EXPECT_EQ(ours, theirs);
    }
    set_current_generator_clcg4(0);
}

// ---- Virtual generators outside 0 .. 100 --------------------------------------------------

struct Clcg4Snapshot {
    std::vector<double> states;
    explicit Clcg4Snapshot(AnyGenerator *g = nullptr) {
        for (int vg = 0; vg <= 100; ++vg) {
            double s[4];
            if (g)
                g->get_state(vg, s);
            else
                get_state_clcg4(vg, s);
            states.insert(states.end(), s, s + 4);
        }
    }
};

TEST(Clcg4VirtualGenerators, IndexesOutsideZeroTo100AreRefusedTouchingNothing) {
    ASSERT_EQ(set_initial_seed_clcg4(1, 2, 3, 4), 1);
    for (int i = 0; i < 10; ++i) clcg4(100);
    const Clcg4Snapshot before;
    for (int bad : {-1, 101, 150, 1000, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}) {
        SCOPED_TRACE("virtual generator " + std::to_string(bad));
        EXPECT_EQ(printed([&] { EXPECT_EQ(set_seed_clcg4(bad, 5, 6, 7, 8), 0); }), "");
        EXPECT_EQ(clcg4(bad), 0u);
        double s[4] = {-7, -7, -7, -7};
        get_state_clcg4(bad, s);
        EXPECT_EQ(std::vector<double>(s, s + 4), std::vector<double>(4, -7.0));
        init_generator_clcg4(bad, 0);
        init_generator_clcg4(bad, 2);
        advance_state_clcg4(bad, 5);
        set_current_generator_clcg4(bad);
        EXPECT_EQ(get_current_generator_clcg4(), 0);
        EXPECT_EQ(Clcg4Snapshot().states, before.states);
    }

    AnyGenerator g(GeneratorKind::clcg4);
    const double seeds[4] = {1, 2, 3, 4};
    ASSERT_EQ(g.seed(seeds), 1);
    const Clcg4Snapshot object_before(&g);
    for (int bad : {-1, 101, 150}) {
        EXPECT_EQ(printed([&] { EXPECT_EQ(g.set_seed(bad, seeds), 0); }), "");
        double s[4] = {-7, -7, -7, -7};
        g.get_state(bad, s);
        EXPECT_EQ(s[0], -7);
        g.init_generator(bad, 2);
        g.advance_state(bad, 5);
        g.select_virtual_generator(bad);
        EXPECT_EQ(g.current_virtual_generator(), 0);
    }
    EXPECT_EQ(Clcg4Snapshot(&g).states, object_before.states);
}

// An object of another kind has no virtual generators: it refuses their operations.
TEST(Clcg4VirtualGenerators, OtherKindsRefuseTheirOperations) {
    AnyGenerator g(GeneratorKind::kiss);
    const double seeds[4] = {1, 2, 3, 4};
    std::vector<double> before = state_of(g);
    EXPECT_EQ(g.set_seed(0, seeds), 0);
    double s[4] = {-7, -7, -7, -7};
    g.get_state(0, s);
    EXPECT_EQ(s[0], -7);
    g.init_generator(0, 2);
    g.advance_state(0, 5);
    g.select_virtual_generator(3);
    EXPECT_EQ(g.current_virtual_generator(), 0);
    EXPECT_EQ(state_of(g), before);
}

// mt against the standard library's MT19937: objects of the default kind need no seeding.
TEST(AnyGeneratorMt, UnseededDrawsAreMt19937WithTheDefaultSeed) {
    AnyGenerator g(GeneratorKind::mt);
    std::mt19937 reference(5489u);
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(g.draw(), reference()) << "draw " << i;
}

}  // namespace
