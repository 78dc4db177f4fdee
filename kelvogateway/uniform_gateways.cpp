// kelvo_grandunf and kelvo_granduin: m-by-n matrices of uniform reals and integers drawn
// from the current base generator.
#include <cmath>

#include "gateway_common.h"
#include "gateways.h"
#include "kelvo/kelvo.h"

namespace {

using namespace kelvo::gateway;

constexpr const char *kLowAboveHigh = "%s: Wrong type for input argument. Low < High expected.\n";

// The widest integer range every generator can draw from by rejection: clcg2's largest draw.
constexpr double kLargestIntegerRange = 2147483561.0;

// Inputs 1 to 4: the size m, n and the two bounds, each a single value.
struct SizeAndBounds {
    int m = 0, n = 0;
    int low = 0, high = 0;  // storage indexes of the bounds
};

bool fetch_size_and_bounds(char *fname, SizeAndBounds &in) {
    int lm = 0, ln = 0;
    if (!fetch_single(fname, 1, "i", lm, kFirstNotScalar)) return false;
    in.m = *tessel_istk(lm);
    if (!fetch_single(fname, 2, "i", ln, kSecondNotScalar)) return false;
    in.n = *tessel_istk(ln);
    return fetch_single(fname, 3, "d", in.low, kParameterNotScalar) &&
           fetch_single(fname, 4, "d", in.high, kParameterNotScalar);
}

}  // namespace

extern "C" {

int tessel_kelvo_grandunf(char *fname) {
    reset_interface_count();
    if (!check_counts(fname, 4, 4, 1, 1)) return 0;
    SizeAndBounds in;
    if (!fetch_size_and_bounds(fname, in)) return 0;
    int out = 0;
    if (!create_output(input_count() + 1, "d", in.m, in.n, out)) return 0;

    double low = *tessel_stk(in.low);
    double high = *tessel_stk(in.high);
    if (low > high) {
        raise_named(kLowAboveHigh, fname);
        return 0;
    }
    // One draw per element in column order, each ranf_() * (high - low) + low; bounds whose
    // difference overflows take the weighted form of genunf_, low (1 - u) + high u, instead.
    const double width = high - low;
    double *values = tessel_stk(out);
    const int64_t count = element_count(in.m, in.n);
    if (std::isinf(width) && std::isfinite(low) && std::isfinite(high)) {
        fill_ranf(values, count, 1.0, 0.0);
        for (int64_t i = 0; i < count; ++i) values[i] = low * (1.0 - values[i]) + high * values[i];
    } else {
        fill_ranf(values, count, width, low);
    }
    bind_output(1, input_count() + 1);
    return 0;
}

int tessel_kelvo_granduin(char *fname) {
    if (!check_counts(fname, 4, 4, 1, 1)) return 0;
    SizeAndBounds in;
    if (!fetch_size_and_bounds(fname, in)) return 0;

    double low = *tessel_stk(in.low);
    double high = *tessel_stk(in.high);
    if (low > high) {
        raise_named(kLowAboveHigh, fname);
        return 0;
    }
    // Written so that NaN and infinite bounds fail too: an empty or unbounded range has no
    // integer to draw.
    if (low != std::floor(low) || high != std::floor(high) || !(high - low + 1 <= kLargestIntegerRange)) {
        raise_plain("a and b must integers with (b-a+1) <= 2147483561");
        return 0;
    }
    int out = 0;
    if (!create_output(input_count() + 1, "d", in.m, in.n, out)) return 0;
    double *result = tessel_stk(out);
    for (int64_t i = 0, count = element_count(in.m, in.n); i < count; ++i)
        result[i] = ignuin_(tessel_stk(in.low), tessel_stk(in.high));
    bind_output(1, input_count() + 1);
    return 0;
}

}  // extern "C"
