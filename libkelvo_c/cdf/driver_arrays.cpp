// The drivers over arrays: one `which`, element e of every argument at its pointer + e, a stop
// at the first element that fails. Each call keeps its kernel's values in a table of its own
// (kernel_calls.h); the normal driver, whose kernel costs less than a look-up, runs element by
// element as exported.
#include "kernel_calls.h"

namespace {

// Runs element(e) for e = 0, 1, ... up to count, stopping at the first whose status is not 0.
template <class Element>
int run_elements(int64_t count, int *status, int64_t *failed, Element &&element) {
    *status = 0;
    // The signed index makes a zero or negative count run no element at all, which leaves status
    // at 0.
    for (int64_t e = 0; e < count; ++e) {
        element(e);
        // Both signs of status stop the run. An element with a NaN input does not: the drivers'
        // NaN rule writes NaN to its computed arguments and reports 0, so the elements after it
        // are still solved.
        if (*status != 0) {
            *failed = e;
            // With count 5 and a failure at e = 2, failed is 2, elements 0 and 1 hold their
            // results, and 3 and 4 stay untouched. The bound written with the status belongs to
            // element 2.
            return 0;
        }
    }
    *failed = count < 1 ? 0 : count;
    // The return value is 0 on failure too, so callers must read status. A failed of 0 can mean an
    // empty run or a failure at the first element, and only status tells them apart.
    return 0;
}

}  // namespace

using namespace kelvo::cdf;

extern "C" {

int kelvo_cdfbet_array(int which, int64_t count, double *p, double *q, double *x, double *y, double *a, double *b,
                       int *status, double *bound, int64_t *failed) {
    // Declared outside the lambda so that the table outlives each element. It takes about 12 KB of
    // stack: 256 entries of four key words and two doubles.
    CachedBeta cumbet;
    return run_elements(count, status, failed, [&](int64_t e) {
        beta_driver(cumbet, &which, p + e, q + e, x + e, y + e, a + e, b + e, status, bound);
    });
}

int kelvo_cdfbin_array(int which, int64_t count, double *p, double *q, double *s, double *xn, double *pr, double *ompr,
                       int *status, double *bound, int64_t *failed) {
    CachedBinomial cumbin;
    return run_elements(count, status, failed, [&](int64_t e) {
        binomial_driver(cumbin, &which, p + e, q + e, s + e, xn + e, pr + e, ompr + e, status, bound);
    });
}

int kelvo_cdfchi_array(int which, int64_t count, double *p, double *q, double *x, double *df, int *status,
                       double *bound, int64_t *failed) {
    CachedChiSquare cumchi;
    return run_elements(count, status, failed, [&](int64_t e) {
        chi_square_driver(cumchi, &which, p + e, q + e, x + e, df + e, status, bound);
    });
}

int kelvo_cdfchn_array(int which, int64_t count, double *p, double *q, double *x, double *df, double *pnonc,
                       int *status, double *bound, int64_t *failed) {
    CachedNoncentralChiSquare cumchn;
    return run_elements(count, status, failed, [&](int64_t e) {
        noncentral_chi_square_driver(cumchn, &which, p + e, q + e, x + e, df + e, pnonc + e, status, bound);
    });
}

int kelvo_cdff_array(int which, int64_t count, double *p, double *q, double *f, double *dfn, double *dfd, int *status,
                     double *bound, int64_t *failed) {
    // The key is f, dfn and dfd alone. The shape memo that f_tails also takes follows cum and ccum
    // and stays out of it.
    CachedF cumf;
    return run_elements(count, status, failed, [&](int64_t e) {
        f_driver(cumf, &which, p + e, q + e, f + e, dfn + e, dfd + e, status, bound);
    });
}

int kelvo_cdffnc_array(int which, int64_t count, double *p, double *q, double *f, double *dfn, double *dfd,
                       double *pnonc, int *status, double *bound, int64_t *failed) {
    CachedNoncentralF cumfnc;
    return run_elements(count, status, failed, [&](int64_t e) {
        noncentral_f_driver(cumfnc, &which, p + e, q + e, f + e, dfn + e, dfd + e, pnonc + e, status, bound);
    });
}

int kelvo_cdfgam_array(int which, int64_t count, double *p, double *q, double *x, double *shape, double *rate,
                       int *status, double *bound, int64_t *failed) {
    // The table is keyed by the two inputs the driver hands the kernel, not by the element's x,
    // shape and rate.
    CachedGamma cumgam;
    return run_elements(count, status, failed, [&](int64_t e) {
        gamma_driver(cumgam, &which, p + e, q + e, x + e, shape + e, rate + e, status, bound);
    });
}

int kelvo_cdfnbn_array(int which, int64_t count, double *p, double *q, double *s, double *xn, double *pr, double *ompr,
                       int *status, double *bound, int64_t *failed) {
    CachedNegativeBinomial cumnbn;
    return run_elements(count, status, failed, [&](int64_t e) {
        negative_binomial_driver(cumnbn, &which, p + e, q + e, s + e, xn + e, pr + e, ompr + e, status, bound);
    });
}

int kelvo_cdfnor_array(int which, int64_t count, double *p, double *q, double *x, double *mean, double *sd, int *status,
                       double *bound, int64_t *failed) {
    return run_elements(count, status, failed,
                        [&](int64_t e) { cdfnor_(&which, p + e, q + e, x + e, mean + e, sd + e, status, bound); });
}

int kelvo_cdfpoi_array(int which, int64_t count, double *p, double *q, double *s, double *xlam, int *status,
                       double *bound, int64_t *failed) {
    // Targets are subtracted after the look-up, so elements with different P can share entries: in
    // a search for S, the value stored for S = 5 and XLAM = 3 serves a later element with that
    // XLAM until a collision overwrites it.
    CachedPoisson cumpoi;
    return run_elements(count, status, failed, [&](int64_t e) {
        poisson_driver(cumpoi, &which, p + e, q + e, s + e, xlam + e, status, bound);
    });
}

int kelvo_cdft_array(int which, int64_t count, double *p, double *q, double *t, double *df, int *status, double *bound,
                     int64_t *failed) {
    // Entries outlast the shape memo, which t_driver makes anew for each element. That is sound
    // because the memo changes no value, only the work of a miss.
    CachedT cumt;
    return run_elements(count, status, failed,
                        [&](int64_t e) { t_driver(cumt, &which, p + e, q + e, t + e, df + e, status, bound); });
}

}  // extern "C"
