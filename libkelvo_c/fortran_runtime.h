// The few routines of LAPACK and the f2c runtime that the library calls. Declared here
// rather than through f2c.h, whose min/max/abs macros clash with the C++ library.
#pragma once

extern "C" {
// Truncation of *x toward zero.
double d_int(double *x);
}
