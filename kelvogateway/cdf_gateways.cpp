// The eleven distribution-function gateways kelvo_cdfbet ... kelvo_cdft. Each parses its
// option word, which names the quantity to compute, and hands the option's constants to
// kelvo_cdfbase, which checks the inputs, creates the outputs and runs the distribution's
// driver over the elements (through the library's array function of that driver, which shares
// the kernel's values among the elements of the call). A driver's failure status becomes a
// host error through the distribution's status reporter. The file runs top to bottom: the
// tables, the status reporters, the gateways.
#include <libintl.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "gateway_common.h"
#include "gateways.h"
#include "kelvo/kelvo.h"

// ---- Tables -----------------------------------------------------------------------------------

namespace {

using namespace kelvo::gateway;

// Drivers by the number of their arguments between `which` and (status, bound).
using Driver4 = int (*)(int *, double *, double *, double *, double *, int *, double *);
using Driver5 = int (*)(int *, double *, double *, double *, double *, double *, int *, double *);
using Driver6 = int (*)(int *, double *, double *, double *, double *, double *, double *, int *, double *);

// Erases a driver's real signature so that drivers of four, five and six arguments fit one table
// type. The result must be cast back to the exact original type before it is called. run_elements
// chooses that type from the argument count alone, so a wrong count in a Distribution would call
// the driver through the wrong signature.
template <class F>
CdfDriver as_driver(F f) {
    return reinterpret_cast<CdfDriver>(f);
}

// An option: its word, the position (from 0, in the driver's order after `which`) of the
// first quantity it computes, how many it computes, and its parameter-list text.
struct Option {
    const char *word;
    // P is at 0 and Q at 1. The beta option "XY" has first 2 and nout 2, so it computes positions
    // 2 and 3, X and Y.
    int first;
    int nout;
    // Names the inputs in the order the caller must pass them, which has to agree with the
    // wrap-around order of index_list. It is only message text; nothing is parsed from it.
    const char *parameters;
};

// The input limits count the option word too. With six driver arguments an option computes one or
// two of them, leaving five or four inputs, hence limits of 6 and 5.
struct Distribution {
    int min_inputs, max_inputs;
    int arguments;  // driver arguments between which and (status, bound)
    // The order is significant: run_gateway passes an option's position plus 1 to the driver as
    // `which`, so reordering the entries would make a word compute another quantity.
    std::vector<Option> options;
    CdfDriver driver;
    CdfStatusReporter reporter;
};

// The library's drivers over arrays, by the number of their arguments between `which` and
// (status, bound), and the driver each one runs.
using Array4 = int (*)(int, int64_t, double *, double *, double *, double *, int *, double *, int64_t *);
using Array5 = int (*)(int, int64_t, double *, double *, double *, double *, double *, int *, double *, int64_t *);
using Array6 = int (*)(int, int64_t, double *, double *, double *, double *, double *, double *, int *, double *,
                       int64_t *);

// One lookup entry. Both functions must take the same number of quantities, because run_elements
// uses a single argument count to pick the signature for either.
struct DriverOverArrays {
    CdfDriver driver;
    CdfDriver array;
};

// run_elements searches this by driver address. A driver left out of it still works, but through
// the element-by-element loop.
const std::array<DriverOverArrays, 11> kDriversOverArrays = {{
    {as_driver(cdfbet_), as_driver(kelvo_cdfbet_array)},
    {as_driver(cdfbin_), as_driver(kelvo_cdfbin_array)},
    {as_driver(cdfchi_), as_driver(kelvo_cdfchi_array)},
    {as_driver(cdfchn_), as_driver(kelvo_cdfchn_array)},
    {as_driver(cdff_), as_driver(kelvo_cdff_array)},
    {as_driver(cdffnc_), as_driver(kelvo_cdffnc_array)},
    {as_driver(cdfgam_), as_driver(kelvo_cdfgam_array)},
    {as_driver(cdfnbn_), as_driver(kelvo_cdfnbn_array)},
    {as_driver(cdfnor_), as_driver(kelvo_cdfnor_array)},
    {as_driver(cdfpoi_), as_driver(kelvo_cdfpoi_array)},
    {as_driver(cdft_), as_driver(kelvo_cdft_array)},
}};

// The name tables follow the driver's argument order after `which`, because a status of -2 or
// below is turned into an index here. Status -4 gives 4 - 2 = 2, which is "X" in this table.
constexpr std::array<const char *, 6> kBetNames = {"P", "Q", "X", "Y", "A", "B"};
constexpr std::array<const char *, 6> kBinNames = {"P", "Q", "S", "Xn", "Pr", "Ompr"};
constexpr std::array<const char *, 4> kChiNames = {"P", "Q", "X", "Df"};
constexpr std::array<const char *, 5> kChnNames = {"P", "Q", "X", "Df", "Pnonc"};
constexpr std::array<const char *, 5> kFNames = {"P", "Q", "F", "Dfn", "Dfd"};
constexpr std::array<const char *, 6> kFncNames = {"P", "Q", "F", "Dfn", "Dfd", "Pnonc"};
constexpr std::array<const char *, 5> kGamNames = {"P", "Q", "X", "Shape", "Rate"};
constexpr std::array<const char *, 5> kNorNames = {"P", "Q", "X", "Mean", "Std"};
constexpr std::array<const char *, 4> kPoiNames = {"P", "Q", "S", "Xlam"};
constexpr std::array<const char *, 4> kTNames = {"P", "Q", "T", "Df"};

}  // namespace

