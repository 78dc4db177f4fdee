// The builtin functions: sizes, constructors, reductions, elementwise maths, display, control.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <numeric>

#include "display.h"
#include "files.h"
#include "help.h"
#include "interpreter.h"
#include "plots.h"
#include "values.h"

namespace tessel {

// One row of the builtin table. call_builtin checks the argument and output counts against it
// before calling fn, so a function may read args up to min_args without testing the size.
struct Interpreter::Builtin {
    std::string_view name;
    int min_args;
    int max_args;
    int max_out;  // 0: gives no value
    // The args belong to this one call, so a function may move from them; call supplies the name
    // and places for error messages.
    Results (*fn)(Interpreter &in, std::vector<Value> &args, int nout, const Expr &call);
};

namespace {

using Results = std::vector<std::optional<Value>>;

// Uses push_back because a braced list would copy the value, matrix data included, instead of
// moving it.
Results one(Value v) {
    Results r;
    r.push_back(std::move(v));
    return r;
}

// The index counts from 0 in the code and from 1 in the message.
std::string arg_name(const Expr &call, std::size_t i) { return call.text + ": argument " + std::to_string(i + 1); }

Location arg_where(const Expr &call, std::size_t i) { return i < call.args.size() ? call.args[i]->where : call.where; }

// A whole number in [lo, hi] given as a 1-by-1 matrix.
double integer_arg(const std::vector<Value> &args, std::size_t i, double lo, double hi, const Expr &call) {
    const Value &v = args[i];
    // The range test is a negated "inside", so NaN, for which both comparisons are false, is
    // refused too. is_scalar has to come first, since the rest reads real[0].
    if (!is_scalar(v) || !(v.real[0] >= lo && v.real[0] <= hi) || v.real[0] != std::floor(v.real[0]))
        throw Error(
            arg_name(call, i) + " must be an integer from " + format_number(lo, 17) + " to " + format_number(hi, 17),
            arg_where(call, i));
    return v.real[0];
}

// For a 3-by-4 matrix, size(x) gives the row [3 4], [r, c] = size(x) gives 3 and 4 separately, and
// size(x, 2) gives 4.
Results size(Interpreter &, std::vector<Value> &args, int nout, const Expr &call) {
    const Value &x = args[0];
    // A string counts as one element.
    const double rows = x.kind == Value::Kind::String ? 1 : x.rows;
    const double cols = x.kind == Value::Kind::String ? 1 : x.cols;
    if (args.size() == 2) {
        // The table allows size two outputs for the form without a dimension, so this form has to
        // refuse the second one itself.
        if (nout > 1) throw Error("size: too many outputs with a dimension argument", call.where);
        return one(Value::scalar(integer_arg(args, 1, 1, 2, call) == 1 ? rows : cols));
    }
    if (nout == 2) return {Value::scalar(rows), Value::scalar(cols)};
    Value r = make_matrix(1, 2, call.where);
    r.real = {rows, cols};
    return one(std::move(r));
}

// zeros / ones / eye: one argument n gives n-by-n.
template <int Kind>
Results construct(Interpreter &, std::vector<Value> &args, int, const Expr &call) {
    const double cap = static_cast<double>(kMaxElements);
    const auto rows = static_cast<std::size_t>(integer_arg(args, 0, 0, cap, call));
    const auto cols = args.size() == 2 ? static_cast<std::size_t>(integer_arg(args, 1, 0, cap, call)) : rows;
    // Kind 0 writes nothing further and Kind 2 writes only the diagonal, so zeros and eye both
    // depend on make_matrix giving zeroed elements.
    Value v = make_matrix(rows, cols, call.where);
    if (Kind == 1) std::fill(v.real.begin(), v.real.end(), 1.0);
    // Elements are stored column by column, so (i, i) lies at i * rows + i: eye(2, 3) sets offsets
    // 0 and 3 and stops at the shorter side.
    if (Kind == 2)
        for (std::size_t i = 0; i < std::min(rows, cols); ++i) v.real[i * rows + i] = 1.0;
    return one(std::move(v));
}

// Reduces a vector to one number and a matrix column by column to a row vector.
// `empty` is what an empty input gives; nullopt means an empty matrix.
Value reduce(const Value &x, const Expr &call, std::optional<double> empty,
             const std::function<double(const double *, std::size_t)> &f) {
    require_real(x, call.text, call.where);
    // Empty input is settled before f is called, so the reducing functions can count on n being at
    // least 1; mean divides by n, and median_of reads a middle element.
    if (x.real.empty()) return empty ? Value::scalar(*empty) : make_matrix(0, 0, call.where);
    if (x.rows == 1 || x.cols == 1) return Value::scalar(f(x.real.data(), x.real.size()));
    Value r = make_matrix(1, static_cast<std::size_t>(x.cols), call.where);
    // Each column is a contiguous run of x.rows elements, so f gets a pointer into the data
    // without a copy. In a 2-by-3 matrix the columns start at offsets 0, 2 and 4.
    for (int c = 0; c < x.cols; ++c)
        r.real[c] = f(x.real.data() + static_cast<std::size_t>(c) * x.rows, static_cast<std::size_t>(x.rows));
    return r;
}

double add_up(const double *p, std::size_t n) {
    double s = 0;
    for (std::size_t i = 0; i < n; ++i) s += p[i];
    return s;
}

// min and max skip NaN unless every element is NaN.
template <bool Max>
double extreme(const double *p, std::size_t n) {
    // fmax and fmin return the other operand when one is NaN, so starting from NaN adds no value
    // of its own: NaN, 3, 5 gives 5 for max, and only all-NaN input stays NaN.
    double m = NAN;
    for (std::size_t i = 0; i < n; ++i) m = Max ? std::fmax(m, p[i]) : std::fmin(m, p[i]);
    return m;
}

// The third argument of reduce is the answer for empty input: 0 for a sum, 1 for a product, and
// NaN for mean, median, var and std.
Results sum(Interpreter &, std::vector<Value> &a, int, const Expr &c) { return one(reduce(a[0], c, 0.0, add_up)); }
Results mean(Interpreter &, std::vector<Value> &a, int, const Expr &c) {
    return one(
        reduce(a[0], c, NAN, [](const double *p, std::size_t n) { return add_up(p, n) / static_cast<double>(n); }));
}
Results prod(Interpreter &, std::vector<Value> &a, int, const Expr &c) {
    return one(reduce(a[0], c, 1.0, [](const double *p, std::size_t n) {
        double s = 1;
        for (std::size_t i = 0; i < n; ++i) s *= p[i];
        return s;
    }));
}

// Applies f to each column of a matrix, or to the whole of a vector, writing in place.
template <class F>
Value along_columns(Value x, const Expr &call, F f) {
    require_real(x, call.text, call.where);
    // The results are ordinary numbers, such as running counts from cumsum of a logical vector, so
    // the logical mark must not carry over.
    x.logical = false;
    const bool vector = x.rows == 1 || x.cols == 1;
    const std::size_t len = vector ? x.real.size() : static_cast<std::size_t>(x.rows);
    // An empty vector gives no call at all, but a 0-by-3 matrix calls f three times with a length
    // of 0, so f must accept n = 0.
    const std::size_t count = vector ? (x.real.empty() ? 0 : 1) : static_cast<std::size_t>(x.cols);
    for (std::size_t c = 0; c < count; ++c) f(x.real.data() + c * len, len);
    return x;
}

Results cumsum(Interpreter &, std::vector<Value> &a, int, const Expr &c) {
    // partial_sum allows its output to start where its input does, which is what makes working in
    // place correct.
    return one(along_columns(std::move(a[0]), c, [](double *p, std::size_t n) { std::partial_sum(p, p + n, p); }));
}
Results cumprod(Interpreter &, std::vector<Value> &a, int, const Expr &c) {
    return one(along_columns(std::move(a[0]), c, [](double *p, std::size_t n) {
        std::partial_sum(p, p + n, p, std::multiplies<double>());
    }));
}

// The stable sorting order of n values; NaN comes last either way.
std::vector<std::size_t> sorting_order(const double *p, std::size_t n, bool descend) {
    // The result holds positions counted from 0: k[0] is where the first value in sorted order
    // stands. For 3, NaN, 1 ascending it is 2, 0, 1.
    std::vector<std::size_t> k(n);
    std::iota(k.begin(), k.end(), 0);
    std::stable_sort(k.begin(), k.end(), [&](std::size_t i, std::size_t j) {
        // stable_sort needs a consistent ordering. With a plain < a NaN would seem equal to every
        // number, so it is ranked explicitly after all numbers and equal to other NaNs.
        if (std::isnan(p[i]) || std::isnan(p[j])) return !std::isnan(p[i]) && std::isnan(p[j]);
        // Descending order swaps the operands instead of reversing an ascending result, so equal
        // values keep their original order both ways.
        return descend ? p[j] < p[i] : p[i] < p[j];
    });
    return k;
}

// sort(x), sort(x, "descend"), [s, i] = sort(x): by column for a matrix.
Results sort(Interpreter &, std::vector<Value> &args, int nout, const Expr &call) {
    bool descend = false;
    if (args.size() == 2) {
        if (args[1].kind != Value::Kind::String || (args[1].text != "ascend" && args[1].text != "descend"))
            throw Error("sort: argument 2 must be \"ascend\" or \"descend\"", call.args[1]->where);
        descend = args[1].text == "descend";
    }
    // Copied now because the next statement moves args[0] away; the positions have to be worked
    // out from the unsorted values.
    Value positions = args[0];
    Value sorted = along_columns(std::move(args[0]), call, [&](double *p, std::size_t n) {
        const std::vector<std::size_t> k = sorting_order(p, n, descend);
        // p is overwritten as the loop runs, so the values are read from a copy.
        const std::vector<double> v(p, p + n);
        for (std::size_t i = 0; i < n; ++i) p[i] = v[k[i]];
    });
    if (nout < 2) return one(std::move(sorted));
    // Sorts the untouched copy by the same rule, so the positions agree with the sorted values,
    // ties included. [s, i] = sort([3 1 2]) gives s = [1 2 3] and i = [2 3 1].
    positions = along_columns(std::move(positions), call, [&](double *p, std::size_t n) {
        const std::vector<std::size_t> k = sorting_order(p, n, descend);
        for (std::size_t i = 0; i < n; ++i) p[i] = static_cast<double>(k[i] + 1);
    });
    return {std::move(sorted), std::move(positions)};
}

double median_of(const double *p, std::size_t n) {
    std::vector<double> v(p, p + n);
    // NaN has to be caught before std::sort, whose default < is not a valid ordering when NaN is
    // present.
    for (double x : v)
        if (std::isnan(x)) return NAN;
    std::sort(v.begin(), v.end());
    // An even count averages the two middle values: 4, 1, 3, 2 sorts to 1, 2, 3, 4 and gives (2 +
    // 3) / 2 = 2.5.
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The sample variance (divisor n - 1; 0 for one element), by two passes over the data.
double variance_of(const double *p, std::size_t n) {
    // A single element would make the divisor 0. An infinite or NaN element gives NaN, as it does
    // in a longer vector, where its distance from the mean is NaN.
    if (n == 1) return std::isfinite(p[0]) ? 0.0 : NAN;
    // For 1, 2, 3, 4 the mean is 2.5, the squared distances add up to 5 and the result is 5 / 3.
    const double m = add_up(p, n) / static_cast<double>(n);
    double s = 0;
    for (std::size_t i = 0; i < n; ++i) s += (p[i] - m) * (p[i] - m);
    return s / static_cast<double>(n - 1);
}

Results median(Interpreter &, std::vector<Value> &a, int, const Expr &c) {
    return one(reduce(a[0], c, NAN, median_of));
}
Results var(Interpreter &, std::vector<Value> &a, int, const Expr &c) { return one(reduce(a[0], c, NAN, variance_of)); }
Results stdev(Interpreter &, std::vector<Value> &a, int, const Expr &c) {
    return one(reduce(a[0], c, NAN, [](const double *p, std::size_t n) { return std::sqrt(variance_of(p, n)); }));
}

template <bool All>
Results any_all(Interpreter &, std::vector<Value> &a, int, const Expr &c) {
    // One loop serves both: all stops with 0 at the first zero, any stops with 1 at the first
    // nonzero. NaN counts as nonzero. Empty input gives true for all and false for any.
    Value r = reduce(a[0], c, All ? 1.0 : 0.0, [](const double *p, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i)
            if ((p[i] != 0) != All) return All ? 0.0 : 1.0;
        return All ? 1.0 : 0.0;
    });
    r.logical = true;
    return one(std::move(r));
}

// max(x), [m, i] = max(x), max(x, y): NaN is skipped unless every element is NaN; the
// position is the first of the extreme.
template <bool Max>
Results extreme_of(Interpreter &, std::vector<Value> &args, int nout, const Expr &call) {
    if (args.size() == 2) {
        // Positions exist only for the one-argument form, though the table permits two outputs for
        // either.
        if (nout > 1) throw Error(call.text + ": one output with two arguments", call.where);
        return one(broadcast(args[0], args[1], call.text, call.where,
                             [](double a, double b) { return Max ? std::fmax(a, b) : std::fmin(a, b); }));
    }
    const Value &x = args[0];
    // The {} is an empty optional here, so the max of an empty matrix is an empty matrix, not a
    // number.
    Value m = reduce(x, call, {}, extreme<Max>);
    if (nout < 2) return one(std::move(m));
    auto position = [](const double *p, std::size_t n) {
        // A NaN held as best gives way to the first real number, and the strict comparison keeps
        // the earliest of equal values. For max of NaN, 2, 5, 5 best goes 0, 1, 2 and the position
        // is 3; all NaN gives 1.
        std::size_t best = 0;
        for (std::size_t i = 0; i < n; ++i)
            if (!std::isnan(p[i]) && (std::isnan(p[best]) || (Max ? p[i] > p[best] : p[i] < p[best]))) best = i;
        return static_cast<double>(best + 1);
    };
    // The positions go through reduce as well, so they have the same shape as the extremes: one
    // number for a vector, a row for a matrix.
    return {std::move(m), reduce(x, call, {}, position)};
}

Results numel(Interpreter &, std::vector<Value> &a, int, const Expr &) {
    return one(Value::scalar(a[0].kind == Value::Kind::String ? 1 : static_cast<double>(a[0].real.size())));
}
Results length(Interpreter &, std::vector<Value> &a, int, const Expr &) {
    const Value &x = a[0];
    if (x.kind == Value::Kind::String) return one(Value::scalar(1));
    // The explicit test matters for a 0-by-3 matrix, where the larger dimension would give 3.
    return one(Value::scalar(x.real.empty() ? 0 : std::max(x.rows, x.cols)));
}
Results isempty(Interpreter &, std::vector<Value> &a, int, const Expr &) {
    // A string is not of kind Real, so it is never empty here, even without characters; this
    // matches its size of one element.
    Value r = Value::scalar(a[0].kind == Value::Kind::Real && a[0].real.empty());
    r.logical = true;
    return one(std::move(r));
}
Results rows(Interpreter &, std::vector<Value> &a, int, const Expr &) {
    return one(Value::scalar(a[0].kind == Value::Kind::String ? 1 : a[0].rows));
}
Results columns(Interpreter &, std::vector<Value> &a, int, const Expr &) {
    return one(Value::scalar(a[0].kind == Value::Kind::String ? 1 : a[0].cols));
}

Results mod(Interpreter &, std::vector<Value> &a, int, const Expr &c) {
    // x - floor(x / y) * y, with the sign of y; mod(x, 0) is x.
    return one(broadcast(a[0], a[1], c.text, c.where, [](double x, double y) {
        if (y == 0) return x;
        // floor rounds down, which gives the result the sign of y: mod(-1, 3) is -1 + 3 = 2 and
        // mod(5, -3) is 5 - 6 = -1.
        const double r = x - std::floor(x / y) * y;
        // Rounding can leave r a hair short of y where the exact remainder is 0; a gap under 1e-15
        // of y is taken as 0.
        return std::fabs(r - y) < std::fabs(y) * 1e-15 ? 0.0 : r;
    }));
}

// find(x), find(x, n): positions of nonzero elements, a row for a row, a column otherwise.
Results find(Interpreter &, std::vector<Value> &a, int, const Expr &call) {
    const Value &x = a[0];
    require_real(x, call.text, call.where);
    std::size_t limit = x.real.size();
    if (a.size() == 2) limit = static_cast<std::size_t>(integer_arg(a, 1, 0, static_cast<double>(kMaxElements), call));
    std::vector<double> at;
    // Positions run down the columns and count from 1. The scan stops once limit positions are
    // found, so find([0 5 0 7], 1) gives 2.
    for (std::size_t i = 0; i < x.real.size() && at.size() < limit; ++i)
        if (x.real[i] != 0) at.push_back(static_cast<double>(i + 1));
    // A 1-by-1 input is not treated as a row, so find(0) gives a 0-by-1 result.
    const bool row = x.rows == 1 && x.cols != 1;
    Value r = make_matrix(row ? 1 : at.size(), row ? at.size() : 1, call.where);
    // Empty input has its own shapes: 1-by-0 when x has one row, otherwise 0-by-0.
    if (x.real.empty()) r = make_matrix(x.rows == 1 ? 1 : 0, 0, call.where);
    r.real = at;
    return one(std::move(r));
}

Results linspace(Interpreter &, std::vector<Value> &a, int, const Expr &call) {
    for (std::size_t i = 0; i < 2; ++i)
        if (!is_scalar(a[i])) throw Error(arg_name(call, i) + " must be a number", arg_where(call, i));
    const double lo = a[0].real[0], hi = a[1].real[0];
    const auto n = a.size() == 3
                       ? static_cast<std::size_t>(integer_arg(a, 2, 0, static_cast<double>(kMaxElements), call))
                       : std::size_t{100};
    Value r = make_matrix(1, n, call.where);
    // linspace(0, 1, 5) gives 0, 0.25, 0.5, 0.75, 1. A single point is hi, and testing for it
    // avoids dividing by n - 1 = 0.
    for (std::size_t k = 0; k < n; ++k)
        r.real[k] = n == 1 ? hi : lo + (hi - lo) * static_cast<double>(k) / static_cast<double>(n - 1);
    // Rounding in the formula could miss the end point slightly, so it is set exactly.
    if (n > 1) r.real[n - 1] = hi;
    return one(std::move(r));
}

// The C conversions of a printf template, cycled over the elements of the arguments.
std::string format_text(const std::vector<Value> &args, const Expr &call) {
    if (args[0].kind != Value::Kind::String)
        throw Error(call.text + ": argument 1 must be the format string", arg_where(call, 0));
    const std::string &f = args[0].text;
    struct Item {
        bool is_text;
        double x;
        const std::string *text;
    };
    // All arguments after the format become one flat list: a matrix adds an item per element in
    // column order, a string a single item. The text pointers refer into args, which outlives this
    // list.
    std::vector<Item> items;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i].kind == Value::Kind::String)
            items.push_back({true, 0, &args[i].text});
        else
            for (double x : args[i].real) items.push_back({false, x, nullptr});
    }
    std::string out;
    std::size_t next = 0;
    char buf[512];
    // Each turn runs through the whole template once, and turns repeat while items remain: "%d, "
    // with [1 2] gives "1, 2, ".
    for (;;) {
        bool consumed = false;
        for (std::size_t i = 0; i < f.size(); ++i) {
            const char c = f[i];
            if (c == '\\' && i + 1 < f.size()) {
                const char e = f[++i];
                switch (e) {
                case 'n': out += '\n'; break;
                case 't': out += '\t'; break;
                case 'r': out += '\r'; break;
                case 'a': out += '\a'; break;
                case '\\': out += '\\'; break;
                case '"': out += '"'; break;
                case '\'': out += '\''; break;
                // An unknown escape is kept as written, backslash included.
                default: out += '\\'; out += e;
                }
                continue;
            }
            if (c != '%') {
                out += c;
                continue;
            }
            if (i + 1 < f.size() && f[i + 1] == '%') {
                out += '%';
                ++i;
                continue;
            }
            // %[flags][width][.precision]conversion
            std::size_t j = i + 1;
            while (j < f.size() && std::string_view("-+ #0").find(f[j]) != std::string_view::npos) ++j;
            while (j < f.size() && std::isdigit(static_cast<unsigned char>(f[j]))) ++j;
            if (j < f.size() && f[j] == '.') {
                ++j;
                while (j < f.size() && std::isdigit(static_cast<unsigned char>(f[j]))) ++j;
            }
            // Only these letters may end a conversion, because the calls below pass exactly one
            // value. A '*' would make snprintf look for a width argument that is not there, and
            // length letters would clash with the "ll" added later.
            if (j >= f.size() || std::string_view("diouxXfFeEgGcs").find(f[j]) == std::string_view::npos)
                throw Error(call.text + ": unsupported conversion '" + f.substr(i, j - i + 1) + "' in the format",
                            arg_where(call, 0));
            if (j - i > 40) throw Error(call.text + ": conversion too long in the format", arg_where(call, 0));
            // The conversion letter is left out so that a fitting one can be added to the same
            // flags, width and precision once the type of the item is known.
            std::string spec = f.substr(i, j - i);
            char conv = f[j];
            // Leaves i on the conversion letter; the loop's own increment then steps past it.
            i = j;
            if (next >= items.size()) {
                // Leaves only the template loop; the test after it then ends the outer one. "%d
                // %d\n" with 1, 2, 3 gives "1 2", a new line, then "3 " with nothing after it.
                if (!items.empty()) break;  // the template stops where the data ends
                continue;                   // no data at all: conversions print nothing
            }
            const Item &it = items[next++];
            consumed = true;
            if (conv == 's' || conv == 'c') {
                if (it.is_text)
                    std::snprintf(buf, sizeof buf, (spec + "s").c_str(), it.text->c_str());
                else if (conv == 'c')
                    std::snprintf(buf, sizeof buf, (spec + "c").c_str(), static_cast<int>(it.x));
                else
                    std::snprintf(buf, sizeof buf, (spec + "s").c_str(), format_number(it.x, 17).c_str());
            } else if (it.is_text) {
                // Text under a numeric conversion is printed as text, keeping the width: %8d acts
                // as %8s.
                std::snprintf(buf, sizeof buf, (spec + "s").c_str(), it.text->c_str());
            } else if (std::string_view("diouxX").find(conv) != std::string_view::npos) {
                // An integer conversion of a value that is not a whole number prints it as %g would.
                if (std::isfinite(it.x) && it.x == std::floor(it.x) && std::fabs(it.x) < 9.2e18) {
                    // The 9.2e18 bound in the test keeps this cast within long long, which ends
                    // near 9.22e18; converting a larger double would be undefined.
                    const auto v = static_cast<long long>(it.x);
                    const bool is_unsigned = conv != 'd' && conv != 'i';
                    // The value is passed as 64 bits, so the length has to be put before the
                    // letter: %5d becomes %5lld.
                    std::snprintf(buf, sizeof buf, (spec + "ll" + conv).c_str(),
                                  is_unsigned ? static_cast<unsigned long long>(v) : v);
                } else {
                    std::snprintf(buf, sizeof buf, (spec + "s").c_str(), format_number(it.x, 17).c_str());
                }
            } else {
                std::snprintf(buf, sizeof buf, (spec + conv).c_str(), it.x);
            }
            out += buf;
        }
        // A turn that used no item would repeat forever with data left over, as for a template
        // without conversions, so it ends the output too.
        if (!consumed || next >= items.size()) break;
    }
    return out;
}

