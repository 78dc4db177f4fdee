// Distribution functions that reduce to the regularized incomplete beta ratio I_x(a, b) and
// its complement (DiDonato and Morris, ACM TOMS 18, 1992): the beta, binomial, negative
// binomial, F and Student's t distributions. Counts are not rounded: the discrete
// distributions are evaluated through their continuous beta form at any real s. Each tail is
// taken from the ratio directly, never as 1 minus the other.
#include "kelvo/kelvo.h"

extern "C" {

int cumbet_(double *x, double *y, double *a, double *b, double *cum, double *ccum) {
    if (*x <= 0.0) {
        *cum = 0.0;
        *ccum = 1.0;
    } else if (*y <= 0.0) {
        *cum = 1.0;
        *ccum = 0.0;
    } else {
        int ierr = 0;
        bratio_(a, b, x, y, cum, ccum, &ierr);
    }
    return 0;
}

// P(at most s successes in xn trials) = 1 - I_pr(s + 1, xn - s).
int cumbin_(double *s, double *xn, double *pr, double *ompr, double *cum, double *ccum) {
    if (*s < *xn) {
        double a = *s + 1.0;
        double b = *xn - *s;
        cumbet_(pr, ompr, &a, &b, ccum, cum);
    } else {
        *cum = 1.0;
        *ccum = 0.0;
    }
    return 0;
}

// P(at most s failures before the xn-th success) = I_pr(xn, s + 1).
int cumnbn_(double *s, double *xn, double *pr, double *ompr, double *cum, double *ccum) {
    double b = *s + 1.0;
    return cumbet_(pr, ompr, xn, &b, cum, ccum);
}

// The F distribution's upper tail is I_bx(dfd/2, dfn/2) at bx = dfd/(dfd + dfn f); whichever
// of bx and 1 - bx is at most 1/2 is computed by division, the other as its complement.
int cumf_(double *f, double *dfn, double *dfd, double *cum, double *ccum) {
    if (*f <= 0.0) {
        *cum = 0.0;
        *ccum = 1.0;
        return 0;
    }
    double u = *dfn * *f;
    double v = *dfd + u;
    double bx = *dfd / v, by;
    if (bx > 0.5) {
        by = u / v;
        bx = 1.0 - by;
    } else {
        by = 1.0 - bx;
    }
    double a = *dfd * 0.5, b = *dfn * 0.5;
    int ierr = 0;
    bratio_(&a, &b, &bx, &by, ccum, cum, &ierr);
    return 0;
}

// Student's t: P(|T| > |t|) = I_bx(df/2, 1/2) with bx = df/(df + t^2), split by the sign of t.
int cumt_(double *t, double *df, double *cum, double *ccum) {
    double tt = *t * *t;
    double v = *df + tt;
    double bx = *df / v;
    double by = tt / v;
    double a = *df * 0.5, half = 0.5;
    double r = 0.0, rc = 0.0;
    cumbet_(&bx, &by, &a, &half, &r, &rc);
    if (*t <= 0.0) {
        *cum = r * 0.5;
        *ccum = rc + r * 0.5;
    } else {
        *ccum = r * 0.5;
        *cum = rc + r * 0.5;
    }
    return 0;
}

}  // extern "C"
