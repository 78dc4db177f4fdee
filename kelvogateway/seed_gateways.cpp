// Generator control: select the base generator and the clcg4 virtual generator, read and
// restore state vectors, seed, re-initialise and advance virtual generators, turn phrases
// into seeds. The library checks every value; these functions check counts and sizes.
#include <libintl.h>

#include <array>
#include <optional>
#include <string_view>

#include "gateway_common.h"
#include "gateways.h"
#include "kelvo/kelvo.h"

namespace {

using namespace kelvo::gateway;

// By generator index, the order of the library's registry.
constexpr int kMt = 0, kKiss = 1, kClcg4 = 2, kClcg2 = 3, kUrand = 4, kFsultra = 5;
constexpr std::array<const char *, 6> kNames = {"mt", "kiss", "clcg4", "clcg2", "urand", "fsultra"};
constexpr std::array<int, 6> kStateLength = {625, 4, 4, 2, 1, 40};
constexpr int kVirtualGenerators = 101;  // clcg4's, numbered from 0
// Inputs of kelvo_grandsetsd by generator: the forms each one accepts.
constexpr std::array<std::array<int, 2>, 6> kSeedInputs = {{{1, 1}, {4, 4}, {4, 4}, {2, 2}, {1, 1}, {1, 2}}};
// The size message of a scalar seed, by input position.
constexpr std::array<const char *, 4> kSeedNotScalar = {
    "%s: Wrong type for second input argument: Scalar expected.\n",
    "%s: Wrong type for third input argument: Scalar expected.\n",
    "%s: Wrong type for fourth input argument: Scalar expected.\n",
    "%s: Wrong type for fifth input argument: Scalar expected.\n",
};

// Raises error 999 with a translated format and its arguments.
template <typename... Args>
void raise_formatted(const char *format, Args... args) {
    Tesselerror(999, gettext(format), args...);
}

bool clcg4_is_current() { return get_current_generator() == kClcg4; }

// Fetches input `position` with `code`: its rows, columns and storage index.
bool fetch(int position, const char *code, int &rows, int &cols, int &l) {
    return getrhsvar_(&position, const_cast<char *>(code), &rows, &cols, &l, 1);
}

// Fetches inputs 1 to `count` as single reals, in order, into values.
bool fetch_seeds(char *fname, int count, double *values) {
    for (int k = 1; k <= count; ++k) {
        int l = 0;
        if (!fetch_single(fname, k, "d", l, kSeedNotScalar[k - 1])) return false;
        values[k - 1] = *tessel_stk(l);
    }
    return true;
}

// The first element of input 1 as an integer, none when the input is empty; false when the
// host has refused the input.
bool fetch_first_integer(std::optional<int> &value) {
    int rows = 0, cols = 0, l = 0;
    if (!fetch(1, "i", rows, cols, l)) return false;
    if (int64_t{rows} * cols >= 1) value = *tessel_istk(l);
    return true;
}

// Seeds the current generator, or restores its state vector, from the inputs; 0 when the
// library refuses them (after its own message), -1 when a size check has raised an error.
int seed_current(char *fname, int generator) {
    double s[4] = {};
    switch (generator) {
    case kMt: {
        int rows = 0, cols = 0, l = 0;
        if (!fetch(1, "d", rows, cols, l)) return -1;
        int64_t count = int64_t{rows} * cols;
        if (count == 1) return set_state_mt_simple(*tessel_stk(l));
        if (count == kStateLength[kMt]) return set_state_mt(tessel_stk(l));
        raise_formatted("%s: Wrong values for input argument: Vector of %d or %d values for %s expected.\n", fname,
                        1, kStateLength[kMt], kNames[kMt]);
        return -1;
    }
    case kKiss:
        if (!fetch_seeds(fname, 4, s)) return -1;
        return set_state_kiss(s[0], s[1], s[2], s[3]);
    case kClcg4:
        if (!fetch_seeds(fname, 4, s)) return -1;
        return set_seed_clcg4(get_current_generator_clcg4(), s[0], s[1], s[2], s[3]);
    case kClcg2:
        if (!fetch_seeds(fname, 2, s)) return -1;
        return set_state_clcg2(s[0], s[1]);
    case kUrand:
        if (!fetch_seeds(fname, 1, s)) return -1;
        return set_state_urand(s[0]);
    default: {
        if (input_count() == 2) {
            if (!fetch_seeds(fname, 2, s)) return -1;
            return set_state_fsultra_simple(s[0], s[1]);
        }
        int rows = 0, cols = 0, l = 0;
        if (!fetch(1, "d", rows, cols, l)) return -1;
        if (rows != kStateLength[kFsultra] || cols != 1) {
            raise_formatted("%s: Wrong size for second input argument: %dx%d expected.\n", fname,
                            kStateLength[kFsultra], 1);
            return -1;
        }
        return set_state_fsultra(tessel_stk(l));
    }
    }
}

}  // namespace

