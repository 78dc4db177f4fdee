// The registry of base generators, one row per generator with what the rest of the library
// and the gateways need to know of it, and the one current selection shared by the library.
#pragma once

#include <array>
#include <cstdint>

namespace kelvo {

using DrawFunction = uint32_t (*)();

// Each function works on the process's generator of the row.
struct GeneratorRow {
    const char *name;
    int state_length;  // of its state vector
    int seed_count;    // of its seeding routine
    // The seeding routine of the kind (set_state_mt_simple, set_state_kiss,
    // set_initial_seed_clcg4, set_state_clcg2, set_state_urand, set_state_fsultra_simple).
    int (*seed)(const double *seeds);
    // The state vector, read and restored (for clcg4: of the current virtual generator,
    // restored through set_seed_clcg4); restoring checks and prints as the kind's routine.
    void (*get_state)(double *s);
    int (*set_state)(const double *s);
    DrawFunction draw;
    uint32_t largest_draw;
    double scale;  // largest_draw * scale < 1, so a scaled draw lies in [0, 1)
};

constexpr int kGeneratorCount = 6;
constexpr int kVirtualGeneratorCount = 101;

extern const std::array<GeneratorRow, kGeneratorCount> generator_registry;

// The selection behind get_current_generator, 0 .. 5.
__attribute__((visibility("hidden"))) extern int current_generator;

}  // namespace kelvo