Results sprintf_(Interpreter &, std::vector<Value> &a, int, const Expr &c) {
    return one(Value::string(format_text(a, c)));
}

// num2str(x), num2str(x, digits), num2str(x, format): whole numbers as integers, others with
// four more significant digits than their whole digits; a matrix row by row, one line per row.
Results num2str(Interpreter &, std::vector<Value> &a, int, const Expr &call) {
    const Value &x = a[0];
    if (x.kind == Value::Kind::String) return one(x);
    if (a.size() == 2 && a[1].kind == Value::Kind::String) {
        // format_text expects the format first, while num2str takes it second, so the two are
        // swapped.
        std::vector<Value> f{a[1], x};
        return one(Value::string(format_text(f, call)));
    }
    // 0 stands for "no digits given"; a caller cannot pass it, as the accepted range starts at 1.
    const int digits = a.size() == 2 ? static_cast<int>(integer_arg(a, 1, 1, 17, call)) : 0;
    auto text = [&](double v) {
        if (!digits && std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15) return format_number(v, 17);
        if (digits) return format_number(v, digits);
        // mag is the power of ten of the leading digit. 123.456 has mag 2 and gets 7 digits;
        // 0.00123 has mag -3 and is raised to the minimum of 5. Zero and non-finite values skip
        // the logarithm, whose result could not be cast to int.
        const int mag = v == 0 || !std::isfinite(v) ? 0 : static_cast<int>(std::floor(std::log10(std::fabs(v))));
        return format_number(v, std::clamp(mag + 5, 5, 16));
    };
    std::string s;
    for (int r = 0; r < x.rows; ++r) {
        if (r) s += '\n';
        for (int c = 0; c < x.cols; ++c) {
            if (c) s += "  ";
            // Text is built row by row while storage runs by column, hence the stride of x.rows
            // between neighbours in a row.
            s += text(x.real[static_cast<std::size_t>(c) * x.rows + r]);
        }
    }
    return one(Value::string(std::move(s)));
}

