// Normal and Student's t quantile approximations: the normal quantile of normal_quantile.h
// (AS 70 refined by one Halley step on the normal kernel), exported, and the expansion of the
// t quantile in powers of 1/df about the normal quantile (E. A. Cornish and R. A. Fisher,
// 1937; the form of Abramowitz and Stegun 26.7.5).
#include <cmath>

#include "kelvo/kelvo.h"
#include "normal_quantile.h"

using namespace kelvo::special;

extern "C" {

double stvaln_(double *p) { return normal::starting_value(*p); }

double dinvnr_(double *p, double *q) { return normal::quantile(*p, *q); }

double dt1_(double *p, double *q, double *df) {
    constexpr double coef[4][5] = {
        {1.0, 1.0, 0.0, 0.0, 0.0},
        {3.0, 16.0, 5.0, 0.0, 0.0},
        {-15.0, 17.0, 19.0, 3.0, 0.0},
        {-945.0, -1920.0, 1482.0, 776.0, 79.0},
    };
    constexpr double denom[4] = {4.0, 96.0, 384.0, 92160.0};
    constexpr int ideg[4] = {2, 3, 4, 5};
    const double x = std::fabs(normal::quantile_by_newton(*p, *q));
    double xx = x * x;
    double sum = x;
    double denpow = 1.0;
    for (int i = 0; i < 4; ++i) {
        const double term = normal::polynomial(coef[i], ideg[i], xx) * x;
        denpow *= *df;
        sum += term / (denpow * denom[i]);
    }
    return *p >= 0.5 ? sum : -sum;
}

}  // extern "C"
