// Generator control: select the base generator and the clcg4 virtual generator, read and
// restore state vectors, seed, re-initialise and advance virtual generators, turn phrases
// into seeds. The library checks every value; these functions check counts and sizes.
#include <libintl.h>

#include <array>
#include <optional>
#include <string_view>

#include "call_messages.h"
#include "gateway_common.h"
#include "gateways.h"
#include "kelvo/kelvo.h"

namespace {

using namespace kelvo::gateway;

constexpr int kClcg4 = 2;                // the generator whose virtual generators the options below select
constexpr int kVirtualGenerators = 101;  // clcg4's, numbered from 0
constexpr int kKinds = 6;                // the base generators, numbered from 0

// A base generator as these gateways use it, through the library's by-kind routines.
struct Kind {
    int index;
    const char *name;
    int state_length;
    int seed_count;
    int seed(const double *seeds) const { return kelvo_process_generator_seed(index, seeds); }
    void get_state(double *s) const { kelvo_process_generator_get_state(index, s); }
    int set_state(const double *s) const { return kelvo_process_generator_set_state(index, s); }
};

Kind kind(int g) {
    return {g, kelvo_process_generator_name(g), kelvo_generator_state_length(g), kelvo_generator_seed_count(g)};
}
// The size message of a scalar seed, by input position.
constexpr std::array<const char *, 4> kSeedNotScalar = {
    "%s: Wrong type for first input argument: Scalar expected.\n",
    "%s: Wrong type for second input argument: Scalar expected.\n",
    "%s: Wrong type for third input argument: Scalar expected.\n",
    "%s: Wrong type for fourth input argument: Scalar expected.\n",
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

// The inputs kelvo_grandsetsd accepts for a generator: its seeds as scalars, or when its state
// vector is longer than its seeds, that vector as one input instead.
std::array<int, 2> seed_inputs(const Kind &row) {
    return {row.state_length > row.seed_count ? 1 : row.seed_count, row.seed_count};
}

// Seeds the current generator, or restores its state vector, from the inputs; 0 when the
// library refuses them (after its own message), -1 when a size check has raised an error.
// Seeds as many as the state vector are that vector (for clcg4, the current virtual
// generator's); a single seed shares its one input with the vector (mt); otherwise the
// vector comes alone, as a column (fsultra).
int seed_current(char *fname, const Kind &row) {
    double s[4] = {};
    if (row.state_length == row.seed_count) {
        if (!fetch_seeds(fname, row.seed_count, s)) return -1;
        return row.set_state(s);
    }
    if (row.seed_count == 1) {
        int rows = 0, cols = 0, l = 0;
        if (!fetch(1, "d", rows, cols, l)) return -1;
        int64_t count = int64_t{rows} * cols;
        if (count == 1) return row.seed(tessel_stk(l));
        if (count == row.state_length) return row.set_state(tessel_stk(l));
        raise_formatted("%s: Wrong values for input argument: Vector of %d or %d values for %s expected.\n", fname, 1,
                        row.state_length, row.name);
        return -1;
    }
    if (input_count() == row.seed_count) {
        if (!fetch_seeds(fname, row.seed_count, s)) return -1;
        return row.seed(s);
    }
    int rows = 0, cols = 0, l = 0;
    if (!fetch(1, "d", rows, cols, l)) return -1;
    if (rows != row.state_length || cols != 1) {
        raise_formatted("%s: Wrong size for first input argument: %dx%d expected.\n", fname, row.state_length, 1);
        return -1;
    }
    return row.set_state(tessel_stk(l));
}

}  // namespace

extern "C" {

int tessel_kelvo_grandsetgen(char *fname) {
    if (!check_counts(fname, 1, 1, 0, 1)) return 0;
    int length = 0, cols = 0, l = 0;
    if (!fetch(1, "c", length, cols, l)) return 0;
    // The whole string, exactly and case-sensitively.
    std::string_view name(tessel_cstk(l), static_cast<size_t>(length));
    for (int g = 0; g < kKinds; ++g) {
        if (name == kind(g).name) {
            set_current_generator(g);
            bind_output(1, 1);
            return 0;
        }
    }
    raise_formatted("%s: Wrong value for first input argument: '%s', '%s', '%s', '%s', '%s' or '%s' expected.\n", fname,
                    kind(0).name, kind(1).name, kind(2).name, kind(3).name, kind(4).name, kind(5).name);
    return 0;
}

int tessel_kelvo_grandgetsd(char *fname) {
    if (!check_counts(fname, 0, 0, 1, 1)) return 0;
    const Kind row = kind(get_current_generator());
    int out = 0;
    if (!create_output(input_count() + 1, "d", row.state_length, 1, out)) return 0;
    row.get_state(tessel_stk(out));
    bind_output(1, input_count() + 1);
    return 0;
}

int tessel_kelvo_grandsetsd(char *fname) {
    reset_interface_count();
    if (!check_counts(fname, 1, 4, 0, 1)) return 0;
    const Kind row = kind(get_current_generator());
    auto [min_in, max_in] = seed_inputs(row);
    if (!checkrhs_(fname, &min_in, &max_in, std::strlen(fname))) return 0;
    int result = seed_current(fname, row);
    if (result < 0) return 0;
    if (result == 0) {
        raise_library_refusal(fname);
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
        bool refused = false;
        if (!input_is_single(k, "d", refused)) {
            if (!refused) raise_formatted("%s: Wrong type for input argument #%d: Scalar expected.\n", fname, k);
            return 0;
        }
        if (!fetch(k, "d", rows, cols, l)) return 0;
        s[k - 1] = *tessel_stk(l);
    }
    if (!set_initial_seed_clcg4(s[0], s[1], s[2], s[3])) {
        raise_library_refusal(fname);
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
        raise_formatted("%s: Wrong value for first input argument: Must be between %d and %d.\n", fname, 0,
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
        raise_formatted("%s: Wrong value for first input argument: %d, %d or %d expected.\n", fname, -1, 0, 1);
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
        raise_formatted("%s: Wrong value for first input argument: Must be > %d.\n", fname, 0);
        return 0;
    }
    advance_state_clcg4(get_current_generator_clcg4(), *k);
    bind_output(1, 1);
    return 0;
}

}  // extern "C"
