// Generator control through the host call: selection, state vectors and every seeding form,
// the clcg4 virtual generators, phrases; and that a refused call changes nothing. The messages
// themselves are covered by the interpreter sessions in tests/scripts.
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

// Drives generator control through the host call and compares the outcome with the library's own
// routines, which work on the same process-wide state. The fixture's call() captures console
// output around a gateway call, and select(), state() and uniforms() are built on it, so console
// holds only the text of the latest one. The selection and clcg4's virtual generator outlive a
// test, which is why TearDown puts both back to 0. A name's position in kNames is the number the
// library gives that generator, so the order of the names matters.
const char *const kNames[6] = {"mt", "kiss", "clcg4", "clcg2", "urand", "fsultra"};

Value matrix(int rows, int cols, std::vector<double> values) {
    Value v;
    v.rows = rows;
    v.cols = cols;
    v.real = std::move(values);
    return v;
}
Value column(const std::vector<double> &values) { return matrix(static_cast<int>(values.size()), 1, values); }

class SeedGateways : public testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        ASSERT_TRUE(tessel::load_toolbox(KELVO_LOADER, error)) << error;
    }
    // Only the two selections are reset, not the streams themselves, so a test that expects
    // particular numbers has to seed first.
    void TearDown() override {
        set_current_generator(0);
        set_current_generator_clcg4(0);
    }

    // Runs the call with its console output captured into `console`.
    tessel::CallResult call(const char *name, std::vector<Value> args, int nout = 1) {
        // gtest allows one stdout capture at a time, so a test must not invoke call(), or a helper
        // built on it, while a capture of its own is open.
        testing::internal::CaptureStdout();
        auto result = tessel::call_toolbox_function(*tessel::find_toolbox_function(name), args, nout);
        console = testing::internal::GetCapturedStdout();
        return result;
    }
    static std::vector<Value> scalars(std::initializer_list<double> xs) {
        std::vector<Value> out;
        for (double x : xs) out.push_back(Value::scalar(x));
        return out;
    }
    void select(const char *name) {
        auto r = call("kelvo_grandsetgen", {Value::string(name)});
        // A fatal failure here leaves select() only; the calling test carries on with the
        // generator it had.
        ASSERT_TRUE(r.ok) << r.error;
    }
    std::vector<double> state() {
        auto r = call("kelvo_grandgetsd", {});
        EXPECT_TRUE(r.ok) << r.error;
        // EXPECT_TRUE records a failure without stopping, so the outputs of a failed call must be
        // kept from being dereferenced here.
        if (!r.ok) return {};
        EXPECT_EQ(r.outputs[0]->cols, 1);
        return r.outputs[0]->real;
    }
    std::vector<double> uniforms(int n) {
        // The inputs are rows, columns, low and high: a 1 x n row over 0 to 1, which advances the
        // current generator by n uniforms.
        auto r = call("kelvo_grandunf", scalars({1, double(n), 0, 1}));
        EXPECT_TRUE(r.ok) << r.error;
        return r.ok ? r.outputs[0]->real : std::vector<double>{};
    }
    // What kelvo_grandsetsd takes to restore a state vector of the current generator.
    static std::vector<Value> restoring(int generator, const std::vector<double> &s) {
        // mt (0) and fsultra (5) take the whole vector as one column, since their scalar inputs
        // mean simple seeding. The others take one scalar per component: four for kiss and clcg4,
        // two for clcg2, one for urand.
        switch (generator) {
        case 0:
        case 5: return {column(s)};
        default: {
            std::vector<Value> args;
            for (double x : s) args.push_back(Value::scalar(x));
            return args;
        }
        }
    }

    std::string console;
};

TEST_F(SeedGateways, SetgenSelectsByExactNameAndReturnsIt) {
    for (int g = 0; g < 6; ++g) {
        auto r = call("kelvo_grandsetgen", {Value::string(kNames[g])});
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(get_current_generator(), g);
        EXPECT_EQ(r.outputs[0]->kind, Value::Kind::String);
        EXPECT_EQ(r.outputs[0]->text, kNames[g]);
    }
    // The loop above ends on fsultra, number 5, so that is the selection each refused name has to
    // leave in place.
    for (const char *bad : {"KISS", "Mt", "kiss ", "kisss", "clcg", "", "mt\n", "fsultra2"}) {
        auto r = call("kelvo_grandsetgen", {Value::string(bad)});
        EXPECT_FALSE(r.ok) << bad;
        EXPECT_EQ(get_current_generator(), 5) << bad;
    }
    // The explicit length keeps the embedded NUL and the x after it. A comparison that stopped at
    // the NUL would see a plain mt and accept the name.
    std::string with_nul("mt\0x", 4);
    EXPECT_FALSE(call("kelvo_grandsetgen", {Value::string(with_nul)}).ok);
}

