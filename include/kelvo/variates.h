/* Kelvo: random deviates, from the current generator and from generator objects.
 * Part of the public C interface of libkelvo_c; kelvo/kelvo.h includes every part. */
#ifndef KELVO_VARIATES_H
#define KELVO_VARIATES_H

#include <stdint.h>

#include "kelvo/generators.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Deviates ---------------------------------------------------------------------------
 * Drawn through ranf_ from the current generator; arguments by address, only read. Set-ups
 * are kept between calls while the parameters repeat; the results never depend on them.
 * Outside their domains sgamma_, genbet_ and igngeom return NaN and the integer routines -1,
 * without drawing; gengam_, genchi_, genf_, gennch_ and gennf_ give NaN without drawing
 * wherever a parameter (a NaN, a shape or degrees of freedom not positive, a negative
 * noncentrality) makes their result NaN. */
double snorm_(void);                       /* standard normal */
double sexpo_(void);                       /* standard exponential (mean 1) */
double sgamma_(double *a);                 /* gamma of shape *a > 0, scale 1 */
double genunf_(double *low, double *high); /* *low + (*high - *low) ranf_() */
double gennor_(double *av, double *sd);    /* *sd snorm_() + *av */
double gengam_(double *a, double *r);      /* sgamma_(r) / *a: *a is the rate, *r the shape */
double genexp_(double *av);                /* sexpo_() * *av */
/* Beta of shapes *aa, *bb > 0, in [0, 1]. */
double genbet_(double *aa, double *bb);
/* Chi-square with *df > 0 degrees of freedom. */
double genchi_(double *df);
/* F with *dfn, *dfd > 0 degrees of freedom. When the ratio would overflow it prints two
 * console lines and returns 1.0e37 in single precision (9.999999933815813e36); so does gennf_. */
double genf_(double *dfn, double *dfd);
/* Noncentral chi-square, *df >= 1, noncentrality *xnonc >= 0 (NaN for a negative one); below
 * 1.000001 degrees of freedom the deviate is that of one degree of freedom. */
double gennch_(double *df, double *xnonc);
/* Noncentral F, *dfn >= 1 (as gennch_), *dfd > 0, *xnonc >= 0. */
double gennf_(double *dfn, double *dfd, double *xnonc);
/* Binomial, *n >= 0 trials of probability 0 <= *pp <= 1 (NaN is outside). */
int ignbin_(int *n, double *pp);
/* Poisson of mean *mu >= 0; 2147483647 for a mean above 2e9, whose deviates may not fit. */
int ignpoi_(double *mu);
/* Failures before the *n-th success, *n >= 0 (0 without drawing for *n = 0), success
 * probability 0 <= *p <= 1; 2147483647 where the Poisson mean of the mixture exceeds 2e9
 * (always for *p = 0). */
int ignnbn_(int *n, double *p);
/* Trials up to the first success, 0 < p <= 1 (1 without drawing for p = 1). */
double igngeom(double p);
/* |a| with the sign of b; b = -0.0 counts as non-negative. */
double fsign1(double a, double b);
double fsign(double a, double b);
/* out[i] := the routine's deviate for i = 0 .. count-1 in order (integers as doubles): the
 * same draws and results as count successive calls, without a call per element (nothing when
 * count <= 0). */
void fill_genbet(double *out, int64_t count, double *aa, double *bb);
void fill_genf(double *out, int64_t count, double *dfn, double *dfd);
void fill_gengam(double *out, int64_t count, double *a, double *r);
void fill_gennor(double *out, int64_t count, double *av, double *sd);
void fill_ignnbn(double *out, int64_t count, int *n, double *p);
void fill_ignbin(double *out, int64_t count, int *n, double *pp);
void fill_gennch(double *out, int64_t count, double *df, double *xnonc);
void fill_gennf(double *out, int64_t count, double *dfn, double *dfd, double *xnonc);
void fill_genchi(double *out, int64_t count, double *df);

/* ---- Multivariate deviates and permutations ------------------------------------------
 * Matrices are column-major with leading dimension ld. Every routine returns 0. */
/* Factors the covariance cov (p by p, upper triangle read and overwritten) and packs p, the
 * mean and the Cholesky factor into parm (p*(p+3)/2 + 1 doubles). *ierr = 1, after the console
 * line "Rand: COV not positive definite", when cov is not positive definite (NaN included). */
