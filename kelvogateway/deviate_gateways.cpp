// The distribution deviate gateways: m-by-n matrices of beta, F, gamma, normal, negative
// binomial, binomial, noncentral chi-square, noncentral F and chi-square deviates.
//
// Each fetches m, n and its single-valued parameters (checking each one's size as it comes),
// creates the output, then tests the parameter values and fills the output in column order
// with one deviate per element, drawn from the current generator. The library's fill routines
// give exactly the deviates of one routine call per element, without a call from this library
// into libkelvo_c for each.
#include <libintl.h>

#include <cstdint>
#include <initializer_list>

#include "gateway_common.h"
#include "gateways.h"
#include "kelvo/kelvo.h"

namespace {

using namespace kelvo::gateway;

constexpr const char *kNamedNotScalar = "%s: Wrong size for input argument: Scalar expected for %s.\n";

// The smallest beta shape the beta gateway accepts.
constexpr double kSmallestBetaShape = 1.0e-37;

// A member's inputs as fetched: m, n, and the storage indexes of its parameters.
struct Inputs {
    int m = 0, n = 0;
    int param[3] = {0, 0, 0};

    double value(int k) const { return *tessel_stk(param[k]); }
    double *address(int k) const { return tessel_stk(param[k]); }
};

// A parameter: its type code and, for the members whose size message names it, its name.
struct Parameter {
    const char *code;
    const char *name;
};

// Counts, m and n, then each parameter with its size check, then the output. False when a
// check failed or the host refused (the host or the check has reported it).
bool fetch_and_create(char *fname, std::initializer_list<Parameter> parameters, Inputs &in, int &out) {
    int inputs = 2 + static_cast<int>(parameters.size());
    if (!check_counts(fname, inputs, inputs, 1, 1)) return false;
    int lm = 0, ln = 0;
    if (!fetch_single(fname, 1, "i", lm, kFirstNotScalar)) return false;
    in.m = *tessel_istk(lm);
    if (!fetch_single(fname, 2, "i", ln, kSecondNotScalar)) return false;
    in.n = *tessel_istk(ln);

    int position = 3;
    for (const Parameter &p : parameters) {
        int rows = 0, cols = 0;
        int &index = in.param[position - 3];
        bool refused = false;
        if (!input_is_single(position, p.code, refused)) {
            if (refused) return false;
            if (p.name)
                Tesselerror(999, gettext(kNamedNotScalar), fname, p.name);
            else
                raise_named(kParameterNotScalar, fname);
            return false;
        }
        if (!getrhsvar_(&position, const_cast<char *>(p.code), &rows, &cols, &index, 1)) return false;
        ++position;
    }
    return create_output(input_count() + 1, "d", in.m, in.n, out);
}

// Fills the output in column order with fill(result, element count), one deviate per element,
// and binds it as output 1.
template <class Fill>
void fill_and_bind(const Inputs &in, int out, Fill fill) {
    fill(tessel_stk(out), element_count(in.m, in.n));
    bind_output(1, input_count() + 1);
}

// The value test of the two integer-valued members: P first (NaN fails it), then N.
bool count_and_probability_valid(const Inputs &in) {
    double p = in.value(1);
    if (!(p >= 0.0 && p <= 1.0)) {
        raise_plain("P is not in [0,1]\n");
        return false;
    }
    if (*tessel_istk(in.param[0]) < 0) {
        raise_plain("N < 0\n");
        return false;
    }
    return true;
}

}  // namespace

