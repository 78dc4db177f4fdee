// The registry rows of the six base generators, the current selection, and the three
// uniform draws through which the rest of the library consumes randomness.
#include "registry.h"

#include <type_traits>
#include <variant>

#include "uniform_source.h"
#include "kelvo/kelvo.h"

namespace kelvo {

int current_generator = 0;

namespace {

// The row of the process's generator `state`, all from its state struct.
template <class State, State &state>
constexpr GeneratorRow row_of() {
    return {State::kName,
            State::kStateLength,
            State::kSeedCount,
            [](const double *seeds) { return state.seed(seeds); },
            [](double *s) { state.get_state(s); },
            [](const double *s) { return state.set_state(s); },
            [] { return state.next(); },
            State::kLargest,
            State::kScale};
}

}  // namespace

const std::array<GeneratorRow, kGeneratorCount> generator_registry = {{
    row_of<MtState, mt_state>(),
    row_of<KissState, kiss_state>(),
    row_of<Clcg4State, clcg4_state>(),
    row_of<Clcg2State, clcg2_state>(),
    row_of<UrandState, urand_state>(),
    row_of<FsultraState, fsultra_state>(),
}};

// The generator objects number their kinds as the registry does.
template <int g, class State>
constexpr bool kind_is = std::is_same_v<std::variant_alternative_t<g, AnyGenerator::State>, State>;
static_assert(kind_is<0, MtState> && kind_is<1, KissState> && kind_is<2, Clcg4State> && kind_is<3, Clcg2State> &&
              kind_is<4, UrandState> && kind_is<5, FsultraState>);
static_assert(std::variant_size_v<AnyGenerator::State> == kGeneratorCount);
static_assert(Clcg4State::kGenerators == kVirtualGeneratorCount);

}  // namespace kelvo

extern "C" {

int get_current_generator(void) { return kelvo::current_generator; }

// Indexes outside the registry leave the selection as it is: they have no generator.
void set_current_generator(int g) {
    if (g < 0 || g >= kelvo::kGeneratorCount) return;
    kelvo::current_generator = g;
}

const char *kelvo_process_generator_name(int kind) {
    return kind >= 0 && kind < kelvo::kGeneratorCount ? kelvo::generator_registry[kind].name : nullptr;
}

int kelvo_process_generator_seed(int kind, const double *seeds) {
    return kind >= 0 && kind < kelvo::kGeneratorCount ? kelvo::generator_registry[kind].seed(seeds) : 0;
}

void kelvo_process_generator_get_state(int kind, double *state) {
    if (kind >= 0 && kind < kelvo::kGeneratorCount) kelvo::generator_registry[kind].get_state(state);
}

int kelvo_process_generator_set_state(int kind, const double *state) {
    return kind >= 0 && kind < kelvo::kGeneratorCount ? kelvo::generator_registry[kind].set_state(state) : 0;
}

double ranf_(void) {
    return kelvo::with_current_source([](auto &source) { return source.uniform(); });
}

void fill_ranf(double *out, int64_t count, double width, double low) {
    kelvo::with_current_source([&](auto &source) { source.fill(out, count, width, low); });
}

double ignlgi(void) {
    return kelvo::with_current_source([](auto &source) { return static_cast<double>(source.draw()); });
}

double ignuin_(double *low, double *high) {
    return kelvo::with_current_source([&](auto &source) { return kelvo::uniform_integer(source, *low, *high); });
}

}  // extern "C"
