// The uniform sources over each kind of generator state: the draw is the state's inline
// next(), so that it inlines into whatever draws through the source.
#pragma once

#include <cstdint>
#include <type_traits>

#include "clcg2.h"
#include "clcg4.h"
#include "fsultra.h"
#include "kiss.h"
#include "mt.h"
#include "urand.h"

namespace kelvo {

template <class State>
struct StateSource {
    // uniform() is draw() 2^-kUniformBits exactly when the scale is that power of two (0
    // otherwise): a deviate may then take the bits of a uniform from the draw.
    static constexpr int kUniformBits = State::kScale == 0x1p-32 && State::kLargest == 4294967295u   ? 32
                                        : State::kScale == 0x1p-31 && State::kLargest == 2147483647u ? 31
                                                                                                     : 0;

    State &state;
    uint32_t draw() { return state.next(); }
    double uniform() { return static_cast<double>(draw()) * State::kScale; }
    uint32_t largest() const { return State::kLargest; }
    // The next uniform, consumed only when take: computed before take is known and taken by
    // a conditional step of the position, so that a deviate which draws on a coin-flip
    // condition need not branch on it. Without take the value is unspecified and the state
    // is as before.
    double uniform_when(bool take) {
        if constexpr (std::is_same_v<State, MtState>) {
            // At the block end the next block is not started early: the saved state would
            // differ.
            if (state.position >= MtState::kWords) [[unlikely]]
                return take ? uniform() : 0.0;
            uint32_t x = MtState::temper(state.words[state.position]);
            state.position += static_cast<int>(take);
            return static_cast<double>(x) * State::kScale;
        } else if constexpr (sizeof(State) <= 16) {
            State after = state;
            uint32_t x = after.next();
            if (take) state = after;
            return static_cast<double>(x) * State::kScale;
        } else {
            return take ? uniform() : 0.0;
        }
    }
    // As fill_ranf on this generator.
    void fill(double *out, int64_t count, double width, double low) {
        state.fill(out, count, Scaled{State::kScale, width, low});
    }
};

using MtSource = StateSource<MtState>;
using KissSource = StateSource<KissState>;
using Clcg2Source = StateSource<Clcg2State>;
using UrandSource = StateSource<UrandState>;
using FsultraSource = StateSource<FsultraState>;

// clcg4 bound to one virtual generator, its current one when the source is made.
struct Clcg4Source {
    Clcg4State &state;
    int generator;
    uint32_t draw() { return state.next(generator); }
    double uniform() { return static_cast<double>(draw()) * Clcg4State::kScale; }
    uint32_t largest() const { return Clcg4State::kLargest; }
    void fill(double *out, int64_t count, double width, double low) {
        state.fill(generator, out, count, Scaled{Clcg4State::kScale, width, low});
    }
};

}  // namespace kelvo
