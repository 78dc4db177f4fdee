// A refused seed or state changes nothing: every refusal of every seed and state routine,
// with each of the six generators current, leaves every generator's state as it was; and on a
// generator never used before, the draws after a refused call are those of a fresh one.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "kelvo/kelvo.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The library's messages are the refusals' reasons: counted, not printed.
int messages = 0;
void count_message(const char *, void *) { ++messages; }

// Every generator's state vector, clcg4's for each virtual generator, and the selections.
std::vector<double> all_states() {
    std::vector<double> all;
    auto add = [&](int length, const std::function<void(double *)> &get) {
        std::vector<double> s(static_cast<size_t>(length));
        get(s.data());
        all.insert(all.end(), s.begin(), s.end());
    };
    add(625, get_state_mt);
    add(4, get_state_kiss);
    add(40, get_state_fsultra);
    add(2, get_state_clcg2);
    add(1, get_state_urand);
    for (int g = 0; g <= 100; ++g) add(4, [g](double *s) { get_state_clcg4(g, s); });
    all.push_back(get_current_generator());
    all.push_back(get_current_generator_clcg4());
    return all;
}

// A valid vector other than the current state in every component, with component k bad: a
// routine that stored the components that passed before refusing shows the difference.
std::vector<double> fsultra_state_with(int k, double value) {
    std::vector<double> s(40);
    get_state_fsultra(s.data());
    s[0] = s[0] == 0 ? 1 : s[0] - 1;
    s[1] = 1 - s[1];
    s[2] = s[2] == 1 ? 2 : s[2] - 1;
    for (int j = 3; j < 40; ++j) s[static_cast<size_t>(j)] += 1;
    s[static_cast<size_t>(k)] = value;
    return s;
}

std::vector<double> mt_state_with_position(double position) {
    std::vector<double> s(625);
    get_state_mt(s.data());
    s[0] = position;
    return s;
}

struct Refusal {
    std::string what;
    std::function<int()> call;
    bool silent = false;  // a virtual generator number outside 0..100 is refused without a message
};

std::vector<Refusal> refusals() {
    std::vector<Refusal> r;
    for (double bad : {-1.0, 4294967296.0, 0.5, kNaN})
        r.push_back({"mt seed " + std::to_string(bad), [bad] { return set_state_mt_simple(bad); }});
    for (double bad : {0.0, 625.0, kNaN})
        r.push_back({"mt state position " + std::to_string(bad), [bad] {
                         auto s = mt_state_with_position(bad);
                         return set_state_mt(s.data());
                     }});
    for (int k = 0; k < 4; ++k)
        r.push_back({"kiss seed " + std::to_string(k), [k] {
                         double s[4] = {1, 2, 3, 4};
                         s[k] = -1;
                         return set_state_kiss(s[0], s[1], s[2], s[3]);
                     }});
    r.push_back({"fsultra seeds", [] { return set_state_fsultra_simple(1, -1); }});
    // Each component of the state vector refused in turn, the others valid.
    for (auto [k, bad] : std::vector<std::pair<int, double>>{
             {0, 38}, {0, kNaN}, {1, 2}, {2, 0}, {2, 4294967296.0}, {3, kInf}, {39, kNaN}})
        r.push_back({"fsultra state component " + std::to_string(k + 1), [k = k, bad = bad] {
                         auto s = fsultra_state_with(k, bad);
                         return set_state_fsultra(s.data());
                     }});
    r.push_back({"clcg2 s1", [] { return set_state_clcg2(0, 5); }});
    r.push_back({"clcg2 s2", [] { return set_state_clcg2(5, 2147483399.0); }});
    r.push_back({"urand", [] { return set_state_urand(2147483648.0); }});
    r.push_back({"clcg4 initial seeds", [] { return set_initial_seed_clcg4(1, 2, 3, 2147483323.0); }});
    r.push_back({"clcg4 seeds of virtual generator 7", [] { return set_seed_clcg4(7, 1, 0, 3, 4); }});
    r.push_back({"clcg4 virtual generator 101", [] { return set_seed_clcg4(101, 1, 2, 3, 4); }, true});
    r.push_back({"clcg4 virtual generator -1", [] { return set_seed_clcg4(-1, 1, 2, 3, 4); }, true});
    return r;
}

class Refusals : public testing::Test {
protected:
    void SetUp() override { previous = kelvo_set_message_handler(count_message, nullptr); }
    void TearDown() override { kelvo_set_message_handler(previous, nullptr); }
    kelvo_message_handler previous = nullptr;
};

TEST_F(Refusals, ChangeNoGeneratorWhicheverIsCurrent) {
    for (int current = 0; current < 6; ++current) {
        set_current_generator(current);
        for (int i = 0; i < 50; ++i) ranf_();  // a generator in use, away from its seed
        for (const Refusal &r : refusals()) {
            const std::vector<double> before = all_states();
            const int before_messages = messages;
            EXPECT_EQ(r.call(), 0) << r.what;
            if (!r.silent) {
                EXPECT_GT(messages, before_messages) << r.what << ": refused without saying why";
            }
            EXPECT_EQ(all_states(), before) << r.what << " with generator " << current << " current";
        }
    }
    set_current_generator(0);
}

// A generator object is in the state its kind has before first use: the refused call on a
// fresh one must not leave a half-set state behind (a never-seeded fsultra table with a stored
// position drew nothing but zeros).
TEST_F(Refusals, LeaveAFreshGeneratorDrawingAsAFreshOne) {
    struct Case {
        int kind;
        std::vector<double> state;
    };
    const std::vector<Case> cases = {
        {5,
         [] {
             std::vector<double> s(40, 0.0);
             s[0] = 5, s[1] = 7, s[2] = 1;
             return s;
         }()},  // borrow 7
        {5,
         [] {
             std::vector<double> s(40, 0.0);
             s[0] = 5, s[1] = 1, s[2] = 0;
             return s;
         }()},                               // cong 0
        {0, std::vector<double>(625, 0.0)},  // position 0
        {1, {1, 2, 3, -4}},
        {2, {1, 2, 3, 0}},
        {3, {0, 1}},
        {4, {-1}},
    };
    for (const Case &c : cases) {
        kelvo_generator *refused = kelvo_generator_create(c.kind);
        kelvo_generator *fresh = kelvo_generator_create(c.kind);
        EXPECT_EQ(kelvo_generator_set_state(refused, c.state.data()), 0) << "kind " << c.kind;
        for (int i = 0; i < 100; ++i)
            ASSERT_EQ(kelvo_generator_draw(refused), kelvo_generator_draw(fresh))
                << "kind " << c.kind << ", draw " << i;
        kelvo_generator_free(refused);
        kelvo_generator_free(fresh);
    }
}

}  // namespace