template <bool (*F)(double)>
Results predicate(Interpreter &, std::vector<Value> &args, int, const Expr &call) {
    Value v = std::move(args[0]);
    require_real(v, call.text, call.where);
    // The bool is stored as 1.0 or 0.0 in place, and the logical mark set below tells it from an
    // ordinary number.
    for (double &x : v.real) x = F(x);
    v.logical = true;
    return one(std::move(v));
}
// std::isnan and std::isinf are overloaded, so these wrappers give the template a single function
// of double to take.
bool f_isnan(double x) { return std::isnan(x); }
bool f_isinf(double x) { return std::isinf(x); }

// Elementwise functions on real numbers: sqrt of a negative number is nan, log(0) is -inf.
template <double (*F)(double)>
Results elementwise(Interpreter &, std::vector<Value> &args, int, const Expr &call) {
    // Taking over the argument's storage lets the function write its results in place without
    // allocating a second matrix.
    Value v = std::move(args[0]);
    require_real(v, call.text, call.where);
    for (double &x : v.real) x = F(x);
    v.logical = false;
    return one(std::move(v));
}
double f_abs(double x) { return std::fabs(x); }
double f_sqrt(double x) { return std::sqrt(x); }
double f_exp(double x) { return std::exp(x); }
double f_log(double x) { return std::log(x); }
double f_floor(double x) { return std::floor(x); }
double f_ceil(double x) { return std::ceil(x); }
double f_round(double x) { return std::round(x); }  // halves away from zero
double f_fix(double x) { return std::trunc(x); }

}  // namespace

