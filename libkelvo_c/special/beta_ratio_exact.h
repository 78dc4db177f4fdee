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

// The part of x^a y^b / B(a, b) that depends on the shapes alone, for min(a, b) < 8, in the
// form both the power series and the prefactor of the recurrence build on: ln of the beta
// function's remaining factor, and the factors left in front of the exponential. The ratio
// often needs both at the same shapes and forms these once for the two.
struct BetaShapeTerms {
    double log_part = 0.0;      // subtracted from the exponent a ln x + b ln y
    double gamma_factor = 1.0;  // max(a, b) <= 1: Gamma(1 + a + b)/(Gamma(1 + a) Gamma(1 + b));
                                // 1 < max(a, b) < 8: 1 + gam1(c - 1), c the lowered max
    double sum_factor = 1.0;    // 1 < max(a, b) < 8: 1/Gamma(1 + min(a, b) + c - 1)
};
[[gnu::visibility("hidden")]] BetaShapeTerms beta_shape_terms(double a, double b);

// I_x(a, b) in *w and I_y(b, a) in *w1, with the error codes and methods of bratio_.
int beta_ratio_exact(double a, double b, DoubleDouble x, DoubleDouble y, double *w, double *w1, int *ierr);

// I_x(a, b) and its complement where the law is a point mass at a/(a + b) to double precision
// (both shapes above 1e34, or a sum that overflows): placed by the sign of
// x b - y a = (a + b)(x - a/(a + b)), formed exactly from two-products (fma) of the quarter
// shapes, which cannot overflow; at the mass itself 1/2. One shape infinite puts the mass at
// 0 or 1; both infinite are taken as equal, the mass at 1/2. 0 < x < 1.
[[gnu::visibility("hidden")]] void point_mass_ratio(double a, double b, double x, double y, double *w, double *w1);

// x^a y^b / B(a, b) (brcomp_) and exp(mu) x^a y^b / B(a, b) (brcmp1_); the second takes
// the shape terms of (a, b) from its caller.
[[gnu::visibility("hidden")]] double beta_prefactor_exact(double a, double b, DoubleDouble x, DoubleDouble y);
[[gnu::visibility("hidden")]] double beta_prefactor_scaled_exact(int mu, double a, double b, DoubleDouble x,
                                                                 DoubleDouble y, const BetaShapeTerms &terms);

}  // namespace kelvo::special