// ---- Status reporters -------------------------------------------------------------------------

extern "C" {

// Expects a status of -2 or below that falls inside the table: -2 selects names[0], -3 names[1].
// The index is not checked here, so the caller must have done it, as common_status does.
void CdfDefaultError(const char *const *names, int status, double bound) {
    // The name is printed whole (%s): the names are words such as "Xn" and "Pnonc".
    const char *name = names[-status - 2];
    if (bound <= 1e-300)
        Tesselerror(999, "Input argument %s is out of range.\nBound exceeded: %g\n", name, 0.0);
    else if (bound >= 1e300)
        Tesselerror(999, "Input argument %s is out of range.\nBound exceeded: %s\n", name, "%inf");
    else
        Tesselerror(999, "Input argument %s is out of range.\nBound exceeded: %g\n", name, bound);
}

void cdfLowestSearchError(double bound) {
    // Only a bound from 0 to 1e-300 is shown as 0. A large negative bound, such as -1e300, keeps
    // its value in the message.
    const double value = bound >= 0 && bound <= 1e-300 ? 0.0 : bound;
    Tesselerror(999, gettext("Answer appears to be lower than lowest search bound %g\n"), value);
}

void cdfGreatestSearchError(double bound) {
    // The text "%inf" goes in as the argument of a %s, because inside the format itself its
    // percent sign would be read as the start of a conversion.
    if (bound >= 1e300)
        Tesselerror(999, gettext("Answer appears to be higher than greatest search bound %s\n"), "%inf");
    else
        Tesselerror(999, gettext("Answer appears to be higher than greatest search bound %g\n"), bound);
}

}  // extern "C"

