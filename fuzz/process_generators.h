// The process's six generators put back into one fixed state before each input, so that an
// input found by the fuzzer gives the same draws when it is run again on its own.
#pragma once

#include <array>
#include <vector>

#include "kelvo/generators.h"

namespace kelvo_fuzz {

inline constexpr int kGeneratorKinds = 6;
inline constexpr int kClcg4Kind = 2;

class ProcessGenerators {
public:
    // Takes the state every generator has now (a first read seeds fsultra as its first draw would).
    ProcessGenerators() {
        for (int kind = 0; kind < kGeneratorKinds; ++kind) {
            states_[kind].resize(kelvo_generator_state_length(kind));
            kelvo_process_generator_get_state(kind, states_[kind].data());
        }
    }

    void restore() const {
        for (int kind = 0; kind < kGeneratorKinds; ++kind) {
            // clcg4's state vector is one virtual generator's, and restoring it warns: its
            // initial seeding restarts all 101 at their places instead.
            if (kind == kClcg4Kind)
                set_initial_seed_clcg4(11111111, 22222222, 33333333, 44444444);
            else
                kelvo_process_generator_set_state(kind, states_[kind].data());
        }
        set_current_generator_clcg4(0);
        set_current_generator(0);
    }

private:
    std::array<std::vector<double>, kGeneratorKinds> states_;
};

}  // namespace kelvo_fuzz
