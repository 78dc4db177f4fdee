// The base generators kiss, fsultra, clcg2, urand and clcg4 against reference streams computed
// independently from the published recurrences with exact integer arithmetic
// (tools/make_generator_streams.py), a million draws per case; and the bulk fill behind
// kelvo_grandunf against successive ranf_ calls, for all six generators.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "../data/generator_streams.h"
#include "kelvo/kelvo.h"

namespace {

using reference::Setup;
using reference::Stream;

constexpr double kDefaultClcg4[4] = {11111111, 22222222, 33333333, 44444444};

// Puts the case's generator in its starting state.
void set_up(const Stream &c) {
    const double *v = c.values;
    switch (c.setup) {
    case Setup::KissWords: ASSERT_EQ(set_state_kiss(v[0], v[1], v[2], v[3]), 1); break;
    case Setup::FsultraSeeds: ASSERT_EQ(set_state_fsultra_simple(v[0], v[1]), 1); break;
    case Setup::FsultraVector: {
        std::vector<double> s(v, v + c.value_count);
        ASSERT_EQ(set_state_fsultra(s.data()), 1);
        break;
    }
    case Setup::Clcg2Seeds: ASSERT_EQ(set_state_clcg2(v[0], v[1]), 1); break;
    case Setup::UrandSeed: ASSERT_EQ(set_state_urand(v[0]), 1); break;
    case Setup::Clcg4Setall: ASSERT_EQ(set_initial_seed_clcg4(v[0], v[1], v[2], v[3]), 1); break;
    case Setup::Clcg4SetSeed:
        ASSERT_EQ(set_initial_seed_clcg4(kDefaultClcg4[0], kDefaultClcg4[1], kDefaultClcg4[2], kDefaultClcg4[3]), 1);
        testing::internal::CaptureStdout();  // the synchronisation warning
        ASSERT_EQ(set_seed_clcg4(c.virtual_generator, v[0], v[1], v[2], v[3]), 1);
        testing::internal::GetCapturedStdout();
        break;
    case Setup::Clcg4NextSegment:
        ASSERT_EQ(set_initial_seed_clcg4(v[0], v[1], v[2], v[3]), 1);
        for (int k = 0; k < c.extra; ++k) init_generator_clcg4(c.virtual_generator, 2);
        break;
    case Setup::Clcg4Advance:
        ASSERT_EQ(set_initial_seed_clcg4(v[0], v[1], v[2], v[3]), 1);
        advance_state_clcg4(c.virtual_generator, c.extra);
        break;
    }
}

uint32_t draw(const Stream &c) {
    switch (c.generator) {
    case 1: return kiss();
    case 2: return clcg4(c.virtual_generator);
    case 3: return clcg2();
    case 4: return urandc();
    default: return fsultra();
    }
}

std::vector<double> state_of(const Stream &c) {
    std::vector<double> s(static_cast<size_t>(c.state_count));
    switch (c.generator) {
    case 1: get_state_kiss(s.data()); break;
    case 2: get_state_clcg4(c.virtual_generator, s.data()); break;
    case 3: get_state_clcg2(s.data()); break;
    case 4: get_state_urand(s.data()); break;
    default: get_state_fsultra(s.data()); break;
    }
    return s;
}

uint64_t fnv1a_step(uint64_t h, uint32_t x) { return (h ^ x) * 0x100000001b3u; }

TEST(GeneratorStreams, EveryDrawMatchesTheExactRecurrences) {
    for (const Stream &c : reference::kStreams) {
        SCOPED_TRACE(c.label);
        set_up(c);
        uint64_t digest = 0xcbf29ce484222325u;
        int checkpoint = 0;
        for (int i = 0; i < reference::kDraws; ++i) {
            uint32_t x = draw(c);
            if (i < reference::kFirst) {
                ASSERT_EQ(x, c.first[i]) << "draw " << i;
            }
            if (checkpoint < reference::kCheckpoints && i == reference::kCheckpointIndex[checkpoint]) {
                ASSERT_EQ(x, c.checkpoint[checkpoint++]) << "draw " << i;
            }
            digest = fnv1a_step(digest, x);
        }
        EXPECT_EQ(digest, c.digest);
        EXPECT_EQ(state_of(c), std::vector<double>(c.final_state, c.final_state + c.state_count));
    }
}

// The same streams through ranf_ with each generator selected: the draw times the scale.
TEST(GeneratorStreams, RanfScalesTheDrawsOfTheSelectedGenerator) {
    const double scale[6] = {0x1p-32, 0x1p-32, 4.656612875245797e-10, 4.656613059560173e-10, 0x1p-31, 0x1p-32};
    for (const Stream &c : reference::kStreams) {
        SCOPED_TRACE(c.label);
        set_up(c);
        set_current_generator(c.generator);
        set_current_generator_clcg4(c.virtual_generator);
        for (int i = 0; i < reference::kFirst; ++i) ASSERT_EQ(ranf_(), c.first[i] * scale[c.generator]);
    }
    set_current_generator(0);
    set_current_generator_clcg4(0);
}

// Saving and restoring a generator's state through its own state vector routines.
struct Saved {
    int generator;
    std::function<std::vector<double>()> save;
    std::function<void(std::vector<double> &)> restore;
};

std::vector<Saved> every_generator(int virtual_generator) {
    auto vector_of = [](int n, void (*get)(double *)) {
        return [n, get] {
            std::vector<double> s(static_cast<size_t>(n));
            get(s.data());
            return s;
        };
    };
    return {
        {0, vector_of(625, get_state_mt), [](std::vector<double> &s) { ASSERT_EQ(set_state_mt(s.data()), 1); }},
        {1, vector_of(4, get_state_kiss),
         [](std::vector<double> &s) { ASSERT_EQ(set_state_kiss(s[0], s[1], s[2], s[3]), 1); }},
        {2,
         [virtual_generator] {
             std::vector<double> s(4);
             get_state_clcg4(virtual_generator, s.data());
             return s;
         },
         [virtual_generator](std::vector<double> &s) {
             testing::internal::CaptureStdout();
             ASSERT_EQ(set_seed_clcg4(virtual_generator, s[0], s[1], s[2], s[3]), 1);
             testing::internal::GetCapturedStdout();
         }},
        {3, vector_of(2, get_state_clcg2), [](std::vector<double> &s) { ASSERT_EQ(set_state_clcg2(s[0], s[1]), 1); }},
        {4, vector_of(1, get_state_urand), [](std::vector<double> &s) { ASSERT_EQ(set_state_urand(s[0]), 1); }},
        {5, vector_of(40, get_state_fsultra),
         [](std::vector<double> &s) { ASSERT_EQ(set_state_fsultra(s.data()), 1); }},
    };
}

TEST(GeneratorStreams, StateVectorsRestoreEveryGeneratorExactly) {
    for (const Saved &g : every_generator(7)) {
        SCOPED_TRACE("generator " + std::to_string(g.generator));
        set_current_generator(g.generator);
        set_current_generator_clcg4(7);
        for (int i = 0; i < 1000; ++i) ranf_();  // away from any seeding position
        std::vector<double> saved = g.save();
        std::vector<double> first(5000);
        for (double &x : first) x = ranf_();
        g.restore(saved);
        for (double x : first) ASSERT_EQ(ranf_(), x);
    }
    set_current_generator(0);
    set_current_generator_clcg4(0);
}

// The bulk fill gives what successive ranf_() * width + low give and leaves the generator
// where they leave it, for counts around every block boundary of every generator (mt's 624,
// fsultra's 37, the fills' rounds of four) and from positions inside a block.
TEST(GeneratorStreams, FillRanfMatchesSuccessiveRanfCallsForEveryGenerator) {
    const int64_t counts[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 36, 37, 38, 74, 623, 624, 625, 1249, 100003};
    const double width = 2.5, low = -0.75;
    for (const Saved &g : every_generator(42)) {
        SCOPED_TRACE("generator " + std::to_string(g.generator));
        set_current_generator(g.generator);
        set_current_generator_clcg4(42);
        for (int64_t count : counts) {
            SCOPED_TRACE("count " + std::to_string(count));
            ranf_();  // a new starting position for each count
            std::vector<double> start = g.save();
            std::vector<double> expected(static_cast<size_t>(count));
            for (double &x : expected) x = ranf_() * width + low;
            std::vector<double> end = g.save();

            g.restore(start);
            std::vector<double> filled(static_cast<size_t>(count) + 1, -99.0);
            fill_ranf(filled.data(), count, width, low);
            EXPECT_EQ(filled.back(), -99.0);  // nothing beyond the count
            filled.pop_back();
            ASSERT_EQ(filled, expected);
            ASSERT_EQ(g.save(), end);
        }
        std::vector<double> before = g.save();
        fill_ranf(nullptr, -5, width, low);
        EXPECT_EQ(g.save(), before);
    }
    set_current_generator(0);
    set_current_generator_clcg4(0);
}

}  // namespace