namespace {

// The last resort of each reporter, so that a nonzero status without a message of its own still
// raises an error. Status -100 arrives here because common_status would need a name at index 98
// for it.
void unlisted_status(const char *distribution, int status) {
    if (status == -100)
        Tesselerror(999, gettext("%s: the search could not start: its starting value lies outside the search range.\n"),
                    distribution);
    else
        Tesselerror(999, gettext("%s: failed with status %d.\n"), distribution, status);
}

// What every reporter shares: search limits, P + Q, and out-of-range arguments. False
// when the status is none of these.
template <size_t N>
bool common_status(const std::array<const char *, N> &names, int status, double bound,
                   const char *p_plus_q = " P + Q .ne. 1 \n") {
    // Each branch that recognises the status raises exactly one error and leads to the true at the
    // end. A reporter must therefore raise nothing more after true, and must handle the status
    // itself after false.
    if (status == 1) {
        cdfLowestSearchError(bound);
    } else if (status == 2) {
        cdfGreatestSearchError(bound);
    } else if (status == 3) {
        // The text is passed through %s so that it is printed as data and not interpreted as a
        // format.
        Tesselerror(999, "%s", p_plus_q);
    } else if (status <= -2 && -status - 2 < static_cast<int>(N)) {
        // The table length sets the range. With four names, statuses -2 to -5 are taken here,
        // while -6 gives index 4 and falls through to false.
        CdfDefaultError(names.data(), status, bound);
    } else {
        return false;
    }
    return true;
}

// The pattern of the reporters that have a status of their own: the shared ones first, then the
// distribution's, then the fallback. Status 4 means a failed complement check only where a
// reporter says so; in cdfchiError it would reach the fallback.
void cdfbetError(int status, double bound) {
    if (common_status(kBetNames, status, bound)) return;
    if (status == 4)
        Tesselerror(999, "%s", " X + Y .ne. 1 \n");
    else
        unlisted_status("kelvo_cdfbet", status);
}

void cdfbinError(int status, double bound) {
    if (common_status(kBinNames, status, bound)) return;
    if (status == 4)
        Tesselerror(999, "%s", " Pr + Ompr .ne. 1 \n");
    else
        unlisted_status("kelvo_cdfbin", status);
}

// Status 10 has a text here and in cdfgamError. In the other reporters it is reported by number
// through unlisted_status.
void cdfchiError(int status, double bound) {
    if (common_status(kChiNames, status, bound)) return;
    if (status == 10)
        Tesselerror(999, "%s", gettext("Error in cumgam\n"));  // the host puts the name in front
    else
        unlisted_status("kelvo_cdfchi", status);
}

void cdfchnError(int status, double bound) {
    if (!common_status(kChnNames, status, bound)) unlisted_status("kelvo_cdfchn", status);
}

void cdffError(int status, double bound) {
    if (!common_status(kFNames, status, bound)) unlisted_status("kelvo_cdff", status);
}

void cdffncError(int status, double bound) {
    if (!common_status(kFncNames, status, bound)) unlisted_status("kelvo_cdffnc", status);
}

void cdfgamError(int status, double bound) {
    if (common_status(kGamNames, status, bound)) return;
    if (status == 10)
        Tesselerror(999, "%s", " cannot compute the answer \n");
    else
        unlisted_status("kelvo_cdfgam", status);
}

// Shares the binomial name table, since both drivers take the same six quantities in the same
// order. It stays a separate function because the fallback message must name kelvo_cdfnbn.
void cdfnbnError(int status, double bound) {
    if (common_status(kBinNames, status, bound)) return;
    if (status == 4)
        Tesselerror(999, "%s", " Pr + Ompr .ne. 1 \n");
    else
        unlisted_status("kelvo_cdfnbn", status);
}

// Passes its own P + Q text, which differs from the default only in having no space before the
// line end.
void cdfnorError(int status, double bound) {
    if (!common_status(kNorNames, status, bound, " P + Q .ne. 1\n")) unlisted_status("kelvo_cdfnor", status);
}

void cdfpoiError(int status, double bound) {
    if (!common_status(kPoiNames, status, bound)) unlisted_status("kelvo_cdfpoi", status);
}

void cdftError(int status, double bound) {
    if (!common_status(kTNames, status, bound)) unlisted_status("kelvo_cdft", status);
}

}  // namespace

// ---- Gateways ---------------------------------------------------------------------------------