TEST_F(SeedGateways, UniformsFollowTheSelectionAndStateVectorsHaveEachGeneratorsLength) {
    const size_t length[6] = {625, 4, 4, 2, 1, 40};
    ASSERT_EQ(set_state_kiss(1, 2, 3, 4), 1);
    select("kiss");
    auto u = uniforms(3);
    ASSERT_EQ(set_state_kiss(1, 2, 3, 4), 1);
    // kiss() gives a 32-bit integer and 0x1p-32 is 2^-32, so 2^31 becomes 0.5. Scaling by this
    // power of two is exact in a double, which allows EXPECT_EQ.
    for (double x : u) EXPECT_EQ(x, kiss() * 0x1p-32);
    for (int g = 0; g < 6; ++g) {
        select(kNames[g]);
        EXPECT_EQ(state().size(), length[g]) << kNames[g];
        // console still belongs to the kelvo_grandgetsd call inside state(), so this checks that
        // reading a state prints nothing.
        EXPECT_EQ(console, "");
    }
}

TEST_F(SeedGateways, SavedStatesRestoreEveryGeneratorExactly) {
    for (int g = 0; g < 6; ++g) {
        SCOPED_TRACE(kNames[g]);
        select(kNames[g]);
        // Matters in the clcg4 round only, where saving and restoring then work on a virtual
        // generator other than 0.
        set_current_generator_clcg4(33);
        uniforms(1000);
        auto saved = state();
        // 2000 draws cross at least three of mt's 624-word blocks (3 * 624 = 1872), so a wrong
        // word or position in the restored state has room to show.
        auto first = uniforms(2000);
        auto r = call("kelvo_grandsetsd", restoring(g, saved));
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_FALSE(r.outputs[0].has_value());  // binds nothing
        EXPECT_EQ(uniforms(2000), first);
    }
}

TEST_F(SeedGateways, EachGeneratorTakesItsSeedingForms) {
    struct Form {
        const char *generator;
        std::vector<Value> args;
        std::vector<double> expected_state;  // empty: compared with the library's own seeding
    };
    // The expected vectors for simple seeding come from the library itself and are copied out
    // before the loop below moves these generators.
    ASSERT_EQ(set_state_mt_simple(2024), 1);
    std::vector<double> mt(625);
    get_state_mt(mt.data());
    ASSERT_EQ(set_state_fsultra_simple(8, 9), 1);
    std::vector<double> fs(40);
    get_state_fsultra(fs.data());

    const std::vector<Form> forms = {
        {"mt", scalars({2024}), mt},
        {"mt", {matrix(25, 25, mt)}, mt},  // any shape of 625 elements is a state vector
        {"mt", {matrix(1, 625, mt)}, mt},
        {"kiss", scalars({5, 6, 7, 8}), {5, 6, 7, 8}},
        {"clcg4", scalars({5, 6, 7, 8}), {5, 6, 7, 8}},
        {"clcg2", scalars({5, 6}), {5, 6}},
        {"urand", scalars({5}), {5}},
        {"fsultra", scalars({8, 9}), fs},
        {"fsultra", {column(fs)}, fs},
    };
    for (const Form &f : forms) {
        SCOPED_TRACE(std::string(f.generator) + " with " + std::to_string(f.args.size()) + " inputs");
        select(f.generator);
        // Moves the generator off the state left by the previous form. The three mt forms expect
        // the same vector, so without these draws a seeding that did nothing could pass.
        uniforms(10);
        auto r = call("kelvo_grandsetsd", f.args);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(state(), f.expected_state);
    }
}

TEST_F(SeedGateways, RefusedSeedingsChangeNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Refusal {
        const char *generator;
        std::vector<Value> args;
    };
    // Several values sit right at a limit: 4294967296 is 2^32, one more than 32 bits hold,
    // 2147483648 is 2^31, and 2147483323 is the modulus of clcg4's fourth component, which has to
    // stay below it.
    const std::vector<Refusal> refusals = {
        {"mt", scalars({-1})},
        {"mt", scalars({1.5})},
        {"mt", {matrix(1, 2, {1, 2})}},
        {"mt", {matrix(0, 0, {})}},
        {"mt", scalars({1, 2})},       // one input only
        {"kiss", scalars({1, 2, 3})},  // exactly four
        {"kiss", scalars({1, 2, 3, 4294967296.0})},
        {"kiss", {Value::scalar(1), matrix(1, 2, {1, 2}), Value::scalar(3), Value::scalar(4)}},
        {"clcg4", scalars({1, 2, 3, 2147483323.0})},
        {"clcg4", scalars({nan, 2, 3, 4})},
        {"clcg2", scalars({1, 2, 3})},  // exactly two, though four pass the first count
        {"clcg2", scalars({0, 2})},
        {"urand", scalars({2147483648.0})},
        {"urand", scalars({1, 2})},
        {"fsultra", {matrix(1, 40, std::vector<double>(40, 1.0))}},  // a row is not a state vector
        {"fsultra", {column(std::vector<double>(39, 1.0))}},
        {"fsultra", scalars({1})},
        {"fsultra", scalars({-1, 2})},
        {"fsultra", scalars({1, 2, 3})},
    };
    for (const Refusal &f : refusals) {
        SCOPED_TRACE(std::string(f.generator) + " with " + std::to_string(f.args.size()) + " inputs");
        select(f.generator);
        set_current_generator_clcg4(4);
        // Leaves the state three draws past whatever the previous round ended on, so a refusal
        // that restarted the stream would differ from before.
        uniforms(3);
        auto before = state();
        EXPECT_FALSE(call("kelvo_grandsetsd", f.args).ok);
        EXPECT_EQ(state(), before);
    }
}

