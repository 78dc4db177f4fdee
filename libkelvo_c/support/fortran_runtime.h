// The few routines of LAPACK and the f2c runtime that the library calls. Declared here
// rather than through f2c.h, whose min/max/abs macros clash with the C++ library.
#pragma once

extern "C" {
// Truncation of *x toward zero.
double d_int(double *x);
// |*a| with the sign of *b (a non-negative *b, -0.0 included, gives +|*a|).
double d_sign(double *a, double *b);
// LAPACK machine parameter for the one-letter query *cmach; cmach_len is the Fortran hidden
// length of that string (1).
double dlamch_(const char *cmach, unsigned long cmach_len);
}
