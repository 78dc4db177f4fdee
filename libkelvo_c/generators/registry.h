// The registry of base generators and the one current selection shared by the library.
#pragma once

#include <array>
#include <cstdint>

namespace kelvo {

using DrawFunction = uint32_t (*)();
// Writes out[i] := draw * scale * width + low for count successive draws (nothing when
// count <= 0), rounded as written: the results of count successive ranf_() * width + low,
// leaving the generator where those calls would. The generator's state stays in locals for
// the whole run instead of going through memory on every draw.
using FillFunction = void (*)(double *out, int64_t count, double scale, double width, double low);

struct GeneratorRow {
    const char *name;
    DrawFunction draw;
    FillFunction fill;
    uint32_t largest_draw;
    double scale;  // largest_draw * scale < 1, so a scaled draw lies in [0, 1)
};

constexpr int kGeneratorCount = 6;
constexpr int kVirtualGeneratorCount = 101;

extern const std::array<GeneratorRow, kGeneratorCount> generator_registry;

// The bulk fills, each defined beside its generator's draw; clcg4 fills from the current
// virtual generator.
void mt_fill_scaled(double *out, int64_t count, double scale, double width, double low);
void kiss_fill_scaled(double *out, int64_t count, double scale, double width, double low);
void clcg4_fill_scaled(double *out, int64_t count, double scale, double width, double low);
void clcg2_fill_scaled(double *out, int64_t count, double scale, double width, double low);
void urand_fill_scaled(double *out, int64_t count, double scale, double width, double low);
void fsultra_fill_scaled(double *out, int64_t count, double scale, double width, double low);

}  // namespace kelvo
