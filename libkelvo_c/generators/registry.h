// The registry of base generators and the one current selection shared by the library.
#pragma once

#include <array>
#include <cstdint>

namespace kelvo {

using DrawFunction = uint32_t (*)();

struct GeneratorRow {
    const char *name;
    DrawFunction draw;  // null while the generator is not part of the build
    uint32_t largest_draw;
    double scale;       // largest_draw * scale < 1, so a scaled draw lies in [0, 1)
};

constexpr int kGeneratorCount = 6;
constexpr int kVirtualGeneratorCount = 101;

extern const std::array<GeneratorRow, kGeneratorCount> generator_registry;

}  // namespace kelvo
