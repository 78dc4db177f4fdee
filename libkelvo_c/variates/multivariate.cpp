// Vector-valued deviates and the random permutation.
//
// Multivariate normal: the covariance is factored once by Cholesky (R^T R, upper triangle R)
// and packed with the mean into a parameter vector; each draw is mean + R^T z with z standard
// normal. Multinomial: conditional binomial draws, one category after the other.
#include <cmath>
#include <cstring>

#include "host_interface.h"
#include "kelvo/kelvo.h"

namespace {

// 1-based element (i, j) of a column-major matrix with leading dimension ld.
inline double &at(double *a, int ld, int i, int j) {
    return a[(i - 1) + static_cast<long>(j - 1) * ld];
}

// Position (1-based) of R(j, i), j <= i, in the parameter vector of dimension p: the upper
// triangle follows p and the mean, row by row.
inline long factor_position(int p, int j, int i) {
    return p + 1 + static_cast<long>(j - 1) * p - static_cast<long>(j - 1) * (j - 2) / 2 + (i - j + 1);
}

void report_not_positive_definite() {
    static int status = 0;
    static int unit = 0;
    char text[] = "Rand: COV not positive definite";
    basout_(&status, &unit, text, static_cast<long>(std::strlen(text)));
}

}  // namespace

extern "C" {

double sdot_(int *n, double *x, int *incx, double *y, int *incy) {
    double s = 0.0;
    if (*n <= 0) return s;
    if (*incx == 1 && *incy == 1) {
        // Unrolled by five: the leftover products first, then groups summed left to right.
        int m = *n % 5;
        for (int i = 0; i < m; ++i) s += x[i] * y[i];
        for (int i = m; i < *n; i += 5)
            s = s + x[i] * y[i] + x[i + 1] * y[i + 1] + x[i + 2] * y[i + 2] + x[i + 3] * y[i + 3] +
                x[i + 4] * y[i + 4];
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
    int p = static_cast<int>(parm[0]);
    for (int i = 0; i < p; ++i) work[i] = snorm_();
    for (int i = 1; i <= p; ++i) {
        double s = 0.0;
        for (int j = 1; j <= i; ++j) s += parm[factor_position(p, j, i) - 1] * work[j - 1];
        x[i - 1] = s + parm[i];
    }
    return 0;
}

int genmul_(int *n, double *p, int *ncat, int *ix) {
    if (*ncat < 1) return 0;  // no category to count into
    int ntot = *n;
    double sum = 1.0;
    for (int i = 0; i < *ncat; ++i) ix[i] = 0;
    for (int icat = 0; icat < *ncat - 1; ++icat) {
        double prob = p[icat] / sum;
        // Rounding in the running remainder can push the conditional probability just past 1.
        if (prob > 1.0) prob = 1.0;
        ix[icat] = ignbin_(&ntot, &prob);
        ntot -= ix[icat];
        if (ntot <= 0) return 0;
        sum -= p[icat];
    }
    ix[*ncat - 1] = ntot;
    return 0;
}

int genprm_(double *array, int *n) {
    double high = *n;
    for (int i = 1; i <= *n; ++i) {
        double low = i;
        double drawn = ignuin_(&low, &high);
        if (!(drawn >= low && drawn <= high)) return 0;  // a range ignuin_ cannot draw from
        int j = static_cast<int>(drawn);
        double t = array[j - 1];
        array[j - 1] = array[i - 1];
        array[i - 1] = t;
    }
    return 0;
}

}  // extern "C"
