// The exported vector-valued deviates and the random permutation over the current generator,
// and the Cholesky factoring of the multivariate normal's covariance (R^T R, upper triangle R),
// done once and packed with the mean into a parameter vector.
#include <cmath>

#include "uniform_source.h"
#include "messages.h"
#include "kelvo/kelvo.h"
#include "variates.h"

namespace {

// 1-based element (i, j) of a column-major matrix with leading dimension ld.
inline double &at(double *a, int ld, int i, int j) { return a[(i - 1) + static_cast<long>(j - 1) * ld]; }

void report_not_positive_definite() { kelvo::print_line("Rand: COV not positive definite"); }

}  // namespace

using kelvo::with_current_source;
using namespace kelvo::variates;

extern "C" {

double sdot_(int *n, double *x, int *incx, double *y, int *incy) {
    double s = 0.0;
    if (*n <= 0) return s;
    if (*incx == 1 && *incy == 1) {
        // Unrolled by five: the leftover products first, then groups summed left to right.
        int m = *n % 5;
        for (int i = 0; i < m; ++i) s += x[i] * y[i];
        for (int i = m; i < *n; i += 5)
            s = s + x[i] * y[i] + x[i + 1] * y[i + 1] + x[i + 2] * y[i + 2] + x[i + 3] * y[i + 3] + x[i + 4] * y[i + 4];
        return s;
    }
    long ix = *incx < 0 ? static_cast<long>(1 - *n) * *incx : 0;
    long iy = *incy < 0 ? static_cast<long>(1 - *n) * *incy : 0;
    for (int i = 0; i < *n; ++i, ix += *incx, iy += *incy) s += x[ix] * y[iy];
    return s;
}

int spofa_(double *a, int *ld, int *n, int *info) {
    for (int j = 1; j <= *n; ++j) {
        *info = j;
        double s = 0.0;
        for (int k = 1; k <= j - 1; ++k) {
            int km1 = k - 1, one = 1;
            double t = at(a, *ld, k, j) - sdot_(&km1, &at(a, *ld, 1, k), &one, &at(a, *ld, 1, j), &one);
            t /= at(a, *ld, k, k);
            at(a, *ld, k, j) = t;
            s += t * t;
        }
        s = at(a, *ld, j, j) - s;
        // Written so that a NaN pivot counts as not positive definite, like a non-positive one.
        if (!(s > 0.0)) return 0;
        at(a, *ld, j, j) = std::sqrt(s);
    }
    *info = 0;
    return 0;
}

int setgmn_(double *mean, double *cov, int *ld, int *p, double *parm, int *ierr) {
    parm[0] = *p;
    for (int i = 0; i < *p; ++i) parm[i + 1] = mean[i];
    int info = 0;
    spofa_(cov, ld, p, &info);
    *ierr = 0;
    if (info != 0) {
        report_not_positive_definite();
        *ierr = 1;
        return 0;
    }
    long k = *p + 1;
    for (int i = 1; i <= *p; ++i) {
        for (int j = i; j <= *p; ++j) {
            ++k;
            parm[k - 1] = at(cov, *ld, i, j);
        }
    }
    return 0;
}

int genmn_(double *parm, double *x, double *work) {
    with_current_source([&](auto &u) { multivariate_normal_deviate(u, global_caches, parm, x, work); });
    return 0;
}

int genmul_(int *n, double *p, int *ncat, int *ix) {
    with_current_source([&](auto &u) { multinomial_deviate(u, global_caches, *n, p, *ncat, ix); });
    return 0;
}

void fill_genmul(int *ix, int64_t count, int *n, double *p, int *ncat) {
    with_current_source([&](auto &u) { multinomial_deviates(u, global_caches, *n, p, *ncat, ix, count); });
}

int genprm_(double *array, int *n) {
    with_current_source([&](auto &u) { permutation(u, global_caches, array, *n); });
    return 0;
}

}  // extern "C"