TEST_F(SeedGateways, ARefusedFsultraStateStoresNothing) {
    select("fsultra");
    ASSERT_EQ(set_state_fsultra_simple(1, 2), 1);
    auto before = state();
    auto s = before;
    // A routine that stored each component as soon as it had checked it would leave this 12
    // behind, and the final state comparison would show it.
    s[0] = 12;  // passes, but the vector as a whole is refused
    s[1] = 0.5;
    auto r = call("kelvo_grandsetsd", {column(s)});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "kelvo_grandsetsd: The second component of the fsultra state, must be 0 or 1\n");
    EXPECT_EQ(console, "");
    EXPECT_EQ(state(), before);
}

TEST_F(SeedGateways, VirtualGeneratorSelection) {
    // 100 and 0 are the two ends of the accepted range. 57 comes last and is the index that the
    // refusals below expect to find unchanged.
    for (int g : {100, 0, 57}) {
        auto r = call("kelvo_grandsetcgn", scalars({double(g)}));
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.outputs[0]->real, std::vector<double>{double(g)});
        EXPECT_EQ(get_current_generator_clcg4(), g);
        auto got = call("kelvo_grandgetcgn", {});
        ASSERT_TRUE(got.ok) << got.error;
        EXPECT_EQ(got.outputs[0]->real, std::vector<double>{double(g)});
    }
    for (const Value &bad : {Value::scalar(101), Value::scalar(-1), matrix(0, 0, {}), matrix(1, 0, {})}) {
        EXPECT_FALSE(call("kelvo_grandsetcgn", {bad}).ok);
        EXPECT_EQ(get_current_generator_clcg4(), 57);
    }
    // The first element of a longer input is the index.
    ASSERT_TRUE(call("kelvo_grandsetcgn", {matrix(1, 3, {9, 200, -5})}).ok);
    EXPECT_EQ(get_current_generator_clcg4(), 9);
}

TEST_F(SeedGateways, InitgnAndAdvnstWorkOnTheCurrentVirtualGenerator) {
    auto clcg4_state = [] {
        std::array<double, 4> s{};
        get_state_clcg4(21, s.data());
        return s;
    };
    // Both routes, the library's and the gateways', start from this same seeding, which makes
    // their states comparable.
    auto restart = [] { ASSERT_EQ(set_initial_seed_clcg4(11111111, 22222222, 33333333, 44444444), 1); };
    // The library's own answer: five draws, then on to the next segment.
    restart();
    const auto initial = clcg4_state();
    for (int i = 0; i < 5; ++i) clcg4(21);
    // The library numbers the modes 0, 1, 2 where the gateway takes -1, 0, 1. Mode 2 here
    // therefore corresponds to kelvo_grandinitgn(1) below, and both go to the next segment.
    init_generator_clcg4(21, 2);
    const auto next_segment = clcg4_state();

    restart();
    select("clcg4");
    ASSERT_TRUE(call("kelvo_grandsetcgn", scalars({21})).ok);
    uniforms(5);
    auto r = call("kelvo_grandinitgn", scalars({1}));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.outputs[0]->real, std::vector<double>{1});
    EXPECT_EQ(clcg4_state(), next_segment);
    uniforms(5);
    ASSERT_TRUE(call("kelvo_grandinitgn", scalars({0})).ok);  // back to the segment's start
    EXPECT_EQ(clcg4_state(), next_segment);
    ASSERT_TRUE(call("kelvo_grandinitgn", scalars({-1})).ok);  // back to the initial seed
    EXPECT_EQ(clcg4_state(), initial);
    // One draw moves the state off the initial seed, so a refused call that restarted the
    // generator would be noticed. The state saved next is also the starting point of the jump
    // further down.
    uniforms(1);
    auto before = clcg4_state();
    for (const Value &bad : {Value::scalar(2), Value::scalar(-2), matrix(0, 0, {})}) {
        EXPECT_FALSE(call("kelvo_grandinitgn", {bad}).ok);
        EXPECT_EQ(clcg4_state(), before);
    }

    // 2^3 steps ahead: where eight draws lead.
    uniforms(8);
    const auto after_eight = clcg4_state();
    // set_seed_clcg4 prints a warning, which is captured and dropped. The seeding puts generator
    // 21 back to before, so the jump of 2^3 = 8 steps starts where the eight draws did.
    testing::internal::CaptureStdout();
    ASSERT_EQ(set_seed_clcg4(21, before[0], before[1], before[2], before[3]), 1);
    testing::internal::GetCapturedStdout();
    r = call("kelvo_grandadvnst", scalars({3}));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.outputs[0]->real, std::vector<double>{3});
    EXPECT_EQ(clcg4_state(), after_eight);
    for (const Value &bad : {Value::scalar(0), Value::scalar(-3), matrix(0, 0, {})}) {
        EXPECT_FALSE(call("kelvo_grandadvnst", {bad}).ok);
        EXPECT_EQ(clcg4_state(), after_eight);
    }
}

