// A toolbox whose gateways write into the storage of their inputs and read them again after
// other fetches, as a gateway may: the host must keep each caller's value as it was.
//   in_place_double(x): x doubled where the host put it, returned.
//   in_place_refetch(x): x fetched as reals, as integers and as reals again; the last
//   element of each fetch.
#include <cstdint>

#include "host_interface.h"

namespace {

int double_in_place() {
    int one = 1, m = 0, n = 0, l = 0;
    if (!getrhsvar_(&one, const_cast<char *>("d"), &m, &n, &l, 1)) return 0;
    double *x = tessel_stk(l);
    for (int64_t j = 0; j < int64_t{m} * n; ++j) x[j] *= 2;
    intertessel_[TESSEL_OUTPUT_BINDINGS] = 1;
    return 0;
}

int refetch() {
    int one = 1, two = 2, three = 3, m = 0, n = 0, real = 0, integer = 0, again = 0, out = 0;
    if (!getrhsvar_(&one, const_cast<char *>("d"), &m, &n, &real, 1) ||
        !getrhsvar_(&one, const_cast<char *>("i"), &m, &n, &integer, 1) ||
        !getrhsvar_(&one, const_cast<char *>("d"), &m, &n, &again, 1))
        return 0;
    if (!createvar_(&two, const_cast<char *>("d"), &one, &three, &out, 1)) return 0;
    const int64_t last = int64_t{m} * n - 1;
    tessel_stk(out)[0] = tessel_stk(real)[last];
    tessel_stk(out)[1] = tessel_istk(integer)[last];
    tessel_stk(out)[2] = tessel_stk(again)[last];
    intertessel_[TESSEL_OUTPUT_BINDINGS] = 2;
    return 0;
}

}  // namespace

extern "C" int in_place_() { return com_[8] == 1 ? double_in_place() : refetch(); }
