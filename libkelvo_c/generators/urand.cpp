// urand: the process's generator 4 of the registry, and its seeding.
#include "urand.h"

#include "integer_values.h"
#include "kelvo/kelvo.h"
#include "messages.h"

namespace kelvo {

UrandState urand_state;

int UrandState::seed(const double *seeds) {
    if (!is_integer_in(seeds[0], 0.0, 2147483647.0)) {
        print_message("\nBad seed for urand, must be an int in [0,  2147483647]\n");
        return 0;
    }
    u = static_cast<uint32_t>(seeds[0]);
    return 1;
}

}  // namespace kelvo

using kelvo::urand_state;

extern "C" {

uint32_t urandc(void) { return urand_state.next(); }
int set_state_urand(double s) { return urand_state.seed(&s); }
void get_state_urand(double *s) { urand_state.get_state(s); }

}  // extern "C"