TEST_F(SeedGateways, SetallSetsClcg4WhateverTheCurrentGenerator) {
    select("kiss");
    auto kiss_before = state();
    auto r = call("kelvo_grandsetall", scalars({1, 2, 3, 4}));
    ASSERT_TRUE(r.ok) << r.error;
    // Has to be checked before state() is called again, because that call overwrites console.
    EXPECT_EQ(console, "This option affects only the clcg4 generator\n");
    EXPECT_EQ(r.outputs[0]->real, std::vector<double>{1});
    EXPECT_EQ(state(), kiss_before);
    std::array<double, 4> s{};
    get_state_clcg4(0, s.data());
    EXPECT_EQ(s, (std::array<double, 4>{1, 2, 3, 4}));

    EXPECT_FALSE(call("kelvo_grandsetall", scalars({1, 2, 3, 2147483323.0})).ok);
    EXPECT_FALSE(
        call("kelvo_grandsetall", {Value::scalar(5), matrix(1, 2, {1, 2}), Value::scalar(3), Value::scalar(4)}).ok);
    // Read again after the refusals: one has a fourth seed that is too large, the other a
    // two-element input where a scalar is required. Valid leading seeds must not have been stored
    // in either case.
    get_state_clcg4(0, s.data());
    EXPECT_EQ(s, (std::array<double, 4>{1, 2, 3, 4}));
}

TEST_F(SeedGateways, Phr2sdGivesTheTwoSeedsOfThePhrase) {
    for (std::string phrase : {"abc", "", "Kelvo & tessel, 2026!"}) {
        auto r = call("kelvo_grandphr2sd", {Value::string(phrase)});
        ASSERT_TRUE(r.ok) << r.error;
        // phrtsd_ takes a pointer and a separate length, so the empty phrase is passed as length
        // 0.
        int length = static_cast<int>(phrase.size()), s1 = 0, s2 = 0;
        phrtsd_(phrase.data(), &length, &s1, &s2);
        EXPECT_EQ(r.outputs[0]->rows, 1);
        EXPECT_EQ(r.outputs[0]->real, (std::vector<double>{double(s1), double(s2)}));
    }
}

// Outside a gateway call (a program using the library with the plug-in loaded) a library
// message is printed at once, not held for a call's end, and names our functions.
TEST(LibraryMessages, OutsideACallPrintAtOnceInOurNames) {
    // There is no fixture here, so the test loads the toolbox itself and also saves and restores
    // the clcg4 state it changes.
    std::string error;
    ASSERT_TRUE(tessel::load_toolbox(KELVO_LOADER, error)) << error;
    std::array<double, 4> saved{};
    get_state_clcg4(0, saved.data());
    const double seeds[4] = {1, 2, 3, 4};
    testing::internal::CaptureStdout();
    // Generator 2 is clcg4. Setting its state directly succeeds but prints advice on how to
    // recover, and that text is what is examined.
    ASSERT_EQ(kelvo_process_generator_set_state(2, seeds), 1);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("use kelvo_grandsetall(s1, s2, s3, s4) if you want recover it."), std::string::npos)
        << printed;
    // The library's own spelling of the call must have been replaced, not printed next to the
    // gateway's name.
    EXPECT_EQ(printed.find("grand(\"setall\""), std::string::npos) << printed;
    // Restoring goes through the same routine and so prints too; this capture keeps that out of
    // the test log.
    testing::internal::CaptureStdout();
    kelvo_process_generator_set_state(2, saved.data());
    testing::internal::GetCapturedStdout();
}

}  // namespace
