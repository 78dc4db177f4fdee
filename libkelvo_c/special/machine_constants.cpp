// Machine constants of the floating-point format, read once from LAPACK's dlamch and kept:
// spmpar_ and ipmpar_ sit inside the iterations of the ratio routines and the CDF drivers.
#include <cmath>

#include "fortran_runtime.h"
#include "messages.h"
#include "kelvo/kelvo.h"

namespace {

struct MachineConstants {
    double precision;  // base times unit roundoff, 2^-52
    double smallest;   // smallest positive normalized magnitude
    double largest;    // largest finite magnitude
    int base;
    int min_exponent;
    int max_exponent;
};

double query(const char *what) { return dlamch_(what, 1); }

const MachineConstants &machine() {
    static const MachineConstants constants{
        query("p"),
        query("u"),
        query("o"),
        static_cast<int>(query("b")),
        static_cast<int>(query("m")),
        static_cast<int>(query("l")),
    };
    return constants;
}

}  // namespace

extern "C" {

double spmpar_(int *i) {
    switch (*i) {
    case 1: return machine().precision;
    case 2: return machine().smallest;
    case 3: return machine().largest;
    default: return 0.0;
    }
}

int largestint_(void) { return 0x7fffffff; }

int ipmpar_(int *i) {
    switch (*i) {
    case 3: return largestint_();
    case 4: return machine().base;
    case 9: return machine().min_exponent;
    case 10: return machine().max_exponent;
    default: {
        // An untranslated console line, as the rest of the numerical layer writes them.
        kelvo::print_line("ipmpar called with wrong argument");
        return 0;
    }
    }
}

// The largest safe argument of exp (l = 0), or the most negative one whose exponential is
// still normalized (l != 0), with a margin of 1e-5 relative. Both are computed on first use
// and kept: the ratio routines ask for them on every call.
double exparg_(int *l) {
    static const auto limits = [] {
        const int b = machine().base;
        double lnb;
        if (b == 2) {
            lnb = 0.69314718055995;
        } else if (b == 8) {
            lnb = 2.0794415416798;
        } else if (b == 16) {
            lnb = 2.7725887222398;
        } else {
            lnb = std::log(static_cast<double>(b));
        }
        struct {
            double largest, most_negative;
        } both{0.99999 * (machine().max_exponent * lnb), 0.99999 * ((machine().min_exponent - 1) * lnb)};
        return both;
    }();
    return *l == 0 ? limits.largest : limits.most_negative;
}

}  // extern "C"
