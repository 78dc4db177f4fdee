// KISS: the process's generator 1 of the registry, and its seeding.
#include "kiss.h"

#include <cstdint>

#include "integer_values.h"
#include "kelvo/kelvo.h"
#include "messages.h"

namespace kelvo {

// Keeps the one process-wide state behind the C functions, which seed it, draw from it and read it
// back as four doubles.
KissState kiss_state;

int KissState::seed(const double *seeds) {
    for (int k = 0; k < kSeedCount; ++k) {
        if (!is_integer_in(seeds[k], 0.0, 4294967295.0)) {
            print_message("Bad seeds for kiss, must be integers in [0,2^32-1]\n");
            return 0;
        }
    }
    // Reached only once all four seeds have passed, so a refused vector leaves the running
    // sequence as it was.
    mwc1 = static_cast<uint32_t>(seeds[0]);
    mwc2 = static_cast<uint32_t>(seeds[1]);
    shift = static_cast<uint32_t>(seeds[2]);
    cong = static_cast<uint32_t>(seeds[3]);
    return 1;
}

void KissState::get_state(double *s) const {
    // A double holds any 32-bit word exactly, so passing these values back to seed resumes the
    // same sequence.
    s[0] = mwc1;
    s[1] = mwc2;
    s[2] = shift;
    s[3] = cong;
}

}  // namespace kelvo

using kelvo::kiss_state;

extern "C" {

uint32_t kiss(void) { return kiss_state.next(); }

int set_state_kiss(double s1, double s2, double s3, double s4) {
    const double s[4] = {s1, s2, s3, s4};
    return kiss_state.seed(s);
}

void get_state_kiss(double *s) { kiss_state.get_state(s); }

}  // extern "C"