// The builtins that need the interpreter's state.
struct BuiltinAccess {
    static Results disp(Interpreter &in, std::vector<Value> &args, int, const Expr &) {
        display(in.out_, args[0], in.digits_, "");
        return {};
    }
    // format(n) sets the significant digits shown; format() gives the current number;
    // `format long` and `format short` are 16 and the default 10.
    static Results format(Interpreter &in, std::vector<Value> &args, int, const Expr &call) {
        // This is the one form that gives a value, which is why the table lists format with one
        // output; the others return an empty list.
        if (args.empty()) return one(Value::scalar(in.digits_));
        if (args[0].kind == Value::Kind::String) {
            const std::string &w = args[0].text;
            if (w == "long")
                in.digits_ = 16;
            else if (w == "short")
                in.digits_ = 10;
            else
                throw Error("format: expected long, short or a number of digits, got '" + w + "'", call.args[0]->where);
            return {};
        }
        // The new setting is stored only after integer_arg accepts it, so a bad argument leaves
        // the old one in force.
        in.digits_ = static_cast<int>(integer_arg(args, 0, 1, 17, call));
        return {};
    }
    static Results printf(Interpreter &in, std::vector<Value> &args, int, const Expr &call) {
        in.out_ << format_text(args, call);
        return {};
    }
    static Results tic(Interpreter &in, std::vector<Value> &, int, const Expr &) {
        // steady_clock never runs backwards, so changing the system's time between tic and toc
        // does not distort the result.
        in.tic_ = std::chrono::steady_clock::now();
        return {};
    }
    // toc gives the seconds since tic; as a statement it prints them.
    static Results toc(Interpreter &in, std::vector<Value> &, int nout, const Expr &call) {
        if (!in.tic_) throw Error("toc: call tic first", call.where);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - *in.tic_).count();
        if (nout > 0) return one(Value::scalar(s));
        in.out_ << "Elapsed time is " << format_number(s, 6) << " seconds.\n";
        return {};
    }
    static Results exit(Interpreter &in, std::vector<Value> &args, int, const Expr &call) {
        // The code is stored before the throw so that whoever catches ExitRequest can read it. A
        // bad argument throws an ordinary Error from integer_arg instead, and no exit is
        // requested.
        in.exit_code_ = args.empty() ? 0 : static_cast<int>(integer_arg(args, 0, 0, 255, call));
        throw ExitRequest{};
    }
};

