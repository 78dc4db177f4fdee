// Generator objects: the routines that depend on the kind only through its state struct.
#include "any_generator.h"

#include <utility>

namespace kelvo {

namespace {

template <std::size_t... I>
AnyGenerator::State initial_state(GeneratorKind kind, std::index_sequence<I...>) {
    AnyGenerator::State state;
    ((static_cast<std::size_t>(kind) == I ? (void)state.emplace<I>() : void()), ...);
    return state;
}

// The clcg4 state of g, or none.
Clcg4State *clcg4_of(AnyGenerator &g) { return std::get_if<Clcg4State>(&g.state); }

}  // namespace

AnyGenerator::AnyGenerator(GeneratorKind kind)
    : state(initial_state(kind, std::make_index_sequence<std::variant_size_v<State>>())) {}

const char *AnyGenerator::name() const {
    // decltype(s) is a const reference here, and decay_t strips it to the plain struct type whose
    // static member can be named.
    return std::visit([](const auto &s) { return std::decay_t<decltype(s)>::kName; }, state);
}

int AnyGenerator::state_length() const {
    return std::visit([](const auto &s) { return std::decay_t<decltype(s)>::kStateLength; }, state);
}

int AnyGenerator::seed_count() const {
    return std::visit([](const auto &s) { return std::decay_t<decltype(s)>::kSeedCount; }, state);
}

uint32_t AnyGenerator::largest() const {
    return std::visit([](const auto &s) { return std::decay_t<decltype(s)>::kLargest; }, state);
}

// The pointer carries no length, so the caller must supply seed_count() doubles for the kind held.
int AnyGenerator::seed(const double *seeds) {
    return std::visit([seeds](auto &s) { return s.seed(seeds); }, state);
}

void AnyGenerator::get_state(double *s) {
    std::visit([s](auto &g) { g.get_state(s); }, state);
}

int AnyGenerator::set_state(const double *s) {
    return std::visit([s](auto &g) { return g.set_state(s); }, state);
}

// 0 is also a valid virtual generator number, so the result alone does not tell clcg4 from another
// kind.
int AnyGenerator::current_virtual_generator() const {
    const Clcg4State *s = std::get_if<Clcg4State>(&state);
    return s ? s->current_generator : 0;
}

void AnyGenerator::select_virtual_generator(int g) {
    if (Clcg4State *s = clcg4_of(*this)) s->select(g);
}

int AnyGenerator::set_seed(int g, const double *seeds) {
    Clcg4State *s = clcg4_of(*this);
    return s ? s->set_seed(g, seeds) : 0;
}

// For another kind out is left unwritten, so the caller must not read it as a state.
void AnyGenerator::get_state(int g, double *out) {
    if (Clcg4State *s = clcg4_of(*this)) s->get_state(g, out);
}

void AnyGenerator::init_generator(int g, int where) {
    if (Clcg4State *s = clcg4_of(*this)) s->init_generator(g, where);
}

void AnyGenerator::advance_state(int g, int k) {
    if (Clcg4State *s = clcg4_of(*this)) s->advance_state(g, k);
}

}  // namespace kelvo
