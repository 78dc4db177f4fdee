// Normal and Student's t quantile approximations: the rational starting value of R. E. Odeh and
// J. O. Evans, "The percentage points of the normal distribution", Applied Statistics 23 (1974),
// algorithm AS 70; Newton's refinement of it on the normal kernel cumnor_; and the expansion of
// the t quantile in powers of 1/df about the normal quantile (E. A. Cornish and R. A. Fisher,
// 1937; the form of Abramowitz and Stegun 26.7.5).
#include <cmath>

#include "kelvo/kelvo.h"

extern "C" {

double stvaln_(double *p) {
    constexpr double num[5] = {-0.322232431088, -1.0, -0.342242088547, -0.0204231210245, -4.53642210148e-05};
    constexpr double den[5] = {0.099348462606, 0.588581570495, 0.531103462366, 0.10353775285, 0.0038560700634};
    double sign;
    double z;
    if (*p <= 0.5) {
        sign = -1.0;
        z = *p;
    } else {
        sign = 1.0;
        z = 1.0 - *p;
    }
    double y = std::sqrt(-2.0 * std::log(z));
    int five = 5;
    return sign *
           (y + devlpl_(const_cast<double *>(num), &five, &y) / devlpl_(const_cast<double *>(den), &five, &y));
}

// x with Phi(x) = p, refined by at most 100 Newton steps from the smaller of p and q; when
// they do not converge, the starting value is returned.
double dinvnr_(double *p, double *q) {
    constexpr double r2pi = 0.3989422804014326;  // 1/sqrt(2 pi)
    constexpr int maxit = 100;
    constexpr double eps = 1e-13;
    const bool lower = *p <= *q;
    double pp = lower ? *p : *q;
    if (pp == 0.5) return 0.0;
    const double strtx = stvaln_(&pp);
    double xcur = strtx;
    for (int i = 0; i < maxit; ++i) {
        double cum;
        double ccum;
        cumnor_(&xcur, &cum, &ccum);
        const double dx = (cum - pp) / (r2pi * std::exp(-0.5 * xcur * xcur));
        xcur -= dx;
        if (std::fabs(dx / xcur) < eps) return lower ? xcur : -xcur;
    }
    return lower ? strtx : -strtx;
}

double dt1_(double *p, double *q, double *df) {
    constexpr double coef[4][5] = {
        {1.0, 1.0, 0.0, 0.0, 0.0},
        {3.0, 16.0, 5.0, 0.0, 0.0},
        {-15.0, 17.0, 19.0, 3.0, 0.0},
        {-945.0, -1920.0, 1482.0, 776.0, 79.0},
    };
    constexpr double denom[4] = {4.0, 96.0, 384.0, 92160.0};
    constexpr int ideg[4] = {2, 3, 4, 5};
    const double x = std::fabs(dinvnr_(p, q));
    double xx = x * x;
    double sum = x;
    double denpow = 1.0;
    for (int i = 0; i < 4; ++i) {
        int degree = ideg[i];
        const double term = devlpl_(const_cast<double *>(coef[i]), &degree, &xx) * x;
        denpow *= *df;
        sum += term / (denpow * denom[i]);
    }
    return *p >= 0.5 ? sum : -sum;
}

}  // extern "C"
