/* A C program built against an installed Kelvo. */
#include <kelvo/kelvo.h>
#include <stdio.h>

int main(void) {
    int which = 1, status = 0;
    double p = 0, q = 0, x = 1.96, mean = 0, sd = 1, bound = 0;
    /* With which = 1 the routine computes p and q from x, mean and sd; the status it sets becomes
       the exit code. */
    cdfnor_(&which, &p, &q, &x, &mean, &sd, &status, &bound);
    set_state_mt_simple(42);
    const double u = ranf_();
    printf("kelvo %s: Phi(1.96) = %.15f, status %d; first mt draw after seed 42: %.17g\n", KELVO_VERSION, p, status, u);
    return status;
}
