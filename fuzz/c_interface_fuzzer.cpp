// The exported C functions called as a library user may call them: the bytes of an input
// decoded into a sequence of calls (a routine, its option, its arguments drawn from a table of
// hostile values or taken raw), each followed by checks of what the interface promises:
// - a distribution driver with status 0, or a kernel or ratio inside its domain, gives P and Q
//   in [0, 1] with P + Q = 1, and no NaN from finite arguments; *bound is left alone on status 0;
// - a deviate lies in its support, or is its failure value and then has consumed no draw;
// - a refused seed or state routine leaves every generator as it was.
// A broken promise aborts, which libFuzzer reports with the input.
#include <algorithm>
#include <array>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <vector>

#include "kelvo/kelvo.h"
#include "process_generators.h"

namespace {

// Result variables below start as NaN, so a routine that returns without writing its result fails
// the range checks instead of passing on a leftover value.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The position of an entry is the byte that selects it in Input::real(), so inserting or removing
// one changes what existing inputs decode to. Entry 0 has a second role: an exhausted input reads
// byte 0, so its remaining reals are all NaN.
constexpr double kHostileReals[] = {kNaN,
                                    kInf,
                                    -kInf,
                                    0.0,
                                    -0.0,
                                    5e-324,
                                    -5e-324,
                                    DBL_MIN,
                                    -DBL_MIN,
                                    1e-308,
                                    1e-300,
                                    -1e-300,
                                    1e300,
                                    -1e300,
                                    1e308,
                                    -1e308,
                                    DBL_MAX,
                                    -DBL_MAX,
                                    0x1p1023,
                                    1e-50,
                                    1e-15,
                                    DBL_EPSILON,
                                    2147483647.0,
                                    2147483648.0,
                                    -2147483648.0,
                                    -2147483649.0,
                                    2147483646.0,
                                    2147483562.0,
                                    4294967295.0,
                                    4294967296.0,
                                    0x1p53,
                                    0x1p63,
                                    2e9,
                                    1e10,
                                    0.5,
                                    1.0,
                                    -1.0,
                                    1.0 - DBL_EPSILON / 2,
                                    1.0 + DBL_EPSILON,
                                    2.0,
                                    3.0,
                                    5.0,
                                    10.0,
                                    100.0,
                                    1000.0,
                                    0.25,
                                    0.75,
                                    0.999,
                                    1e-5};
// Selected by position in Input::integer(), as the reals are; entry 0 is 0, which is what an
// exhausted input reads.
constexpr int kHostileIntegers[] = {0,       1,           -1,          2,       3,          5,          10,
                                    37,      100,         101,         624,     625,        1000000,    INT_MAX,
                                    INT_MIN, INT_MAX - 1, INT_MIN + 1, 1 << 30, -(1 << 30), 2147483561, 1793065901};
// The two table sizes, 49 and 21, are the first cut-offs in real() and integer(). They have to
// stay below 224, or the range of small ordinary values that follows each table disappears.
constexpr int kRealTable = static_cast<int>(std::size(kHostileReals));
constexpr int kIntegerTable = static_cast<int>(std::size(kHostileIntegers));

// The input as a stream of choices; past its end every choice is 0.
class Input {
public:
    Input(const std::uint8_t *data, std::size_t size) : at_(data), left_(size) {}
    bool empty() const { return left_ == 0; }
    // Reading past the end yields 0 and moves nothing, so decoders need no length checks, and a
    // call cut short by the end of the input still gets a full set of arguments.
    std::uint8_t byte() {
        if (left_ == 0) return 0;
        --left_;
        return *at_++;
    }
    template <class T>
    T raw() {
        // The bytes go through memcpy because any bit pattern is wanted, including NaN payloads
        // and subnormals. Bytes missing at the end of the input are zeros.
        unsigned char bytes[sizeof(T)] = {};
        for (unsigned char &b : bytes) b = byte();
        T value;
        std::memcpy(&value, bytes, sizeof value);
        return value;
    }
    // A hostile value, a small multiple of 1/4 (the ordinary arguments) or raw bits.
    double real() {
        const int b = byte();
        if (b < kRealTable) return kHostileReals[b];
        // Bytes 49 to 223 land here: 49 gives (49 - 49 - 20) / 4 = -5, 69 gives 0 and 223 gives
        // 38.5, in steps of 1/4. The 32 byte values from 224 up take eight more bytes as raw bits.
        if (b < 224) return (b - kRealTable - 20) / 4.0;
        return raw<double>();
    }
    int integer() {
        const int b = byte();
        if (b < kIntegerTable) return kHostileIntegers[b];
        // Bytes 21 to 223 give -10 to 192; those from 224 up read four more bytes as a raw 32-bit
        // integer.
        if (b < 224) return b - kIntegerTable - 10;
        return raw<std::int32_t>();
    }
    // A probability and its complement: either both decoded or the second made from the first.
    void pair(double &first, double &second) {
        first = real();
        // An odd byte makes the complement, an even one reads an independent value. For a first
        // value in [0, 1] the rounded complement still adds up to exactly 1 in double arithmetic:
        // 1e-50 gives 1, and 1e-50 + 1 rounds to 1. The domain tests in call_kernel, which ask for
        // a sum equal to 1, rely on this.
        second = byte() & 1 ? 1 - first : real();
    }

private:
    const std::uint8_t *at_;
    std::size_t left_;
};

// The call under way with its arguments as passed, for the report of a broken promise.
char call_under_way[512];

// To be called before the routine under test, since many of them write results over their
// arguments. There is one buffer, so a report shows the latest call noted.
void note(const char *routine, std::initializer_list<double> arguments) {
    int at = std::snprintf(call_under_way, sizeof call_under_way, "%s(", routine);
    const char *separator = "";
    for (double a : arguments) {
        // snprintf returns the length the full text would have had, so after a truncation `at` can
        // pass the end of the buffer. Without this test the unsigned size minus `at` would wrap to
        // a huge length.
        if (at < static_cast<int>(sizeof call_under_way))
            at += std::snprintf(call_under_way + at, sizeof call_under_way - at, "%s%.17g", separator, a);
        separator = ", ";
    }
    if (at < static_cast<int>(sizeof call_under_way))
        std::snprintf(call_under_way + at, sizeof call_under_way - at, ")");
}

[[noreturn]] void broken(const char *routine, const char *promise) {
    std::fprintf(stderr, "c_interface_fuzzer: %s: %s\n  in %s\n", routine, promise, call_under_way);
    std::abort();
}

// The list is taken whole: one NaN or infinity among the values makes it false.
bool finite(std::initializer_list<double> values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// Each tail is computed from its own side, to about 1e-15 where the series allow: their sum
// misses 1 by that much (cumchn_(38.5, 1, 38.5) gives 0.5 + 1.1e-15 for both, 10 ulps of 1).
constexpr double kPairTolerance = 16 * DBL_EPSILON;

// Both conditions are written as the negation of what must hold, because a comparison with NaN is
// false: a NaN in P or Q then breaks the promise, where a test such as p < 0 would let it through.
void check_pair(const char *routine, double p, double q) {
    if (!(p >= 0 && p <= 1 && q >= 0 && q <= 1)) broken(routine, "P or Q outside [0, 1] (or NaN)");
    if (!(std::fabs(p + q - 1) <= kPairTolerance)) broken(routine, "P + Q is not 1");
}

// ---- Distribution drivers ------------------------------------------------------------------
// Arguments after *which in order (p, q, then the driver's own); each *which from 2 on names the
// argument it computes, with `paired` when its complement follows it.
struct Driver {
    const char *name;
    int arguments;
    std::array<int, 5> computed;  // index of the first computed argument per which (0: p and q)
    std::array<bool, 5> paired;
    int whiches;
    void (*call)(int *which, double *a, int *status, double *bound);
    // kelvo_<driver>_array over columns c[0] ... of count elements.
    void (*array)(int which, std::int64_t count, double *const *c, int *status, double *bound, std::int64_t *failed);
    // When false, Q is ignored as an input for every which but 1, where it is a result.
    // call_driver then neither requires Q to be finite nor checks it against P.
    bool reads_q = true;  // the noncentral drivers take P alone
};

// The lambdas capture nothing, so they convert to the plain function pointers of Driver and hide
// the differing argument counts. The driver is picked by a byte modulo the number of rows, so
// adding a row changes which driver an existing input reaches.
const Driver kDrivers[] = {
    {"cdfbet_",
     6,
     {0, 2, 4, 5},
     {true, true, false, false},
     4,
     [](int *w, double *a, int *s, double *b) { cdfbet_(w, &a[0], &a[1], &a[2], &a[3], &a[4], &a[5], s, b); },
     [](int w, std::int64_t n, double *const *c, int *s, double *b, std::int64_t *f) {
         kelvo_cdfbet_array(w, n, c[0], c[1], c[2], c[3], c[4], c[5], s, b, f);
     }},
    {"cdfbin_",
     6,
     {0, 2, 3, 4},
     {true, false, false, true},
     4,
     [](int *w, double *a, int *s, double *b) { cdfbin_(w, &a[0], &a[1], &a[2], &a[3], &a[4], &a[5], s, b); },
     [](int w, std::int64_t n, double *const *c, int *s, double *b, std::int64_t *f) {
         kelvo_cdfbin_array(w, n, c[0], c[1], c[2], c[3], c[4], c[5], s, b, f);
     }},
    {"cdfchi_",
     4,
     {0, 2, 3},
     {true, false, false},
     3,
     [](int *w, double *a, int *s, double *b) { cdfchi_(w, &a[0], &a[1], &a[2], &a[3], s, b); },
     [](int w, std::int64_t n, double *const *c, int *s, double *b, std::int64_t *f) {
         kelvo_cdfchi_array(w, n, c[0], c[1], c[2], c[3], s, b, f);
     }},
    {"cdfchn_",
     5,
     {0, 2, 3, 4},
     {true, false, false, false},
     4,
     [](int *w, double *a, int *s, double *b) { cdfchn_(w, &a[0], &a[1], &a[2], &a[3], &a[4], s, b); },
     [](int w, std::int64_t n, double *const *c, int *s, double *b, std::int64_t *f) {
         kelvo_cdfchn_array(w, n, c[0], c[1], c[2], c[3], c[4], s, b, f);
     },
     false},
    {"cdff_",
     5,
     {0, 2, 3, 4},
     {true, false, false, false},
     4,
     [](int *w, double *a, int *s, double *b) { cdff_(w, &a[0], &a[1], &a[2], &a[3], &a[4], s, b); },
     [](int w, std::int64_t n, double *const *c, int *s, double *b, std::int64_t *f) {
         kelvo_cdff_array(w, n, c[0], c[1], c[2], c[3], c[4], s, b, f);
     }},
    {"cdffnc_",
     6,
     {0, 2, 3, 4, 5},
     {true, false, false, false, false},
     5,
     [](int *w, double *a, int *s, double *b) { cdffnc_(w, &a[0], &a[1], &a[2], &a[3], &a[4], &a[5], s, b); },
     [](int w, std::int64_t n, double *const *c, int *s, double *b, std::int64_t *f) {
         kelvo_cdffnc_array(w, n, c[0], c[1], c[2], c[3], c[4], c[5], s, b, f);
     },
     false},
    {"cdfgam_",
     5,
     {0, 2, 3, 4},
     {true, false, false, false},
     4,
     [](int *w, double *a, int *s, double *b) { cdfgam_(w, &a[0], &a[1], &a[2], &a[3], &a[4], s, b); },
     [](int w, std::int64_t n, double *const *c, int *s, double *b, std::int64_t *f) {
         kelvo_cdfgam_array(w, n, c[0], c[1], c[2], c[3], c[4], s, b, f);
     }},
    {"cdfnbn_",
     6,
     {0, 2, 3, 4},
     {true, false, false, true},
     4,
     [](int *w, double *a, int *s, double *b) { cdfnbn_(w, &a[0], &a[1], &a[2], &a[3], &a[4], &a[5], s, b); },
     [](int w, std::int64_t n, double *const *c, int *s, double *b, std::int64_t *f) {
         kelvo_cdfnbn_array(w, n, c[0], c[1], c[2], c[3], c[4], c[5], s, b, f);
     }},
    {"cdfnor_",
     5,
     {0, 2, 3, 4},
     {true, false, false, false},
     4,
     [](int *w, double *a, int *s, double *b) { cdfnor_(w, &a[0], &a[1], &a[2], &a[3], &a[4], s, b); },
     [](int w, std::int64_t n, double *const *c, int *s, double *b, std::int64_t *f) {
         kelvo_cdfnor_array(w, n, c[0], c[1], c[2], c[3], c[4], s, b, f);
     }},
    {"cdfpoi_",
     4,
     {0, 2, 3},
     {true, false, false},
     3,
     [](int *w, double *a, int *s, double *b) { cdfpoi_(w, &a[0], &a[1], &a[2], &a[3], s, b); },
     [](int w, std::int64_t n, double *const *c, int *s, double *b, std::int64_t *f) {
         kelvo_cdfpoi_array(w, n, c[0], c[1], c[2], c[3], s, b, f);
     }},
    {"cdft_",
     4,
     {0, 2, 3},
     {true, false, false},
     3,
     [](int *w, double *a, int *s, double *b) { cdft_(w, &a[0], &a[1], &a[2], &a[3], s, b); },
     [](int w, std::int64_t n, double *const *c, int *s, double *b, std::int64_t *f) {
         kelvo_cdft_array(w, n, c[0], c[1], c[2], c[3], s, b, f);
     }},
};

// The arguments of one call of d: P and Q, the driver's own, the second pair as often exact as not.
void decode_driver_arguments(Input &in, const Driver &d, double *a) {
    // P and Q are always decoded, even when they are the results asked for; the driver then meets
    // arbitrary values in its output arguments.
    in.pair(a[0], a[1]);
    for (int k = 2; k < d.arguments; ++k) a[k] = in.real();
    // Starts at 1 because pair() has already dealt with P and Q. A byte is consumed only for a
    // paired entry, since && stops first otherwise. For cdfbin_ that is k = 3: an odd byte sets
    // a[5] to 1 - a[4], an even one leaves the two independent.
    for (int k = 1; k < d.whiches; ++k)
        if (d.paired[k] && in.byte() & 1) a[d.computed[k] + 1] = 1 - a[d.computed[k]];
}

// A marker for *bound, exactly representable in a double, so that comparing it with == or by its
// bits is reliable.
constexpr double kUnwritten = -12345.5;

// Results and inputs share the array `a`, so after the call the table row is what tells them
// apart. The checks run from the status and *bound, through the results, to the complementary
// pairs, and each relies on the ones before it.
void call_driver(Input &in) {
    const Driver &d = kDrivers[in.byte() % std::size(kDrivers)];
    // which 0 and one past the last reach the refusal of *which.
    int which = in.byte() % (d.whiches + 2);
    // Six places fit the longest driver; those with four or five arguments leave the rest 0, which
    // the note prints too.
    double a[6] = {};
    decode_driver_arguments(in, d, a);
    // Starts nonzero, so that a driver which never writes its status is not taken to have
    // succeeded.
    int status = 999;
    double bound = kUnwritten;
    note(d.name, {double(which), a[0], a[1], a[2], a[3], a[4], a[5]});
    d.call(&which, a, &status, &bound);
    // A nonzero status makes no promise about the results, so nothing more is checked here.
    // call_driver_array compares such statuses between the two ways of calling.
    if (status != 0) return;
    if (bound != kUnwritten) broken(d.name, "*bound written with status 0");
    if (which < 1 || which > d.whiches) broken(d.name, "status 0 for a which out of range");
    // The results are a[first] to a[first + count - 1]. For cdfnbn_ with which 4 that is a[4] and
    // a[5]; with which 2 it is a[2] alone. The range test on `which` above has to come first, as
    // it guards this index.
    const int first = d.computed[which - 1];
    const int count = d.paired[which - 1] ? 2 : 1;
    const bool ignored_q = !d.reads_q && which != 1;
    // Only inputs count here: the results lie in the same array and may be the very NaN being
    // looked for. An ignored Q is left out too, or a NaN there would excuse a bad result it had no
    // part in.
    bool inputs_finite = true;
    for (int k = 0; k < d.arguments; ++k)
        if ((k < first || k >= first + count) && !(k == 1 && ignored_q))
            inputs_finite = inputs_finite && std::isfinite(a[k]);
    if (!inputs_finite) return;
    // Only NaN is refused; an infinite result passes.
    for (int k = first; k < first + count; ++k)
        if (std::isnan(a[k])) broken(d.name, "status 0 with a NaN result from finite arguments");
    if (ignored_q) {
        if (!(a[0] >= 0 && a[0] <= 1)) broken(d.name, "P outside [0, 1]");
    } else {
        // For which 1 this checks the computed P and Q. For the others P and Q are inputs, and the
        // check says that status 0 is not given for a P and Q that disagree.
        check_pair(d.name, a[0], a[1]);
    }
    // The same for the driver's own pairs, such as x and y of cdfbet_, whether they were computed
    // or passed in.
    for (int k = 1; k < d.whiches; ++k)
        if (d.paired[k]) check_pair(d.name, a[d.computed[k]], a[d.computed[k] + 1]);
}

// A driver over an array gives each element what the driver gives it alone, and stops at the
// first element the driver refuses, with the driver's status and bound.
void call_driver_array(Input &in) {
    const Driver &d = kDrivers[in.byte() % std::size(kDrivers)];
    const int which = in.byte() % (d.whiches + 2);
    const int count = 1 + in.byte() % 4;
    // Elements are decoded one after another and then turned into columns, because the array call
    // wants one column per argument. The elements themselves stay untouched as the inputs for the
    // comparison, while the array call writes its results into the columns.
    std::vector<std::array<double, 6>> elements(count);
    for (auto &a : elements) decode_driver_arguments(in, d, a.data());
    std::array<std::vector<double>, 6> columns;
    std::array<double *, 6> c;
    // All six columns are filled so that every c[k] is a valid pointer; each driver's lambda
    // passes on just those it has arguments for.
    for (int k = 0; k < 6; ++k) {
        for (const auto &a : elements) columns[k].push_back(a[k]);
        c[k] = columns[k].data();
    }
    const auto &e0 = elements[0];
    // The note shows which, the number of elements and the first element; the others do not appear
    // in a report.
    note(d.name, {double(which), double(count), e0[0], e0[1], e0[2], e0[3], e0[4], e0[5]});
    int status = 999;
    double bound = kUnwritten;
    std::int64_t failed = -1;
    d.array(which, count, c.data(), &status, &bound, &failed);
    // On success the failed index equals the count; otherwise it has to name one of the elements.
    // The loop below depends on this to know how far to compare.
    if (status == 0 ? failed != count : !(failed >= 0 && failed < count))
        broken(d.name, "an array call's failed index does not fit its status");
    // Runs up to and including the refused element. With 4 elements and failed = 2, elements 0 and
    // 1 must match in every argument, element 2 must give the same status and bound, and element 3
    // is not looked at. On success failed = 4 and the first condition ends the loop.
    for (std::int64_t e = 0; e < count && e <= failed; ++e) {
        // A copy, as the driver overwrites it with its results.
        auto a = elements[e];
        int w = which, alone = 999;
        double alone_bound = kUnwritten;
        d.call(&w, a.data(), &alone, &alone_bound);
        if (e < failed) {
            if (alone != 0) broken(d.name, "an array call passed an element the driver refuses");
            // Inputs are compared along with results, and by their bits: two equal NaNs match,
            // which == would deny, and 0 differs from -0.
            for (int k = 0; k < d.arguments; ++k)
                if (std::memcmp(&a[k], &columns[k][e], sizeof(double)) != 0)
                    broken(d.name, "an array call's value differs from the driver's alone");
        } else if (alone != status || std::memcmp(&alone_bound, &bound, sizeof bound) != 0) {
            // Both bounds start from the same marker, so a refusal that writes no bound matches as
            // well, provided both ways of calling leave it alone.
            broken(d.name, "an array call's status or bound differs from the driver's alone");
        }
    }
}

// ---- Cumulative kernels and the ratios ---------------------------------------------------
// A kernel inside its domain (finite arguments) gives a proper pair.
void call_kernel(Input &in) {
    // Each case decodes its arguments, notes them, makes the call and then sets `inside`. The call
    // is made for arguments outside the domain too; there it only has to return.
    double cum = kNaN, ccum = kNaN;
    const char *name = nullptr;
    bool inside = false;
    switch (in.byte() % 11) {
    case 0: {
        double x, y, a = in.real(), b = in.real();
        in.pair(x, y);
        note("cumbet_", {x, y, a, b});
        cumbet_(&x, &y, &a, &b, &cum, &ccum);
        name = "cumbet_";
        // The sum has to be exactly 1, so an independently decoded pair that merely comes close is
        // not judged, while one made by pair() as a complement qualifies.
        inside = finite({x, y, a, b}) && x >= 0 && x <= 1 && x + y == 1 && a > 0 && b > 0;
        break;
    }
    case 1: {
        double s = in.real(), xn = in.real(), pr, ompr;
        in.pair(pr, ompr);
        note("cumbin_", {s, xn, pr, ompr});
        cumbin_(&s, &xn, &pr, &ompr, &cum, &ccum);
        name = "cumbin_";
        // Here pr may be 0 and s may equal xn; cumnbn_ below needs pr and xn above 0 but sets no
        // upper limit on s.
        inside = finite({s, xn, pr, ompr}) && s >= 0 && s <= xn && pr >= 0 && pr <= 1 && pr + ompr == 1;
        break;
    }
    case 2: {
        double s = in.real(), xn = in.real(), pr, ompr;
        in.pair(pr, ompr);
        note("cumnbn_", {s, xn, pr, ompr});
        cumnbn_(&s, &xn, &pr, &ompr, &cum, &ccum);
        name = "cumnbn_";
        inside = finite({s, xn, pr, ompr}) && s >= 0 && xn > 0 && pr > 0 && pr <= 1 && pr + ompr == 1;
        break;
    }
    case 3: {
        double x = in.real(), a = in.real();
        note("cumgam_", {x, a});
        cumgam_(&x, &a, &cum, &ccum);
        name = "cumgam_";
        inside = finite({x, a}) && x >= 0 && a > 0;
        break;
    }
    case 4: {
        double x = in.real(), df = in.real();
        note("cumchi_", {x, df});
        cumchi_(&x, &df, &cum, &ccum);
        name = "cumchi_";
        inside = finite({x, df}) && x >= 0 && df > 0;
        break;
    }
    case 5: {
        double s = in.real(), lambda = in.real();
        note("cumpoi_", {s, lambda});
        cumpoi_(&s, &lambda, &cum, &ccum);
        name = "cumpoi_";
        inside = finite({s, lambda}) && s >= 0 && lambda > 0;
        break;
    }
    case 6: {
        double f = in.real(), dfn = in.real(), dfd = in.real();
        note("cumf_", {f, dfn, dfd});
        cumf_(&f, &dfn, &dfd, &cum, &ccum);
        name = "cumf_";
        inside = finite({f, dfn, dfd}) && f >= 0 && dfn > 0 && dfd > 0;
        break;
    }
    case 7: {
        double t = in.real(), df = in.real();
        note("cumt_", {t, df});
        cumt_(&t, &df, &cum, &ccum);
        name = "cumt_";
        inside = finite({t, df}) && df > 0;
        break;
    }
    case 8: {
        double x = in.real();
        note("cumnor_", {x});
        cumnor_(&x, &cum, &ccum);
        name = "cumnor_";
        // The one kernel judged at infinite arguments as well: only NaN is outside.
        inside = !std::isnan(x);
        break;
    }
    case 9: {
        double x = in.real(), df = in.real(), pnonc = in.real();
        note("cumchn_", {x, df, pnonc});
        cumchn_(&x, &df, &pnonc, &cum, &ccum);
        name = "cumchn_";
        inside = finite({x, df, pnonc}) && x >= 0 && df > 0 && pnonc >= 0;
        break;
    }
    default: {
        double f = in.real(), dfn = in.real(), dfd = in.real(), pnonc = in.real();
        note("cumfnc_", {f, dfn, dfd, pnonc});
        cumfnc_(&f, &dfn, &dfd, &pnonc, &cum, &ccum);
        name = "cumfnc_";
        inside = finite({f, dfn, dfd, pnonc}) && f >= 0 && dfn > 0 && dfd > 0 && pnonc >= 0;
        break;
    }
    }
    if (inside) check_pair(name, cum, ccum);
}

void call_bratio(Input &in) {
    double a = in.real(), b = in.real(), x, y, w = kNaN, w1 = kNaN;
    in.pair(x, y);
    // Starts at a value that triggers neither check below. Codes other than 0 and 8 are not
    // judged.
    int ierr = -1;
    note("bratio_", {a, b, x, y});
    bratio_(&a, &b, &x, &y, &w, &w1, &ierr);
    if (ierr == 0) check_pair("bratio_", w, w1);
    if (ierr == 8 && !(std::isnan(w) && std::isnan(w1))) broken("bratio_", "ierr 8 without NaN");
}

void call_gaminv(Input &in) {
    double a = in.real(), x = kNaN, x0 = in.real(), p, q;
    in.pair(p, q);
    // Starts negative, so an ierr never written is not taken for success.
    int ierr = INT_MIN;
    note("gaminv_", {a, x0, p, q});
    gaminv_(&a, &x, &x0, &p, &q, &ierr);
    // Negated so that a NaN fails as well; an infinite x passes.
    if (ierr >= 0 && !(x >= 0)) broken("gaminv_", "ierr >= 0 with x negative or NaN");
}

// ---- Solvers -----------------------------------------------------------------------------------
// A search or a zero finder with any set-up over F(x) = x - target ends within far more steps
// than any solve needs.
constexpr long kSolverSteps = 1000000;

// Both solvers work by reverse communication: the set-up routine stores the limits and tolerances,
// a first call with status 0 starts the solve, and as long as status comes back as 1 the caller
// puts F(x) in fval and calls again. The set-up therefore has to precede the first call, and
// status has to be passed back unchanged.
void call_solver(Input &in) {
    double small = in.real(), big = in.real(), x = in.real(), target = in.real(), fval = 0;
    int status = 0, below_range = 0, f_above = 0;
    long steps = 0;
    if (in.byte() & 1) {
        double abs_step = in.real(), rel_step = in.real(), factor = in.real(), abs_tol = in.real(), rel_tol = in.real();
        note("dstinv_ (small, big, abs_step, rel_step, factor, abs_tol, rel_tol, start, target)",
             {small, big, abs_step, rel_step, factor, abs_tol, rel_tol, x, target});
        dstinv_(&small, &big, &abs_step, &rel_step, &factor, &abs_tol, &rel_tol);
        // The step limit turns an endless solve into a reported failure instead of a hang. A solve
        // that ends with any other status, success or not, is accepted, since the set-up may be
        // nonsense.
        for (dinvr_(&status, &x, &fval, &below_range, &f_above); status == 1 && steps < kSolverSteps; ++steps) {
            fval = x - target;
            dinvr_(&status, &x, &fval, &below_range, &f_above);
        }
    } else {
        double abs_tol = in.real(), rel_tol = in.real(), x_low = 0, x_high = 0;
        note("dstzr_ (low, high, abs_tol, rel_tol, target)", {small, big, abs_tol, rel_tol, target});
        // The values decoded as small and big serve here as the two ends of the interval, and
        // nothing puts them in order.
        dstzr_(&small, &big, &abs_tol, &rel_tol);
        for (dzror_(&status, &x, &fval, &x_low, &x_high, &below_range, &f_above); status == 1 && steps < kSolverSteps;
             ++steps) {
            fval = x - target;
            dzror_(&status, &x, &fval, &x_low, &x_high, &below_range, &f_above);
        }
    }
    // Reached with status 1 only when the step limit stopped the loop.
    if (status == 1) broken("dinvr_ / dzror_", "a solve that does not end");
}

// ---- Deviates --------------------------------------------------------------------------------
// A failure value (NaN, or -1 from the integer routines) must come without a draw from the
// routines that refuse their parameters themselves: sgamma_, genbet_, igngeom, the integer
// routines, and genchi_ and ignuin_ whose refusals are sgamma_'s and their own; and from
// gengam_, genf_, gennch_ and gennf_ wherever a parameter makes their result NaN whatever is
// drawn (a NaN, degrees of freedom not positive, a negative noncentrality).
// The current generator's state, to tell whether a call drew.
std::vector<double> current_state() {
    const int kind = get_current_generator();
    std::vector<double> s(kelvo_generator_state_length(kind));
    kelvo_process_generator_get_state(kind, s.data());
    return s;
}

// Sizes are compared first because memcmp reads the length of `a` from both. Comparing bits keeps
// a NaN in a state from looking like a change.
bool same_bits(const std::vector<double> &a, const std::vector<double> &b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// The finiteness test is needed because infinity equals its own floor.
bool is_integer(double x) { return std::isfinite(x) && x == std::floor(x); }

// Each case sets up to three flags for the checks at the end: in_domain says the parameters are
// proper, in_support that the result is a possible one, failure that the failure value was given
// or is due. Parameters that are neither in the domain nor a failure, such as a negative mean for
// genexp_, are not judged.
void call_deviate(Input &in) {
    // Taken before anything can draw, as the reference for a failure that must not consume draws.
    const std::vector<double> before = current_state();
    // All parameters are decoded before the routine is chosen, so the same bytes mean the same
    // values whichever routine they reach.
    double p1 = in.real(), p2 = in.real(), p3 = in.real();
    int n = in.integer();
    const char *name = nullptr;
    double x = kNaN;
    bool in_domain = false, in_support = false, failure = false;
    const int routine = in.byte() % 18;
    note("deviate (p1, p2, p3, n)", {p1, p2, p3, double(n)});
    switch (routine) {
    case 0: name = "snorm_", x = snorm_(), in_domain = true, in_support = !std::isnan(x); break;
    case 1: name = "sexpo_", x = sexpo_(), in_domain = true, in_support = x >= 0; break;
    case 2:
        name = "sgamma_", x = sgamma_(&p1), in_domain = p1 > 0 && p1 < kInf, in_support = x >= 0;
        // Here failure is read from the result. A NaN for a proper parameter is still caught,
        // because NaN >= 0 is false and in_support stays false.
        failure = std::isnan(x);
        break;
    case 3:
        name = "genunf_", x = genunf_(&p1, &p2), in_domain = finite({p1, p2});
        // The bounds may come in either order, hence min and max.
        in_support = x >= std::min(p1, p2) && x <= std::max(p1, p2);
        break;
    case 4:
        name = "gennor_", x = gennor_(&p1, &p2), in_domain = finite({p1, p2}) && p2 >= 0, in_support = !std::isnan(x);
        break;
    case 5:
        name = "gengam_", x = gengam_(&p1, &p2), in_domain = finite({p1, p2}) && p1 > 0 && p2 > 0;
        // Here failure follows from the parameters, so the last check can demand a failure value.
        // !(p2 > 0) is true for a NaN p2 as well, which p2 <= 0 would miss.
        in_support = x >= 0, failure = std::isnan(p1) || !(p2 > 0);
        break;
    case 6: name = "genexp_", x = genexp_(&p1), in_domain = std::isfinite(p1) && p1 >= 0, in_support = x >= 0; break;
    case 7:
        name = "genbet_", x = genbet_(&p1, &p2), in_domain = finite({p1, p2}) && p1 > 0 && p2 > 0;
        in_support = x >= 0 && x <= 1, failure = std::isnan(x);
        break;
    case 8:
        name = "genchi_", x = genchi_(&p1), in_domain = std::isfinite(p1) && p1 > 0, in_support = x >= 0;
        failure = std::isnan(x);
        break;
    case 9:
        name = "genf_", x = genf_(&p1, &p2), in_domain = finite({p1, p2}) && p1 > 0 && p2 > 0, in_support = x >= 0;
        failure = !(p1 > 0) || !(p2 > 0);
        break;
    case 10:
        // Degrees of freedom below 1 are outside the domain, yet only a NaN p1 or a p2 that is
        // negative or NaN counts as failure, so p1 = 0.5 with p2 = 1 is not judged.
        name = "gennch_", x = gennch_(&p1, &p2), in_domain = finite({p1, p2}) && p1 >= 1 && p2 >= 0;
        in_support = x >= 0, failure = std::isnan(p1) || !(p2 >= 0);
        break;
    case 11:
        name = "gennf_", x = gennf_(&p1, &p2, &p3);
        in_domain = finite({p1, p2, p3}) && p1 >= 1 && p2 > 0 && p3 >= 0, in_support = x >= 0;
        failure = std::isnan(p1) || !(p2 > 0) || !(p3 >= 0);
        break;
    case 12:
        name = "ignbin_", x = ignbin_(&n, &p1), in_domain = n >= 0 && p1 >= 0 && p1 <= 1;
        in_support = x >= 0 && x <= n, failure = x == -1;
        break;
    case 13:
        name = "ignpoi_", x = ignpoi_(&p1), in_domain = p1 >= 0 && p1 < kInf, in_support = x >= 0;
        failure = x == -1;
        break;
    case 14:
        name = "ignnbn_", x = ignnbn_(&n, &p1), in_domain = n >= 0 && p1 >= 0 && p1 <= 1, in_support = x >= 0;
        failure = x == -1;
        break;
    case 15:
        name = "igngeom", x = igngeom(p1), in_domain = p1 > 0 && p1 <= 1, in_support = is_integer(x) && x >= 1;
        failure = std::isnan(x);
        break;
    case 16:
        name = "ignuin_", x = ignuin_(&p1, &p2), in_domain = finite({p1, p2}) && p1 <= p2;
        // NaN is its failure value; any other result is an integer within the bounds.
        if (!std::isnan(x) && !(x >= p1 && x <= p2)) broken(name, "result outside [low, high]");
        // An integer is demanded only when the lower bound is one.
        if (!std::isnan(x) && is_integer(p1) && !is_integer(x)) broken(name, "a result that is not an integer");
        // The range was checked above, so in_support is simply set; this lets the routine answer
        // NaN for finite, ordered bounds, provided it drew nothing.
        failure = std::isnan(x), in_support = true;
        break;
    default:
        name = "genprm_";
        {
            // The length is held to 0 to 64: a negative n gives an empty array, and a huge one
            // cannot exhaust memory.
            std::vector<double> values(static_cast<std::size_t>(std::clamp(n, 0, 64)));
            for (std::size_t k = 0; k < values.size(); ++k) values[k] = static_cast<double>(k);
            int count = static_cast<int>(values.size());
            genprm_(values.data(), &count);
            std::vector<bool> seen(values.size());
            for (double v : values) {
                // The range test comes first because it guards the index into `seen`. With as many
                // values as places and no place taken twice, every place is taken once.
                if (!(v >= 0 && v < count) || seen[static_cast<std::size_t>(v)]) broken(name, "not a permutation");
                seen[static_cast<std::size_t>(v)] = true;
            }
        }
        in_domain = in_support = true;
        break;
    }
    if (in_domain && !in_support) broken(name, "a result outside the distribution's support");
    if (failure && !same_bits(before, current_state())) broken(name, "a failure value after consuming draws");
    // In the cases that read failure from the result this holds by itself; it bites where failure
    // was derived from the parameters.
    if (failure && !std::isnan(x) && x != -1) broken(name, "a value where the failure value is due");
}

// ---- Generator selection, seeds and states ---------------------------------------------------
struct Snapshot {
    std::array<std::vector<double>, kelvo_fuzz::kGeneratorKinds> states;
    std::vector<double> clcg4_streams;
    int current = 0, current_clcg4 = 0;

    static Snapshot take() {
        Snapshot s;
        for (int kind = 0; kind < kelvo_fuzz::kGeneratorKinds; ++kind) {
            s.states[kind].resize(kelvo_generator_state_length(kind));
            kelvo_process_generator_get_state(kind, s.states[kind].data());
        }
        s.clcg4_streams.resize(101 * 4);
        // Virtual generator g fills places 4g to 4g + 3, so the last, 100, ends at 403 of the 404.
        for (int g = 0; g <= 100; ++g) get_state_clcg4(g, &s.clcg4_streams[4 * g]);
        s.current = get_current_generator();
        s.current_clcg4 = get_current_generator_clcg4();
        return s;
    }
    bool operator==(const Snapshot &o) const {
        for (int kind = 0; kind < kelvo_fuzz::kGeneratorKinds; ++kind)
            if (!same_bits(states[kind], o.states[kind])) return false;
        return same_bits(clcg4_streams, o.clcg4_streams) && current == o.current && current_clcg4 == o.current_clcg4;
    }
};

// After a refusal the generator of `kind` must also draw what a copy of its earlier state draws.
void check_draws_match(const char *routine, int kind, const std::vector<double> &state) {
    kelvo_generator *copy = kelvo_generator_create(kind);
    kelvo_generator_set_state(copy, state.data());
    // ignlgi() draws from the selected generator, so `kind` is selected for the comparison and the
    // earlier selection put back for the calls that follow.
    const int selected = get_current_generator();
    set_current_generator(kind);
    for (int k = 0; k < 4; ++k)
        if (static_cast<double>(kelvo_generator_draw(copy)) != ignlgi())
            broken(routine, "draws changed by a refused call");
    set_current_generator(selected);
    kelvo_generator_free(copy);
}

// A generator object's refused seed or state leaves it drawing what its copy draws; nothing an
// object does touches the process's generators.
void call_object_seeding(Input &in) {
    const Snapshot before = Snapshot::take();
    const int kind = in.byte() % kelvo_fuzz::kGeneratorKinds;
    kelvo_generator *g = kelvo_generator_create(kind);
    // Up to three draws first, so that the seeding routine also meets a generator that is no
    // longer at its start.
    for (int k = in.byte() % 4; k > 0; --k) kelvo_generator_draw(g);
    // Copied before the call under test; after a refusal the copy shows what the original should
    // still draw.
    kelvo_generator *copy = kelvo_generator_copy(g);
    const int routine = in.byte() % 3;
    note("object seed or state routine (kind, routine)", {double(kind), double(routine)});
    int accepted = 1;
    if (routine == 0) {
        std::vector<double> seeds(kelvo_generator_seed_count(kind));
        for (double &v : seeds) v = in.real();
        accepted = kelvo_generator_seed(g, seeds.data());
    } else if (routine == 1) {
        std::vector<double> state(kelvo_generator_state_length(kind));
        kelvo_generator_get_state(g, state.data());
        // Up to three words are replaced, possibly the same one twice. The cast makes a negative
        // integer a usable index: -1 becomes 4294967295 before the modulo. The new value is
        // decoded before the index, as C++17 evaluates the right side of an assignment first.
        for (int k = in.byte() % 4; k > 0; --k) state[static_cast<unsigned>(in.integer()) % state.size()] = in.real();
        accepted = kelvo_generator_set_state(g, state.data());
    } else {
        const int v = in.integer();
        double seeds[4];
        for (double &x : seeds) x = in.real();
        accepted = kelvo_generator_set_stream_seed(g, v, seeds);
    }
    // Checked after accepted calls too, since an object must leave the process's generators alone
    // either way.
    if (!(Snapshot::take() == before)) broken("generator object", "an object's call changed a process generator");
    if (!accepted)
        for (int k = 0; k < 4; ++k)
            if (kelvo_generator_draw(g) != kelvo_generator_draw(copy))
                broken("generator object", "draws changed by a refused call");
    kelvo_generator_free(copy);
    kelvo_generator_free(g);
}

void call_seeding(Input &in) {
    const Snapshot before = Snapshot::take();
    const int kind = in.byte() % kelvo_fuzz::kGeneratorKinds;
    const char *name = nullptr;
    // The first three routines report acceptance themselves. The other four are called without a
    // result, so their cases set this to 0 by the range of the index, and set `name` at the same
    // time; it is needed only after a refusal.
    int accepted = 1;
    const int routine = in.byte() % 7;
    note("seed or state routine (kind, routine)", {double(kind), double(routine)});
    switch (routine) {
    case 0: {
        std::vector<double> seeds(kelvo_generator_seed_count(kind));
        for (double &s : seeds) s = in.real();
        name = "kelvo_process_generator_seed", accepted = kelvo_process_generator_seed(kind, seeds.data());
        break;
    }
    case 1: {
        // A state read back with a few of its words replaced.
        std::vector<double> state = before.states[kind];
        for (int k = in.byte() % 4; k > 0; --k) state[static_cast<unsigned>(in.integer()) % state.size()] = in.real();
        name = "kelvo_process_generator_set_state", accepted = kelvo_process_generator_set_state(kind, state.data());
        break;
    }
    case 2: {
        const int g = in.integer();
        double s[4];
        for (double &v : s) v = in.real();
        name = "set_seed_clcg4", accepted = set_seed_clcg4(g, s[0], s[1], s[2], s[3]);
        break;
    }
    case 3: {
        const int g = in.integer(), where = in.integer();
        init_generator_clcg4(g, where);
        // Only an index outside 0 to 100 counts as a refusal; `where` may be any integer and is
        // not judged.
        if (g < 0 || g > 100) name = "init_generator_clcg4", accepted = 0;
        break;
    }
    case 4: {
        // From -8 to 55, so negative exponents occur as well.
        const int g = in.integer(), k = in.byte() % 64 - 8;
        advance_state_clcg4(g, k);
        if (g < 0 || g > 100) name = "advance_state_clcg4", accepted = 0;
        break;
    }
    case 5: {
        const int g = in.integer();
        set_current_generator(g);
        if (g < 0 || g > 5) name = "set_current_generator", accepted = 0;
        break;
    }
    default: {
        const int g = in.integer();
        set_current_generator_clcg4(g);
        if (g < 0 || g > 100) name = "set_current_generator_clcg4", accepted = 0;
        break;
    }
    }
    // An accepted call is meant to change something, so there is nothing to compare.
    if (accepted) return;
    if (!(Snapshot::take() == before)) broken(name, "a refused call changed a generator");
    check_draws_match(name, kind, before.states[kind]);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    // An empty handler, installed once before the first input, keeps the library's messages about
    // refused arguments from flooding the output.
    kelvo_set_message_handler([](const char *, void *) {}, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    // Built once, at the first input and before any routine under test has run. Restoring it at
    // the start of each input keeps the generators left by one input from affecting the next, so a
    // reported input can be replayed alone.
    static const kelvo_fuzz::ProcessGenerators initial;
    initial.restore();
    Input in(data, size);
    // A short sequence of calls, so that set-ups kept between calls and a generator changed by
    // one call are met by the next.
    for (int calls = 0; calls < 16 && !in.empty(); ++calls) {
        // At most 16 calls are made per input. The loop tests for remaining bytes before each
        // call, so only the last one can run out of input and see zeros.
        switch (in.byte() % 9) {
        case 0: call_driver(in); break;
        case 1: call_kernel(in); break;
        case 2: call_bratio(in); break;
        case 3: call_gaminv(in); break;
        case 4: call_deviate(in); break;
        case 5: call_seeding(in); break;
        case 6: call_object_seeding(in); break;
        case 7: call_solver(in); break;
        default: call_driver_array(in); break;
        }
    }
    return 0;
}