namespace {

// The index list of an option: for each driver argument, the variable that supplies it.
// Outputs (nin ...) are the computed arguments; inputs (0 ... nin - 1) are the others in the
// driver's order, starting after the computed ones and wrapping around to P.
std::array<int, 6> index_list(int arguments, const Option &o) {
    // For the beta option "XY", arguments is 6, first 2 and nout 2, so nin is 4. X and Y get 4 and
    // 5, then A and B get 0 and 1, and P and Q wrap around to 2 and 3. The result is {2, 3, 4, 5,
    // 0, 1}, matching inputs passed as A, B, P, Q. Slots at or beyond `arguments` stay 0 and are
    // not read.
    std::array<int, 6> index{};
    const int nin = arguments - o.nout;
    for (int j = 0; j < o.nout; ++j) index[static_cast<size_t>((o.first + j) % arguments)] = nin + j;
    for (int i = 0; i < nin; ++i) index[static_cast<size_t>((o.first + o.nout + i) % arguments)] = i;
    return index;
}

// Runs the driver over elements 0 ... count - 1 of its arguments (element e of argument k at
// a[k] + e), stopping at the first whose status is not 0; returns that element's index, or
// count. A driver of this library runs through its array function; any other element by element.
int64_t run_elements(CdfDriver driver, int which, int arguments, int64_t count, const std::array<double *, 6> &a,
                     int *status, double *bound) {
    // Comparing addresses works because both the table and the gateways build their pointers with
    // as_driver from the same functions.
    const auto known = std::find_if(kDriversOverArrays.begin(), kDriversOverArrays.end(),
                                    [&](const DriverOverArrays &d) { return d.driver == driver; });
    if (known != kDriversOverArrays.end()) {
        // The array function's value is returned as it stands, so it must store count when all
        // elements succeed. If it left the 0 in place, a nonempty call would count as failed at
        // element 0.
        int64_t failed = 0;
        // The cast restores the signature that as_driver removed. The default branch stands for
        // six arguments, the largest number the six-slot arrays can hold.
        switch (arguments) {
        case 4:
            reinterpret_cast<Array4>(known->array)(which, count, a[0], a[1], a[2], a[3], status, bound, &failed);
            break;
        case 5:
            reinterpret_cast<Array5>(known->array)(which, count, a[0], a[1], a[2], a[3], a[4], status, bound, &failed);
            break;
        default:
            reinterpret_cast<Array6>(known->array)(which, count, a[0], a[1], a[2], a[3], a[4], a[5], status, bound,
                                                   &failed);
            break;
        }
        return failed;
    }
    // With a count of 0 the loop does not run and the result 0 equals count, so an empty call is a
    // success.
    for (int64_t e = 0; e < count; ++e) {
        std::array<double *, 6> x{};
        // The drivers take addresses, so each quantity is read from, or written to, its own
        // variable at offset e. Slots beyond `arguments` stay null and are not passed on.
        for (int k = 0; k < arguments; ++k) x[static_cast<size_t>(k)] = a[static_cast<size_t>(k)] + e;
        switch (arguments) {
        case 4: reinterpret_cast<Driver4>(driver)(&which, x[0], x[1], x[2], x[3], status, bound); break;
        case 5: reinterpret_cast<Driver5>(driver)(&which, x[0], x[1], x[2], x[3], x[4], status, bound); break;
        default: reinterpret_cast<Driver6>(driver)(&which, x[0], x[1], x[2], x[3], x[4], x[5], status, bound); break;
        }
        // Leaving at once keeps the status and bound of this element for the reporter; another
        // driver call could overwrite them.
        if (*status != 0) return e;
    }
    return count;
}

// Each list length has a whole sentence of its own, so that translations need not be assembled
// from pieces. The default branch reads five words, so a table with fewer than three options would
// index past its end, and a sixth word would not be shown.
void raise_wrong_option(char *fname, const std::vector<Option> &options) {
    auto w = [&](size_t i) { return options[i].word; };
    switch (options.size()) {
    case 3:
        Tesselerror(999, gettext("%s: Wrong value for input argument #%d: '%s', '%s' or '%s' expected.\n"), fname, 1,
                    w(0), w(1), w(2));
        break;
    case 4:
        Tesselerror(999, gettext("%s: Wrong value for input argument #%d: '%s', '%s', '%s' or '%s' expected.\n"), fname,
                    1, w(0), w(1), w(2), w(3));
        break;
    default:
        Tesselerror(999, gettext("%s: Wrong value for input argument #%d: '%s', '%s', '%s', '%s' or '%s' expected.\n"),
                    fname, 1, w(0), w(1), w(2), w(3), w(4));
        break;
    }
}

// The common path of the gateways: check the counts, read the option word, find it in the table
// and hand over to kelvo_cdfbase. It returns 0 on every path, dropping the result of
// kelvo_cdfbase, because a failure is reported as a host error and not through this value.
int run_gateway(char *fname, const Distribution &d) {
    reset_interface_count();
    if (!check_counts(fname, d.min_inputs, d.max_inputs, 1, 2)) return 0;
    int one = 1, rows = 0, cols = 0, l = 0;
    if (!getrhsvar_(&one, const_cast<char *>("c"), &rows, &cols, &l, 1)) return 0;
    const char *text = tessel_cstk(l);
    // For the option word the row count serves as the number of characters.
    const size_t length = rows > 0 ? static_cast<size_t>(rows) : 0;
    for (size_t k = 0; k < d.options.size(); ++k) {
        const Option &o = d.options[k];
        // The lengths are compared first, so memcmp stays within both strings and a mere prefix
        // does not match: "P" is not taken for "PQ". Case counts as well, so "xn" does not select
        // "Xn". An empty word matches no entry and ends in the wrong-option error.
        if (std::strlen(o.word) != length || std::memcmp(o.word, text, length) != 0) continue;
        const std::array<int, 6> index = index_list(d.arguments, o);
        // The driver numbers its options from 1: "Df" of the chi-square table is at k = 2 and runs
        // as which = 3.
        kelvo_cdfbase(fname, d.arguments - o.nout, o.nout, index.data(), o.word, gettext(o.parameters),
                      static_cast<int>(k) + 1, d.driver, d.reporter);
        return 0;
    }
    raise_wrong_option(fname, d.options);
    return 0;
}

}  // namespace