namespace {

// Columns are the name, fewest and most arguments, most outputs and the function. Lookup works in
// any order, but builtin_names lists the rows as they stand, so new ones belong in alphabetical
// place.
const Interpreter::Builtin kBuiltins[] = {
    {"abs", 1, 1, 1, elementwise<f_abs>},
    {"all", 1, 1, 1, any_all<true>},
    {"any", 1, 1, 1, any_all<false>},
    {"ceil", 1, 1, 1, elementwise<f_ceil>},
    {"columns", 1, 1, 1, columns},
    {"cumprod", 1, 1, 1, cumprod},
    {"cumsum", 1, 1, 1, cumsum},
    {"disp", 1, 1, 0, BuiltinAccess::disp},
    {"exit", 0, 1, 0, BuiltinAccess::exit},
    {"exp", 1, 1, 1, elementwise<f_exp>},
    {"eye", 1, 2, 1, construct<2>},
    {"find", 1, 2, 1, find},
    {"fix", 1, 1, 1, elementwise<f_fix>},
    {"floor", 1, 1, 1, elementwise<f_floor>},
    {"format", 0, 1, 1, BuiltinAccess::format},
    {"help", 0, 1, 0, help_builtin},
    {"hist", 2, 4, 0, builtin_hist},
    {"isempty", 1, 1, 1, isempty},
    {"isinf", 1, 1, 1, predicate<f_isinf>},
    {"isnan", 1, 1, 1, predicate<f_isnan>},
    {"length", 1, 1, 1, length},
    {"linspace", 2, 3, 1, linspace},
    {"log", 1, 1, 1, elementwise<f_log>},
    {"max", 1, 2, 2, extreme_of<true>},
    {"mean", 1, 1, 1, mean},
    {"median", 1, 1, 1, median},
    {"min", 1, 2, 2, extreme_of<false>},
    {"mod", 2, 2, 1, mod},
    {"num2str", 1, 2, 1, num2str},
    {"numel", 1, 1, 1, numel},
    {"ones", 1, 2, 1, construct<1>},
    {"plot", 3, 4, 0, builtin_plot},
    {"printf", 1, 64, 0, BuiltinAccess::printf},
    {"prod", 1, 1, 1, prod},
    {"readcsv", 1, 1, 1, builtin_readcsv},
    {"round", 1, 1, 1, elementwise<f_round>},
    {"rows", 1, 1, 1, rows},
    {"size", 1, 2, 2, size},
    {"sort", 1, 2, 2, sort},
    {"sprintf", 1, 64, 1, sprintf_},
    {"sqrt", 1, 1, 1, elementwise<f_sqrt>},
    {"std", 1, 1, 1, stdev},
    {"sum", 1, 1, 1, sum},
    {"tic", 0, 0, 0, BuiltinAccess::tic},
    {"toc", 0, 0, 1, BuiltinAccess::toc},
    {"var", 1, 1, 1, var},
    {"writecsv", 2, 2, 0, builtin_writecsv},
    {"zeros", 1, 2, 1, construct<0>},
};

// Gives "1 argument", "2 arguments" or "0 to 1 arguments"; the singular is used only when exactly
// one is expected.
std::string count_text(int lo, int hi) {
    std::string n = lo == hi ? std::to_string(lo) : std::to_string(lo) + " to " + std::to_string(hi);
    return n + (lo == 1 && hi == 1 ? " argument" : " arguments");
}

}  // namespace