extern "C" {

int tessel_kelvo_grandsetgen(char *fname) {
    if (!check_counts(fname, 1, 1, 0, 1)) return 0;
    int length = 0, cols = 0, l = 0;
    if (!fetch(1, "c", length, cols, l)) return 0;
    // The whole string, exactly and case-sensitively.
    std::string_view name(tessel_cstk(l), static_cast<size_t>(length));
    for (int g = 0; g < static_cast<int>(kNames.size()); ++g) {
        if (name == kNames[g]) {
            set_current_generator(g);
            bind_output(1, 1);
            return 0;
        }
    }
    raise_formatted("%s: Wrong value for second input argument: '%s', '%s', '%s', '%s', '%s' or '%s' expected.\n",
                    fname, kNames[0], kNames[1], kNames[2], kNames[3], kNames[4], kNames[5]);
    return 0;
}

int tessel_kelvo_grandgetsd(char *fname) {
    if (!check_counts(fname, 0, 0, 1, 1)) return 0;
    int generator = get_current_generator();
    int out = 0;
    if (!create_output(input_count() + 1, "d", kStateLength[generator], 1, out)) return 0;
    double *s = tessel_stk(out);
    switch (generator) {
    case kMt: get_state_mt(s); break;
    case kKiss: get_state_kiss(s); break;
    case kClcg4: get_state_clcg4(get_current_generator_clcg4(), s); break;
    case kClcg2: get_state_clcg2(s); break;
    case kUrand: get_state_urand(s); break;
    default: get_state_fsultra(s); break;
    }
    bind_output(1, input_count() + 1);
    return 0;
}

int tessel_kelvo_grandsetsd(char *fname) {
    reset_interface_count();
    if (!check_counts(fname, 1, 4, 0, 1)) return 0;
    int generator = get_current_generator();
    auto [min_in, max_in] = kSeedInputs[generator];
    if (!checkrhs_(fname, &min_in, &max_in, std::strlen(fname))) return 0;
    int result = seed_current(fname, generator);
    if (result < 0) return 0;
    if (result == 0) {
        TesselError(999);
        return 0;
    }
    bind_output(1, 0);
    return 0;
}

int tessel_kelvo_grandphr2sd(char *fname) {
    if (!check_counts(fname, 1, 1, 0, 1)) return 0;
    int length = 0, cols = 0, l = 0;
    if (!fetch(1, "c", length, cols, l)) return 0;
    int out = 0;
    if (!create_output(input_count() + 1, "i", 1, 2, out)) return 0;
    int *seeds = tessel_istk(out);
    phrtsd_(tessel_cstk(l), &length, &seeds[0], &seeds[1], length);
    bind_output(1, input_count() + 1);
    return 0;
}

int tessel_kelvo_grandsetall(char *fname) {
    reset_interface_count();
    if (!check_counts(fname, 4, 4, 0, 1)) return 0;
    if (!clcg4_is_current()) tesselprint("%s", gettext("This option affects only the clcg4 generator\n"));
    double s[4] = {};
    for (int k = 1; k <= 4; ++k) {
        int rows = 0, cols = 0, l = 0;
        if (!fetch(k, "d", rows, cols, l)) return 0;
        if (int64_t{rows} * cols != 1) {
            raise_formatted("%s: Wrong type for input argument #%d: Scalar expected.\n", fname, k);
            return 0;
        }
        s[k - 1] = *tessel_stk(l);
    }
    if (!set_initial_seed_clcg4(s[0], s[1], s[2], s[3])) {
        TesselError(999);
        return 0;
    }
    bind_output(1, 1);
    return 0;
}

int tessel_kelvo_grandsetcgn(char *fname) {
    reset_interface_count();
    if (!check_counts(fname, 1, 1, 0, 1)) return 0;
    if (!clcg4_is_current()) tesselprint(gettext("The %s option affects only the %s generator\n"), "setcgn", "clcg4");
    std::optional<int> g;
    if (!fetch_first_integer(g)) return 0;
    if (!g || *g < 0 || *g > kVirtualGenerators - 1) {
        raise_formatted("%s: Wrong value for second input argument: Must be between %d and %d.\n", fname, 0,
                        kVirtualGenerators - 1);
        return 0;
    }
    set_current_generator_clcg4(*g);
    bind_output(1, 1);
    return 0;
}

int tessel_kelvo_grandgetcgn(char *fname) {
    if (!check_counts(fname, 0, 0, 1, 1)) return 0;
    if (!clcg4_is_current()) tesselprint("%s", gettext("This information concerns only the clcg4 generator\n"));
    int out = 0;
    if (!create_output(input_count() + 1, "i", 1, 1, out)) return 0;
    *tessel_istk(out) = get_current_generator_clcg4();
    bind_output(1, input_count() + 1);
    return 0;
}

int tessel_kelvo_grandinitgn(char *fname) {
    reset_interface_count();
    if (!check_counts(fname, 1, 1, 0, 1)) return 0;
    if (!clcg4_is_current())
        tesselprint(gettext("%s: The %s option affects only the %s generator\n"), fname, "initgn", "clcg4");
    std::optional<int> k;
    if (!fetch_first_integer(k)) return 0;
    if (!k || *k < -1 || *k > 1) {
        raise_formatted("%s: Wrong value for second input argument: %d, %d or %d expected.\n", fname, -1, 0, 1);
        return 0;
    }
    // -1: back to the initial seed, 0: back to the segment start, 1: on to the next segment.
    init_generator_clcg4(get_current_generator_clcg4(), *k + 1);
    bind_output(1, 1);
    return 0;
}

int tessel_kelvo_grandadvnst(char *fname) {
    if (!check_counts(fname, 1, 1, 0, 1)) return 0;
    if (!clcg4_is_current()) tesselprint(gettext("The %s option affects only the %s generator\n"), "advnst", "clcg4");
    std::optional<int> k;
    if (!fetch_first_integer(k)) return 0;
    if (!k || *k < 1) {
        raise_formatted("%s: Wrong value for second input argument: Must be > %d.\n", fname, 0);
        return 0;
    }
    advance_state_clcg4(get_current_generator_clcg4(), *k);
    bind_output(1, 1);
    return 0;
}

}  // extern "C"