int setgmn_(double *mean, double *cov, int *ld, int *p, double *parm, int *ierr);
/* One multivariate normal draw x (p values) from parm, using work (p values) as scratch. */
int genmn_(double *parm, double *x, double *work);
/* Cholesky factor of the upper triangle of a (n by n): *info = 0, or the first column whose
 * pivot is not positive. The strictly lower triangle is neither read nor written. */
int spofa_(double *a, int *ld, int *n, int *info);
/* Sum of x(i) * y(i) over n elements with the given strides. BLAS defines a single-precision
 * sdot_: the library's routines always use this one; a program that also links BLAS (or
 * LAPACK, which calls BLAS's) must name -lblas before -lkelvo_c on its link line. */
double sdot_(int *n, double *x, int *incx, double *y, int *incy);
/* Multinomial counts ix (ncat values) of N trials; P holds the first ncat - 1 probabilities,
 * the last category takes the rest. Nothing is written when ncat < 1. */
int genmul_(int *N, double *P, int *ncat, int *ix);
/* count successive genmul_ vectors, vector j at ix + j * ncat (count * ncat values): the same
 * draws and counts as count calls (nothing when count <= 0 or ncat < 1). */
void fill_genmul(int *ix, int64_t count, int *N, double *P, int *ncat);
/* Permutes array (n values) in place, every order equally likely. */
int genprm_(double *array, int *n);

/* ---- Deviates of generator objects ----------------------------------------------------
 * The deviates above under the name kelvo_<routine without its trailing underscore>, drawing
 * from a generator object (kelvo/generators.h), the object first and the parameters by value:
 * the same draws, results and failure values. */
double kelvo_snorm(kelvo_generator *g);
double kelvo_sexpo(kelvo_generator *g);
double kelvo_sgamma(kelvo_generator *g, double a);
double kelvo_genunf(kelvo_generator *g, double low, double high);
double kelvo_gennor(kelvo_generator *g, double av, double sd);
double kelvo_gengam(kelvo_generator *g, double a, double r);
double kelvo_genexp(kelvo_generator *g, double av);
double kelvo_genbet(kelvo_generator *g, double aa, double bb);
double kelvo_genchi(kelvo_generator *g, double df);
double kelvo_genf(kelvo_generator *g, double dfn, double dfd);
double kelvo_gennch(kelvo_generator *g, double df, double xnonc);
double kelvo_gennf(kelvo_generator *g, double dfn, double dfd, double xnonc);
int kelvo_ignbin(kelvo_generator *g, int n, double pp);
int kelvo_ignpoi(kelvo_generator *g, double mu);
int kelvo_ignnbn(kelvo_generator *g, int n, double p);
double kelvo_igngeom(kelvo_generator *g, double p);
void kelvo_fill_gennor(kelvo_generator *g, double *out, int64_t count, double av, double sd);
void kelvo_fill_gengam(kelvo_generator *g, double *out, int64_t count, double a, double r);
void kelvo_fill_genbet(kelvo_generator *g, double *out, int64_t count, double aa, double bb);
void kelvo_fill_genchi(kelvo_generator *g, double *out, int64_t count, double df);
void kelvo_fill_genf(kelvo_generator *g, double *out, int64_t count, double dfn, double dfd);
void kelvo_fill_gennch(kelvo_generator *g, double *out, int64_t count, double df, double xnonc);
void kelvo_fill_gennf(kelvo_generator *g, double *out, int64_t count, double dfn, double dfd, double xnonc);
void kelvo_fill_ignbin(kelvo_generator *g, double *out, int64_t count, int n, double pp);
void kelvo_fill_ignnbn(kelvo_generator *g, double *out, int64_t count, int n, double p);
/* parm from setgmn_, which does not depend on the generator. */
void kelvo_genmn(kelvo_generator *g, double *parm, double *x, double *work);
void kelvo_genmul(kelvo_generator *g, int n, double *p, int ncat, int *ix);
void kelvo_fill_genmul(kelvo_generator *g, int *ix, int64_t count, int n, double *p, int ncat);
void kelvo_genprm(kelvo_generator *g, double *array, int n);

#ifdef __cplusplus
}
#endif

#endif /* KELVO_VARIATES_H */
