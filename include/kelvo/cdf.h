/* Kelvo: distribution functions: the solvers, the cumulative kernels and the distribution drivers.
 * Part of the public C interface of libkelvo_c; kelvo/kelvo.h includes every part. */
#ifndef KELVO_CDF_H
#define KELVO_CDF_H

#include <stdint.h>

#include "kelvo/special.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Solvers: bracketing search and zero finder -------------------------------------
 * Reverse communication: a step returns *status = 1 with a point *x; evaluate F there, put
 * F(x) - target in *fval and call the step again, until *status is not 1. Start a solve with
 * *status = 0 after its set-up call. One solve at a time in the process; every routine
 * returns 0.
 *
 * Search over [small, big]: *status 0 = answer in *x; -1 = the answer is outside the range
 * (*below_range = 1 below small, 0 above big; *f_above = 1 when F - target is positive where
 * the search stopped); -100 = start value outside [small, big] (a console line says so). */
int dstinv_(double *small, double *big, double *abs_step, double *rel_step, double *step_factor, double *abs_tol,
            double *rel_tol);
int dinvr_(int *status, double *x, double *fval, int *below_range, int *f_above);
int dinvr_0_(int selector, int *status, double *x, double *fval, int *below_range, int *f_above, double *small,
             double *big, double *abs_step, double *rel_step, double *step_factor, double *abs_tol, double *rel_tol);
/* Zero finder on [x_low_init, x_high_init], where F - target changes sign: *status 0 = the
 * zero lies between *x_low (best estimate) and *x_high; -1 = no sign change at the two ends
 * (flags as for the search) or in the final interval, or no convergence within 100000
 * evaluations (possible only with zero tolerances). */
int dstzr_(double *x_low_init, double *x_high_init, double *abs_tol, double *rel_tol);
int dzror_(int *status, double *x, double *fval, double *x_low, double *x_high, int *below_range, int *f_above);
int dzror_0_(int selector, int *status, double *x, double *fval, double *x_low, double *x_high, int *below_range,
             int *f_above, double *x_low_init, double *x_high_init, double *abs_tol, double *rel_tol);

/* ---- Cumulative kernels ---------------------------------------------------------------
 * Each writes the lower tail *cum and the upper tail *ccum of its distribution at one point,
 * each computed directly where the method allows; arguments are only read. Counts (s, xn)
 * are not rounded. Outside the domain the values are those of the ratio underneath: the
 * gamma-based kernels pass on the incomplete gamma ratio's failure value 2 in the lower
 * tail. Every kernel returns 0. */
int cumbet_(double *x, double *y, double *a, double *b, double *cum, double *ccum); /* y = 1 - x */
int cumbin_(double *s, double *xn, double *pr, double *ompr, double *cum, double *ccum);
int cumnbn_(double *s, double *xn, double *pr, double *ompr, double *cum, double *ccum);
int cumgam_(double *x, double *a, double *cum, double *ccum); /* shape a, unit scale */
int cumchi_(double *x, double *df, double *cum, double *ccum);
int cumpoi_(double *s, double *xlam, double *cum, double *ccum); /* P(at most s) */
int cumf_(double *f, double *dfn, double *dfd, double *cum, double *ccum);
int cumt_(double *t, double *df, double *cum, double *ccum);
int cumnor_(double *arg, double *cum, double *ccum); /* standard normal */
/* Noncentral chi-square and F with noncentrality pnonc (Poisson mixtures, relative accuracy
 * about 1e-5 and 1e-4 of the series' stopping tests). */
int cumchn_(double *x, double *df, double *pnonc, double *cum, double *ccum);
int cumfnc_(double *f, double *dfn, double *dfd, double *pnonc, double *cum, double *ccum);

/* ---- Distribution functions -------------------------------------------------------------
 * One driver per distribution computes the quantity chosen by *which from the others:
 * 1 the pair P, Q; 2, 3, ... in turn the arguments after q (a value with its complement, X
 * with Y or PR with OMPR, counting as one). *status: 0 success; -1 *which out of range
 * (*bound 1 or the largest which); -k the k-th argument (which counted first) out of range
 * (*bound the limit); 1 / 2 the answer lies below / above the search range (*bound that
 * end); 3 P + Q is not 1; 4 X + Y or PR + OMPR is not 1 (*bound 0 for a negative sum, else
 * 1); 10 the incomplete gamma ratio failed (cdfchi_, cdfgam_) or the noncentral sum did
 * (cdfchn_, cdffnc_: P and Q NaN); -100 the search could not start inside its range (a
 * console line says so). *bound is written only when *status is not 0. A NaN among the arguments read makes the computed values NaN with status 0. The
 * drivers are re-entrant (each call solves on its own state) and return 0. */