// The match is exact, case included. The pointer refers to the static table and stays valid;
// nullptr means there is no such builtin.
const Interpreter::Builtin *Interpreter::find_builtin(std::string_view name) {
    for (const Builtin &b : kBuiltins)
        if (b.name == name) return &b;
    return nullptr;
}

// Counts are checked before any argument is evaluated, so a call with the wrong number of them
// fails without running their side effects.
Interpreter::Results Interpreter::call_builtin(const Builtin &b, const Expr &e, int nout) {
    const int given = static_cast<int>(e.args.size());
    if (given < b.min_args || given > b.max_args)
        throw Error(
            std::string(b.name) + ": expected " + count_text(b.min_args, b.max_args) + ", got " + std::to_string(given),
            e.where);
    // One output is let through even where max_out is 0; such a function then returns an empty
    // list, and it is for the caller to deal with the absent value.
    if (nout > std::max(1, b.max_out))
        throw Error(std::string(b.name) + ": too many outputs (" + std::to_string(nout) + ")", e.where);
    std::vector<Value> args;
    args.reserve(e.args.size());
    // Arguments are evaluated left to right, one value per expression, so args[i] always
    // corresponds to e.args[i]; the builtins use that to point errors at the right argument.
    for (const ExprPtr &a : e.args) args.push_back(eval(*a));
    return b.fn(*this, args, nout, e);
}

std::vector<std::string> Interpreter::builtin_names() {
    std::vector<std::string> names;
    for (const Builtin &b : kBuiltins) names.emplace_back(b.name);
    return names;
}

}  // namespace tessel
