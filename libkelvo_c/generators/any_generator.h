// Generator objects: one generator of any of the six kinds, a value that owns its state and
// touches nothing else, so that each thread or stream can have its own. Built from the same
// state structs and routines as the process's generators: an object seeded or restored like
// the process's generator of its kind gives exactly its numbers.
#pragma once

#include <cstdint>
#include <variant>

#include "sources.h"

namespace kelvo {

// In the order of the registry and of set_current_generator.
enum class GeneratorKind : int { mt = 0, kiss = 1, clcg4 = 2, clcg2 = 3, urand = 4, fsultra = 5 };

struct AnyGenerator {
    using State = std::variant<MtState, KissState, Clcg4State, Clcg2State, UrandState, FsultraState>;

    // In the state the process's generator of that kind has at load, before any use: the
    // same first-use seeding (mt, fsultra, clcg4) or the same loaded words. The kind must be
    // one of the six (the caller's to check).
    explicit AnyGenerator(GeneratorKind kind);

    GeneratorKind kind() const { return static_cast<GeneratorKind>(state.index()); }
    const char *name() const;
    int state_length() const;  // 625, 4, 4, 2, 1, 40
    int seed_count() const;    // 1, 4, 4, 2, 1, 2

    // seed_count() seeds, as the kind's seeding routine (set_state_mt_simple, set_state_kiss,
    // set_initial_seed_clcg4, set_state_clcg2, set_state_urand, set_state_fsultra_simple):
    // the same checks, messages and result, 1 or 0.
    int seed(const double *seeds);
    // state_length() values, as get_state_<kind> / set_state_<kind> (for clcg4: the state of
    // the current virtual generator, restored as set_seed_clcg4 restores it, warning included;
    // for kiss, clcg2 and urand the vector is the seeds).
    void get_state(double *s);
    int set_state(const double *s);

    // clcg4's virtual generators, as the routines of the same names; a virtual generator
    // outside 0 .. 100, or an object of another kind, is refused with the routine's failure
    // value (0, or nothing done and nothing written).
    int current_virtual_generator() const;  // 0 for other kinds
    void select_virtual_generator(int g);   // set_current_generator_clcg4
    int set_seed(int g, const double *seeds);
    void get_state(int g, double *s);
    void init_generator(int g, int where);
    void advance_state(int g, int k);

    // As the kind's draw (clcg4: of the current virtual generator), ranf_ and fill_ranf.
    uint32_t draw();
    double uniform();
    uint32_t largest() const;
    void fill(double *out, int64_t count, double width, double low);

    State state;
};

// Calls f(source) with the source of g's kind over g's own state and returns what f returns.
template <class F>
decltype(auto) with_source(AnyGenerator &g, F &&f) {
    switch (g.kind()) {
    case GeneratorKind::kiss: {
        KissSource source{*std::get_if<KissState>(&g.state)};
        return f(source);
    }
    case GeneratorKind::clcg4: {
        Clcg4State &s = *std::get_if<Clcg4State>(&g.state);
        Clcg4Source source{s, s.current_generator};
        return f(source);
    }
    case GeneratorKind::clcg2: {
        Clcg2Source source{*std::get_if<Clcg2State>(&g.state)};
        return f(source);
    }
    case GeneratorKind::urand: {
        UrandSource source{*std::get_if<UrandState>(&g.state)};
        return f(source);
    }
    case GeneratorKind::fsultra: {
        FsultraSource source{*std::get_if<FsultraState>(&g.state)};
        return f(source);
    }
    default: {
        MtSource source{*std::get_if<MtState>(&g.state)};
        return f(source);
    }
    }
}

inline uint32_t AnyGenerator::draw() {
    return with_source(*this, [](auto &source) { return source.draw(); });
}

inline double AnyGenerator::uniform() {
    return with_source(*this, [](auto &source) { return source.uniform(); });
}

inline void AnyGenerator::fill(double *out, int64_t count, double width, double low) {
    with_source(*this, [&](auto &source) { source.fill(out, count, width, low); });
}

}  // namespace kelvo