extern "C" {

int tessel_kelvo_grandbet(char *fname) {
    Inputs in;
    int out = 0;
    if (!fetch_and_create(fname, {{"d", "A"}, {"d", "B"}}, in, out)) return 0;
    if (in.value(0) < kSmallestBetaShape || in.value(1) < kSmallestBetaShape) {
        Tesselerror(999, gettext("kelvo_grandbet(m, n, A, B): A or B < %g\n"), kSmallestBetaShape);
        return 0;
    }
    fill_and_bind(in, out, [&](double *x, int64_t k) { fill_genbet(x, k, in.address(0), in.address(1)); });
    return 0;
}

int tessel_kelvo_grandf(char *fname) {
    Inputs in;
    int out = 0;
    if (!fetch_and_create(fname, {{"d", "Dfn"}, {"d", "Dfd"}}, in, out)) return 0;
    if (in.value(0) <= 0.0 || in.value(1) <= 0.0) {
        raise_plain("Degrees of freedom nonpositive\n");
        return 0;
    }
    fill_and_bind(in, out, [&](double *x, int64_t k) { fill_genf(x, k, in.address(0), in.address(1)); });
    return 0;
}

int tessel_kelvo_grandgam(char *fname) {
    reset_interface_count();
    Inputs in;
    int out = 0;
    if (!fetch_and_create(fname, {{"d", "shape"}, {"d", "scale"}}, in, out)) return 0;
    if (in.value(0) <= 0.0 || in.value(1) <= 0.0) {
        raise_plain("kelvo_grandgam(m, n, A, R) : A <= 0.0 or R <= 0.0\n");
        return 0;
    }
    // The value given as scale is the routine's rate: its first argument.
    fill_and_bind(in, out, [&](double *x, int64_t k) { fill_gengam(x, k, in.address(1), in.address(0)); });
    return 0;
}

int tessel_kelvo_grandnor(char *fname) {
    Inputs in;
    int out = 0;
    if (!fetch_and_create(fname, {{"d", "Av"}, {"d", "Sd"}}, in, out)) return 0;
    if (in.value(1) < 0.0) {
        raise_plain("SD < 0.0\n");
        return 0;
    }
    fill_and_bind(in, out, [&](double *x, int64_t k) { fill_gennor(x, k, in.address(0), in.address(1)); });
    return 0;
}

int tessel_kelvo_grandnbn(char *fname) {
    Inputs in;
    int out = 0;
    if (!fetch_and_create(fname, {{"i", nullptr}, {"d", nullptr}}, in, out)) return 0;
    if (!count_and_probability_valid(in)) return 0;
    int *count = tessel_istk(in.param[0]);
    fill_and_bind(in, out, [&](double *x, int64_t k) { fill_ignnbn(x, k, count, in.address(1)); });
    return 0;
}

int tessel_kelvo_grandbin(char *fname) {
    reset_interface_count();
    Inputs in;
    int out = 0;
    if (!fetch_and_create(fname, {{"i", nullptr}, {"d", nullptr}}, in, out)) return 0;
    if (!count_and_probability_valid(in)) return 0;
    int *count = tessel_istk(in.param[0]);
    fill_and_bind(in, out, [&](double *x, int64_t k) { fill_ignbin(x, k, count, in.address(1)); });
    return 0;
}

int tessel_kelvo_grandnch(char *fname) {
    Inputs in;
    int out = 0;
    if (!fetch_and_create(fname, {{"d", nullptr}, {"d", nullptr}}, in, out)) return 0;
    if (in.value(0) < 1.0 || in.value(1) < 0.0) {
        raise_plain("DF < 1 or XNONC < 0\n");
        return 0;
    }
    fill_and_bind(in, out, [&](double *x, int64_t k) { fill_gennch(x, k, in.address(0), in.address(1)); });
    return 0;
}

int tessel_kelvo_grandnf(char *fname) {
    Inputs in;
    int out = 0;
    if (!fetch_and_create(fname, {{"d", nullptr}, {"d", nullptr}, {"d", nullptr}}, in, out)) return 0;
    if (in.value(0) < 1.0 || in.value(1) <= 0.0 || in.value(2) < 0.0) {
        raise_plain("DF < 1.0 or DF <= 0.0 or Xnonc < 0.0\n");
        return 0;
    }
    fill_and_bind(in, out,
                  [&](double *x, int64_t k) { fill_gennf(x, k, in.address(0), in.address(1), in.address(2)); });
    return 0;
}

int tessel_kelvo_grandchi(char *fname) {
    Inputs in;
    int out = 0;
    if (!fetch_and_create(fname, {{"d", nullptr}}, in, out)) return 0;
    if (in.value(0) <= 0.0) {
        raise_plain("DF <= 0\n");
        return 0;
    }
    fill_and_bind(in, out, [&](double *x, int64_t k) { fill_genchi(x, k, in.address(0)); });
    return 0;
}

}  // extern "C"
