// urand: the linear congruential generator u := 843314861 u + 453816693 modulo 2^31.
// Generator 4 of the registry; usable as loaded, from u = 0.
#include <cstdint>

#include "generators/integer_values.h"
#include "generators/registry.h"
#include "kelvo/kelvo.h"
#include "messages.h"

namespace {

constexpr uint32_t kMultiplier = 843314861u;
constexpr uint32_t kIncrement = 453816693u;
constexpr uint32_t kLow31 = 0x7fffffffu;

uint32_t u = 0;

// The step modulo 2^32, then modulo 2^31.
constexpr uint32_t next(uint32_t x) { return (kMultiplier * x + kIncrement) & kLow31; }

}  // namespace

extern "C" {

uint32_t urandc(void) {
    u = next(u);
    return u;
}

int set_state_urand(double s) {
    if (!kelvo::is_integer_in(s, 0.0, 2147483647.0)) {
        kelvo::print_message("\nBad seed for urand, must be an int in [0,  2147483647]\n");
        return 0;
    }
    u = static_cast<uint32_t>(s);
    return 1;
}

void get_state_urand(double *s) { s[0] = u; }

}  // extern "C"

namespace kelvo {

void urand_fill_scaled(double *out, int64_t count, double scale, double width, double low) {
    uint32_t x = u;
    for (int64_t i = 0; i < count; ++i) {
        x = next(x);
        out[i] = static_cast<double>(x) * scale * width + low;
    }
    u = x;
}

}  // namespace kelvo
