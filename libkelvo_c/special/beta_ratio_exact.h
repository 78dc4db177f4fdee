// The incomplete beta ratio and its prefactors at a variable given to double-double length:
// x = x.hi + x.lo and y = y.hi + y.lo with x + y = 1 exactly in that sense. A caller that
// forms x as a quotient (the F and t distributions: dfd/(dfd + dfn f), df/(df + t^2)) loses
// up to an ulp of x in rounding it, and at large shapes the ratio moves by up to (a + b) times
// that; with the rounding error passed as the low part, the offset from the mode, the
// logarithms and the power terms are formed at the exact x. With zero low parts each entry
// gives exactly the results of its double-precision counterpart (bratio_, brcomp_, brcmp1_).
#pragma once

#include "special_support.h"

namespace kelvo::special {

// I_x(a, b) in *w and I_y(b, a) in *w1, with the error codes and methods of bratio_.
int beta_ratio_exact(double a, double b, DoubleDouble x, DoubleDouble y, double *w, double *w1, int *ierr);

// x^a y^b / B(a, b) (brcomp_) and exp(mu) x^a y^b / B(a, b) (brcmp1_).
double beta_prefactor_exact(double a, double b, DoubleDouble x, DoubleDouble y);
double beta_prefactor_scaled_exact(int mu, double a, double b, DoubleDouble x, DoubleDouble y);

}  // namespace kelvo::special
