// Distribution functions that reduce to the regularized incomplete gamma ratio P(a, x) and
// its complement Q(a, x) (DiDonato and Morris, ACM TOMS 12, 1986): the gamma distribution of
// unit scale, chi-square, and the Poisson distribution, whose P(at most s) is the upper
// chi-square tail at 2 xlam with 2 (s + 1) degrees of freedom. Both tails come from the ratio
// itself; an invalid argument leaves the ratio's failure value 2 in the lower tail.

#include "kelvo/kelvo.h"

extern "C" {

int cumgam_(double *x, double *a, double *cum, double *ccum) {
    if (*x <= 0.0) {
        *cum = 0.0;
        *ccum = 1.0;
        return 0;
    }
    int full_precision = 0;
    gratio_(a, x, cum, ccum, &full_precision);
    return 0;
}

int cumchi_(double *x, double *df, double *cum, double *ccum) {
    double a = *df * 0.5;
    double xx = *x * 0.5;
    return cumgam_(&xx, &a, cum, ccum);
}

int cumpoi_(double *s, double *xlam, double *cum, double *ccum) {
    double df = 2.0 * (*s + 1.0);
    double chi = 2.0 * *xlam;
    double lower = 0.0, upper = 0.0;
    cumchi_(&chi, &df, &lower, &upper);
    *cum = upper;
    *ccum = lower;
    return 0;
}

}  // extern "C"
