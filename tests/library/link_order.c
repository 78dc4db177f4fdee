/* libkelvo_c beside libf2c, BLAS and LAPACK, which define some of the same names (erf_ in
 * libf2c, sdot_ in BLAS). The library's own routines must reach its own erf_ and sdot_
 * whatever the link order; LAPACK reaches BLAS's sdot_ when BLAS is named before libkelvo_c, as
 * the README asks. Prints what failed and exits 1. */
#include <kelvo/kelvo.h>
#include <math.h>
#include <stddef.h>
#include <stdio.h>

/* The program uses BLAS and libf2c itself (so that both stay on its list of needed libraries). */
float snrm2_(const int *n, const float *x, const int *incx);
double pow_dd(double *a, double *b);
void spotrf_(const char *uplo, const int *n, float *a, const int *lda, int *info, size_t uplo_length);
void spotf2_(const char *uplo, const int *n, float *a, const int *lda, int *info, size_t uplo_length);

static int failures = 0;

static void expect_near(const char *what, double got, double want, double tolerance) {
    if (!(fabs(got - want) <= tolerance)) {
        printf("%s: %.17g, expected %.17g\n", what, got, want);
        ++failures;
    }
}

/* The upper Cholesky factor of [4 2; 2 3] is [2 1; 0 sqrt(2)]. */
static void check_lapack(const char *name,
                         void (*factor)(const char *, const int *, float *, const int *, int *, size_t)) {
    float a[4] = {4, 2, 2, 3};
    int n = 2, info = -1;
    factor("U", &n, a, &n, &info, 1);
    expect_near(name, info, 0, 0);
    expect_near(name, a[0], 2, 1e-6);
    expect_near(name, a[2], 1, 1e-6);
    expect_near(name, a[3], sqrt(2.0), 1e-6);
}

int main(int argc, char **argv) {
    (void)argv;
    /* P(1/2, x) = erf(sqrt(x)) */
    double a = 0.5, x = 0.1, p = 0, q = 0;
    int ind = 0;
    gratio_(&a, &x, &p, &q, &ind);
    expect_near("gratio_(0.5, 0.1)", p, erf(sqrt(0.1)), 1e-14);

    double m[4] = {4, 2, 2, 3};
    int n = 2, info = -1;
    spofa_(m, &n, &n, &info);
    expect_near("spofa_ info", info, 0, 0);
    expect_near("spofa_ r11", m[0], 2, 1e-15);
    expect_near("spofa_ r12", m[2], 1, 1e-15);
    expect_near("spofa_ r22", m[3], sqrt(2.0), 1e-15);

    const float v[2] = {3, 4};
    const int two = 2, one = 1;
    expect_near("BLAS snrm2_", snrm2_(&two, v, &one), 5, 1e-6);
    double base = 2, power = 10;
    expect_near("libf2c pow_dd", pow_dd(&base, &power), 1024, 0);

    check_lapack("spotrf_", spotrf_);
    /* An argument: BLAS and libf2c were named before libkelvo_c, so LAPACK's unblocked factor,
     * which calls sdot_, finds BLAS's. */
    if (argc > 1) check_lapack("spotf2_", spotf2_);
    return failures ? 1 : 0;
}
