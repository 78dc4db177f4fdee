// The six base generators, the current selection, and the three uniform draws through which
// the rest of the library consumes randomness.
#include "generators/registry.h"
#include "generators/uniform_source.h"


#include "kelvo/kelvo.h"

namespace kelvo {

// Scale factors: 2^-32 and 2^-31 exactly; for the two linear congruential generators the
// double nearest to 1/(modulus - 1), as the generators define their unit interval.
const std::array<GeneratorRow, kGeneratorCount> generator_registry = {{
    {"mt", randmt, mt_fill_scaled, 4294967295u, 0x1p-32},
    {"kiss", kiss, kiss_fill_scaled, 4294967295u, 0x1p-32},
    {"clcg4", clcg4_current, clcg4_fill_scaled, 2147483646u, 4.656612875245797e-10},
    {"clcg2", clcg2, clcg2_fill_scaled, 2147483561u, 4.656613059560173e-10},
    {"urand", urandc, urand_fill_scaled, 2147483647u, 0x1p-31},
    {"fsultra", fsultra, fsultra_fill_scaled, 4294967295u, 0x1p-32},
}};

namespace {

int current_generator = 0;
int current_virtual_generator = 0;

}  // namespace

}  // namespace kelvo

using kelvo::generator_registry;

extern "C" {

int get_current_generator(void) { return kelvo::current_generator; }

// Indexes outside the registry leave the selection as it is: they have no draw function.
void set_current_generator(int g) {
    if (g < 0 || g >= kelvo::kGeneratorCount) return;
    kelvo::current_generator = g;
}

int get_current_generator_clcg4(void) { return kelvo::current_virtual_generator; }

void set_current_generator_clcg4(int g) {
    if (g < 0 || g >= kelvo::kVirtualGeneratorCount) return;
    kelvo::current_virtual_generator = g;
}

double ranf_(void) {
    const auto &row = generator_registry[kelvo::current_generator];
    return static_cast<double>(row.draw()) * row.scale;
}

void fill_ranf(double *out, int64_t count, double width, double low) {
    const auto &row = generator_registry[kelvo::current_generator];
    row.fill(out, count, row.scale, width, low);
}

double ignlgi(void) { return static_cast<double>(generator_registry[kelvo::current_generator].draw()); }

double ignuin_(double *low, double *high) {
    return kelvo::with_current_source([&](auto &source) { return kelvo::uniform_integer(source, *low, *high); });
}

}  // extern "C"