int cdfbet_(int *which, double *p, double *q, double *x, double *y, double *a, double *b, int *status, double *bound);
int cdfbin_(int *which, double *p, double *q, double *s, double *xn, double *pr, double *ompr, int *status,
            double *bound);
int cdfchi_(int *which, double *p, double *q, double *x, double *df, int *status, double *bound);
int cdfchn_(int *which, double *p, double *q, double *x, double *df, double *pnonc, int *status, double *bound);
int cdff_(int *which, double *p, double *q, double *f, double *dfn, double *dfd, int *status, double *bound);
int cdffnc_(int *which, double *p, double *q, double *f, double *dfn, double *dfd, double *pnonc, int *status,
            double *bound);
int cdfgam_(int *which, double *p, double *q, double *x, double *shape, double *rate, int *status, double *bound);
int cdfnbn_(int *which, double *p, double *q, double *s, double *xn, double *pr, double *ompr, int *status,
            double *bound);
int cdfnor_(int *which, double *p, double *q, double *x, double *mean, double *sd, int *status, double *bound);
int cdfpoi_(int *which, double *p, double *q, double *s, double *xlam, int *status, double *bound);
int cdft_(int *which, double *p, double *q, double *t, double *df, int *status, double *bound);

/* ---- Distribution functions over arrays -----------------------------------------------------
 * kelvo_cdfX_array runs the driver cdfX_ with one *which over count elements: element e of
 * each argument is at its pointer + e. It stops at the first element whose *status is not 0,
 * leaving that status and *bound as the driver gives them and the element's index in *failed;
 * when every element succeeds, *status is 0 and *failed is count (0 when count < 1). Every
 * value is the one the driver gives for that element alone; within one call the kernel's
 * values at points met again (recurring arguments, the points where every search starts) are
 * taken from a fixed-size table on the call's own stack, so the functions stay re-entrant.
 * Return 0. */
int kelvo_cdfbet_array(int which, int64_t count, double *p, double *q, double *x, double *y, double *a, double *b,
                       int *status, double *bound, int64_t *failed);
int kelvo_cdfbin_array(int which, int64_t count, double *p, double *q, double *s, double *xn, double *pr, double *ompr,
                       int *status, double *bound, int64_t *failed);
int kelvo_cdfchi_array(int which, int64_t count, double *p, double *q, double *x, double *df, int *status,
                       double *bound, int64_t *failed);
int kelvo_cdfchn_array(int which, int64_t count, double *p, double *q, double *x, double *df, double *pnonc,
                       int *status, double *bound, int64_t *failed);
int kelvo_cdff_array(int which, int64_t count, double *p, double *q, double *f, double *dfn, double *dfd, int *status,
                     double *bound, int64_t *failed);
int kelvo_cdffnc_array(int which, int64_t count, double *p, double *q, double *f, double *dfn, double *dfd,
                       double *pnonc, int *status, double *bound, int64_t *failed);
int kelvo_cdfgam_array(int which, int64_t count, double *p, double *q, double *x, double *shape, double *rate,
                       int *status, double *bound, int64_t *failed);
int kelvo_cdfnbn_array(int which, int64_t count, double *p, double *q, double *s, double *xn, double *pr, double *ompr,
                       int *status, double *bound, int64_t *failed);
int kelvo_cdfnor_array(int which, int64_t count, double *p, double *q, double *x, double *mean, double *sd, int *status,
                       double *bound, int64_t *failed);
int kelvo_cdfpoi_array(int which, int64_t count, double *p, double *q, double *s, double *xlam, int *status,
                       double *bound, int64_t *failed);
int kelvo_cdft_array(int which, int64_t count, double *p, double *q, double *t, double *df, int *status, double *bound,
                     int64_t *failed);

#ifdef __cplusplus
}
#endif

#endif /* KELVO_CDF_H */
