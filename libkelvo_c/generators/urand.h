// urand: the linear congruential generator u := 843314861 u + 453816693 modulo 2^31; usable
// as loaded, from u = 0.
#pragma once

#include <cstdint>

#include "draws.h"

namespace kelvo {

struct UrandState {
    static constexpr const char *kName = "urand";
    static constexpr int kStateLength = 1;
    static constexpr int kSeedCount = 1;
    static constexpr uint32_t kLargest = 2147483647u;
    static constexpr double kScale = 0x1p-31;

    uint32_t u = 0;

    // The step modulo 2^32, then modulo 2^31.
    uint32_t next() {
        u = (843314861u * u + 453816693u) & 0x7fffffffu;
        return u;
    }

    void fill(double *out, int64_t count, const Scaled &scaled) {
        UrandState local = *this;
        fill_stream(local, out, count, scaled);
        *this = local;
    }

    // set_state_urand's check and message; the seed is the state vector.
    int seed(const double *seeds);
    int set_state(const double *s) { return seed(s); }
    void get_state(double *s) const { s[0] = u; }
};

KELVO_GENERATOR_STATE extern UrandState urand_state;

}  // namespace kelvo
