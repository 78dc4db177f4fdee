/* Kelvo: special functions: machine constants, elementary functions, gamma and incomplete gamma,
 * beta function and incomplete beta, inverse incomplete gamma, normal and t quantiles.
 * Part of the public C interface of libkelvo_c; kelvo/kelvo.h includes every part. */
#ifndef KELVO_SPECIAL_H
#define KELVO_SPECIAL_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Special functions: machine constants ---------------------------------------------
 * Read once from LAPACK's dlamch. spmpar_: 1 relative precision (2^-52), 2 smallest
 * normalized magnitude, 3 largest finite magnitude, anything else 0.0. ipmpar_: 3 largest
 * 32-bit integer, 4 base, 9 smallest exponent, 10 largest exponent; anything else prints
 * "ipmpar called with wrong argument" and gives 0. */
double spmpar_(int *i);
int ipmpar_(int *i);
int largestint_(void);
/* *l = 0: largest safe argument of exp (about 709.78); otherwise the most negative argument
 * whose exponential is still normalized (about -708.39). */
double exparg_(int *l);

/* ---- Special functions: elementary ---------------------------------------------------
 * Arguments by address, never changed. Outside a routine's domain the result is NaN (or the
 * logarithm's infinity at a boundary). */
double esum_(int *mu, double *x); /* exp(mu + x) */
double rexp_(double *x);          /* exp(x) - 1 */
double dcddexpm1_(double *x);     /* exp(x) - 1, as rexp_ */
double alnrel_(double *a);        /* ln(1 + a) */
double logp1_(double *x);         /* ln(1 + x); NaN for x < -1 */
double lnp1m1_(double *s);        /* ln((1 + s)/(1 - s)), -1 < s < 1 */
double rlog_(double *x);          /* x - 1 - ln(x), x > 0 */
double rlog1_(double *x);         /* x - ln(1 + x), x > -1 */
/* The error function. libf2c defines an erf_ of its own (in single precision): the library's
 * routines always use this one; a program that also links libf2c and wants libf2c's must name
 * -lf2c before -lkelvo_c on its link line. */
double erf_(double *x);
double erfc1_(int *ind, double *x); /* erfc(x) for *ind = 0, else exp(x^2) erfc(x) */
double psi1_(double *x);            /* digamma; 0 at the poles and where not computable */
/* a[0] + a[1] x + ... + a[n-1] x^(n-1); NaN for *n < 1. */
double devlpl_(double *a, int *n, double *x);

/* ---- Special functions: gamma function and incomplete gamma ratio ----------------------
 * A NaN argument gives NaN (for gratio_ and grat1_ both ratios). */
double gamma_(double *a);            /* Gamma(a); 0 at a = 0, negative integers, |a| >= 1000, overflow */
double gamln_(double *a);            /* ln Gamma(a), a > 0 */
double gamln1_(double *a);           /* ln Gamma(1 + a), -0.2 <= a <= 1.25 */
double gam1_(double *a);             /* 1/Gamma(a + 1) - 1, -0.5 <= a <= 1.5 */
double alngam_(double *x);           /* ln Gamma(x), x > 0; NaN for x < 0 */
double rcomp_(double *a, double *x); /* e^-x x^a / Gamma(a), a > 0, x >= 0 */
/* P(a, x) in *ans and Q(a, x) = 1 - P in *qans; *ind 0 for full precision (5e-15), 1 for
 * 5e-7, anything else 5e-4. Negative a or x, a = x = 0 or a = x = infinity, and the
 * indeterminate cases for huge a with x extremely close to a give *ans = 2 and leave *qans
 * as it was. Returns 0. */
int gratio_(double *a, double *x, double *ans, double *qans, int *ind);
/* P and Q for a <= 1 given *r = e^-x x^a / Gamma(a), to tolerance *eps. Returns 0. */
int grat1_(double *a, double *x, double *r, double *p, double *q, double *eps);

/* ---- Special functions: beta function and beta prefactors ------------------------------ */
double betaln_(double *a0, double *b0);                              /* ln B(a0, b0), a0, b0 > 0 */
double bcorr_(double *a0, double *b0);                               /* del(a0) + del(b0) - del(a0 + b0), a0, b0 >= 8 */
double algdiv_(double *a, double *b);                                /* ln(Gamma(b)/Gamma(a + b)), b >= 8 */
double gsumln_(double *a, double *b);                                /* ln Gamma(a + b), 1 <= a, b <= 2 */
double brcomp_(double *a, double *b, double *x, double *y);          /* x^a y^b / B(a, b) */
double brcmp1_(int *mu, double *a, double *b, double *x, double *y); /* exp(mu) x^a y^b / B(a, b) */

/* ---- Special functions: incomplete beta ratio ------------------------------------------
 * bratio_: *w = I_x(a, b), *w1 = 1 - I_x(a, b), *y = 1 - *x. *ierr: 0 success; 1 a < 0 or
 * b < 0; 2 a = b = 0; 3 x outside [0, 1]; 4 y outside [0, 1]; 5 |x + y - 1| > 3 eps;
 * 6 x = a = 0; 7 y = b = 0 (w = w1 = 0 on these errors; a NaN fails its check); 8 no value
 * (a = b = infinity, or a series or fraction reached its cap: w = w1 = NaN). Returns 0.
 * The methods below give NaN for a NaN argument. */
int bratio_(double *a, double *b, double *x, double *y, double *w, double *w1, int *ierr);
double bpser_(double *a, double *b, double *x, double *eps); /* power series, b <= 1 or b x <= 0.7 */
double apser_(double *a, double *b, double *x, double *eps); /* I_{1-x}(b, a), tiny a */
double fpser_(double *a, double *b, double *x, double *eps); /* tiny b, x <= 0.5 */
/* I_x(a, b) - I_x(a + n, b) */
double bup_(double *a, double *b, double *x, double *y, int *n, double *eps);
/* continued fraction, a, b > 1, lambda = (a + b) y - b */
double bfrac_(double *a, double *b, double *x, double *y, double *lambda, double *eps);
/* adds the expansion for a >= 15, b <= 1 to *w; *ierr 1 (w unchanged) when it cannot */
int bgrat_(double *a, double *b, double *x, double *y, double *w, double *eps, int *ierr);
/* asymptotic expansion, a, b >= 15, lambda = (a + b) y - b >= 0 */
double basym_(double *a, double *b, double *lambda, double *eps);

/* ---- Special functions: inverse incomplete gamma ratio ---------------------------------
 * *x with P(a, x) = *p, Q(a, x) = *q; *x0 > 0 is a first approximation (<= 0: none). *ierr:
 * 0 without iteration, n > 0 after n iterations, -2 a <= 0, -3 no solution (the first
 * approximation underflows), -4 |p + q - 1| > eps, -6 20 iterations without meeting the
 * stopping rules (x the latest iterate), -7 an iterate became <= 0, -8 accuracy uncertain
 * (x the current approximation or the largest double). A NaN fails the checks (-2, -4).
 * Returns 0. */
int gaminv_(double *a, double *x, double *x0, double *p, double *q, int *ierr);

/* ---- Special functions: normal and Student's t quantile approximations ---------------
 * p and q = 1 - p in (0, 1) and df > 0 are the caller's to check; outside them the result
 * is NaN or an infinity. */
double stvaln_(double *p);                     /* starting value for Phi(x) = p (AS 70) */
double dinvnr_(double *p, double *q);          /* x with Phi(x) = p, Newton on cumnor_ */
double dt1_(double *p, double *q, double *df); /* starting value for the t quantile */

#ifdef __cplusplus
}
#endif

#endif /* KELVO_SPECIAL_H */
