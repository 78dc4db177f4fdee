// A C++ program built against an installed Kelvo with find_package: the same results as the C
// program, from a generator object.
#include <kelvo/kelvo.h>

#include <cstdio>

int main() {
    int which = 1, status = 0;
    double p = 0, q = 0, x = 1.96, mean = 0, sd = 1, bound = 0;
    cdfnor_(&which, &p, &q, &x, &mean, &sd, &status, &bound);
    kelvo_generator *g = kelvo_generator_create(0);
    double seed = 42;
    kelvo_generator_seed(g, &seed);
    const double u = kelvo_ranf(g);
    kelvo_generator_free(g);
    std::printf("kelvo %s: Phi(1.96) = %.15f, status %d; first mt draw after seed 42: %.17g\n", KELVO_VERSION, p,
                status, u);
    return status;
}
