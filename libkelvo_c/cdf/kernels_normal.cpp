// The standard normal distribution function, exported; the body is in normal_kernel.h.
#include "kelvo/kelvo.h"
#include "normal_kernel.h"

extern "C" int cumnor_(double *arg, double *result, double *ccum) {
    kelvo::special::normal::normal_kernel(*arg, result, ccum);
    return 0;
}