extern "C" {

// Needs nin + nout to be at most 6 and index to hold that many entries. The result 1 means that an
// error was raised here or by the reporter. The result 0 covers success but also a host refusal to
// fetch an input or create an output, so it does not prove that outputs were bound.
int kelvo_cdfbase(char *fname, int nin, int nout, const int *index, const char *option, const char *parameters,
                  int which, CdfDriver driver, CdfStatusReporter reporter) {
    int status = 0;
    double bound = 0.0;
    // run_gateway accepted any count within the distribution's limits; only now is the option
    // known and the count exact. For the beta distribution 5 and 6 inputs both pass there, but
    // "PQ" needs 5 and "A" needs 6.
    if (input_count() != nin + 1) {
        Tesselerror(999, gettext("%s: Wrong number of input arguments with the '%s' option: %d expected.\n"), fname,
                    option, nin + 1);
        return 1;
    }
    const int arguments = nin + nout;
    std::array<int, 6> rows{}, cols{}, storage{};
    for (int i = 0; i < nin; ++i) {
        // Input 1 is the option word, so quantity i is input i + 2. The host takes the position by
        // address, which is why it needs a variable.
        int position = i + 2;
        if (!getrhsvar_(&position, const_cast<char *>("d"), &rows[static_cast<size_t>(i)],
                        &cols[static_cast<size_t>(i)], &storage[static_cast<size_t>(i)], 1))
            return 0;
        // Comparing each input with the one before it is enough to make them all equal in size.
        // Rows and columns must both agree, so a 1-by-3 and a 3-by-1 input are refused, and a
        // single value is not spread over a matrix.
        if (i > 0 && (rows[static_cast<size_t>(i)] != rows[static_cast<size_t>(i) - 1] ||
                      cols[static_cast<size_t>(i)] != cols[static_cast<size_t>(i) - 1])) {
            Tesselerror(999, gettext("%s and %s must have same size.\n"), fname, parameters);
            return 1;
        }
    }
    // Outputs are numbered after the option word and the inputs. With four inputs, which are
    // variables 2 to 5, they become variables 6 and 7. Their storage entries follow those of the
    // inputs, which is the numbering index_list produces.
    for (int j = 0; j < nout; ++j) {
        if (!create_output(nin + 2 + j, "d", rows[0], cols[0], storage[static_cast<size_t>(nin + j)])) return 0;
    }

    // The driver's arguments for element 0; element e is e further on in each variable.
    std::array<double *, 6> base{};
    // Reorders from the caller's order to the driver's. For the beta option "XY", index[0] is 2,
    // so the driver's P is the third quantity the caller passed. The computed quantities point
    // straight into the output variables, so results need no copying afterwards.
    for (int k = 0; k < arguments; ++k)
        base[static_cast<size_t>(k)] = tessel_stk(storage[static_cast<size_t>(index[k])]);
    const int64_t count = element_count(rows[0], cols[0]);
    if (run_elements(driver, which, arguments, count, base, &status, &bound) < count) {
        // One error is raised for the call, from the first failing element. Returning here skips
        // the binding, so values already computed for earlier elements are not handed back.
        reporter(status, bound);
        return 1;
    }
    // Here j starts at 1, so nin + 1 + j names the same variables as nin + 2 + j did when they
    // were created with j from 0.
    for (int j = 1; j <= nout; ++j) bind_output(j, nin + 1 + j);
    return 0;
}

// The table is static, so its option vector is built on the first call and reused. Here "XY"
// computes a pair, because X and Y are complements that the driver checks and returns together.
int tessel_kelvo_cdfbet(char *fname) {
    static const Distribution d{5,
                                6,
                                6,
                                {{"PQ", 0, 2, "X,Y,A and B"},
                                 {"XY", 2, 2, "A,B,P and Q"},
                                 {"A", 4, 1, "B,P,Q,X and Y"},
                                 {"B", 5, 1, "P,Q,X,Y and A"}},
                                as_driver(cdfbet_),
                                cdfbetError};
    return run_gateway(fname, d);
}

// "PrOmpr" computes the last two positions, so the inputs start again at P and the index list is
// simply {0, 1, 2, 3, 4, 5}: the caller's order is already the driver's.
int tessel_kelvo_cdfbin(char *fname) {
    static const Distribution d{5,
                                6,
                                6,
                                {{"PQ", 0, 2, "S,Xn,Pr and Ompr"},
                                 {"S", 2, 1, "Xn,Pr,Ompr,P and Q"},
                                 {"Xn", 3, 1, "Pr,OMPr,P,Q and S"},
                                 {"PrOmpr", 4, 2, "P,Q,S  and Xn"}},
                                as_driver(cdfbin_),
                                cdfbinError};
    return run_gateway(fname, d);
}

// For "X" the index list is {1, 2, 3, 0}: the caller passes Df, P and Q, and the computed X is the
// variable after them.
int tessel_kelvo_cdfchi(char *fname) {
    static const Distribution d{3,
                                4,
                                4,
                                {{"PQ", 0, 2, "X and Df"}, {"X", 2, 1, "Df, P and Q"}, {"Df", 3, 1, "P,Q and X"}},
                                as_driver(cdfchi_),
                                cdfchiError};
    return run_gateway(fname, d);
}

// For "Df" the inputs begin at Pnonc and wrap to P, Q and X, giving the index list {1, 2, 3, 4,
// 0}.
int tessel_kelvo_cdfchn(char *fname) {
    static const Distribution d{4,
                                5,
                                5,
                                {{"PQ", 0, 2, "X,Df and Pnonc"},
                                 {"X", 2, 1, "Df,Pnonc,P and Q"},
                                 {"Df", 3, 1, "Pnonc,P,Q and X"},
                                 {"Pnonc", 4, 1, "P,Q,X and Df"}},
                                as_driver(cdfchn_),
                                cdfchnError};
    return run_gateway(fname, d);
}

int tessel_kelvo_cdff(char *fname) {
    static const Distribution d{4,
                                5,
                                5,
                                {{"PQ", 0, 2, "F,Dfn and Dfd"},
                                 {"F", 2, 1, "Dfn,Dfd,P and Q"},
                                 {"Dfn", 3, 1, "Dfd,P,Q and F"},
                                 {"Dfd", 4, 1, "P,Q,F and Dfn"}},
                                as_driver(cdff_),
                                cdffError};
    return run_gateway(fname, d);
}

// The one table with five options, and so the one that uses the default branch of
// raise_wrong_option.
int tessel_kelvo_cdffnc(char *fname) {
    static const Distribution d{5,
                                6,
                                6,
                                {{"PQ", 0, 2, "F,Dfn,Dfd and Pnonc"},
                                 {"F", 2, 1, "Dfn,Dfd,Pnonc,P and Q"},
                                 {"Dfn", 3, 1, "Dfd,Pnonc,P,Q and F"},
                                 {"Dfd", 4, 1, "Pnonc,P,Q,F and Dfn"},
                                 {"Pnonc", 5, 1, "P,Q,F,Dfn and Dfd"}},
                                as_driver(cdffnc_),
                                cdffncError};
    return run_gateway(fname, d);
}

int tessel_kelvo_cdfgam(char *fname) {
    static const Distribution d{4,
                                5,
                                5,
                                {{"PQ", 0, 2, "X,Shape and Rate"},
                                 {"X", 2, 1, "Shape,Rate,P and Q"},
                                 {"Shape", 3, 1, "Rate,P,Q and X"},
                                 {"Rate", 4, 1, "P,Q,X and Shape"}},
                                as_driver(cdfgam_),
                                cdfgamError};
    return run_gateway(fname, d);
}

// Positions and option words equal those of kelvo_cdfbin. The upper-case names appear only in the
// message text; the word to pass is still "Xn" or "PrOmpr".
int tessel_kelvo_cdfnbn(char *fname) {
    static const Distribution d{5,
                                6,
                                6,
                                {{"PQ", 0, 2, "S,XN,PR and OMPR"},
                                 {"S", 2, 1, "XN,PR,OMPR,P and Q"},
                                 {"Xn", 3, 1, "PR,OMPR,P,Q and S"},
                                 {"PrOmpr", 4, 2, "P,Q,S and Xn"}},
                                as_driver(cdfnbn_),
                                cdfnbnError};
    return run_gateway(fname, d);
}

int tessel_kelvo_cdfnor(char *fname) {
    static const Distribution d{4,
                                5,
                                5,
                                {{"PQ", 0, 2, "X,Mean and Std"},
                                 {"X", 2, 1, "Mean,Std,P and Q"},
                                 {"Mean", 3, 1, "Std,P,Q and X"},
                                 {"Std", 4, 1, "P,Q,X and Mean"}},
                                as_driver(cdfnor_),
                                cdfnorError};
    return run_gateway(fname, d);
}

// With four driver arguments, "PQ" takes two inputs and the other options three, so the limits
// with the option word are 3 and 4.
int tessel_kelvo_cdfpoi(char *fname) {
    static const Distribution d{3,
                                4,
                                4,
                                {{"PQ", 0, 2, "S and Xlam"}, {"S", 2, 1, "Xlam,P and Q"}, {"Xlam", 3, 1, "P,Q and S"}},
                                as_driver(cdfpoi_),
                                cdfpoiError};
    return run_gateway(fname, d);
}

// For "PQ" the index list is {2, 3, 0, 1}: T and Df are passed first, and P and Q are the two
// outputs created after them.
int tessel_kelvo_cdft(char *fname) {
    static const Distribution d{3,
                                4,
                                4,
                                {{"PQ", 0, 2, "T and Df"}, {"T", 2, 1, "Df, P and Q"}, {"Df", 3, 1, "P,Q and T"}},
                                as_driver(cdft_),
                                cdftError};
    return run_gateway(fname, d);
}

}  // extern "C"
