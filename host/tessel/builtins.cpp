// The builtin functions: sizes, constructors, reductions, elementwise maths, display, control.
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "display.h"
#include "files.h"
#include "help.h"
#include "interpreter.h"
#include "plots.h"
#include "values.h"

namespace tessel {

struct Interpreter::Builtin {
    std::string_view name;
    int min_args;
    int max_args;
    int max_out;  // 0: gives no value
    Results (*fn)(Interpreter& in, std::vector<Value>& args, int nout, const Expr& call);
};

namespace {

using Results = std::vector<std::optional<Value>>;

Results one(Value v) {
    Results r;
    r.push_back(std::move(v));
    return r;
}

std::string arg_name(const Expr& call, std::size_t i) { return call.text + ": argument " + std::to_string(i + 1); }

Location arg_where(const Expr& call, std::size_t i) { return i < call.args.size() ? call.args[i]->where : call.where; }

// A whole number in [lo, hi] given as a 1-by-1 matrix.
double integer_arg(const std::vector<Value>& args, std::size_t i, double lo, double hi, const Expr& call) {
    const Value& v = args[i];
    if (!is_scalar(v) || !(v.real[0] >= lo && v.real[0] <= hi) || v.real[0] != std::floor(v.real[0]))
        throw Error(arg_name(call, i) + " must be an integer from " + format_number(lo, 17) + " to " +
                        format_number(hi, 17),
                    arg_where(call, i));
    return v.real[0];
}

Results size(Interpreter&, std::vector<Value>& args, int nout, const Expr& call) {
    const Value& x = args[0];
    // A string counts as one element.
    const double rows = x.kind == Value::Kind::String ? 1 : x.rows;
    const double cols = x.kind == Value::Kind::String ? 1 : x.cols;
    if (args.size() == 2) {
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
Results construct(Interpreter&, std::vector<Value>& args, int, const Expr& call) {
    const double cap = static_cast<double>(kMaxElements);
    const auto rows = static_cast<std::size_t>(integer_arg(args, 0, 0, cap, call));
    const auto cols = args.size() == 2 ? static_cast<std::size_t>(integer_arg(args, 1, 0, cap, call)) : rows;
    Value v = make_matrix(rows, cols, call.where);
    if (Kind == 1) std::fill(v.real.begin(), v.real.end(), 1.0);
    if (Kind == 2)
        for (std::size_t i = 0; i < std::min(rows, cols); ++i) v.real[i * rows + i] = 1.0;
    return one(std::move(v));
}

// Reduces a vector to one number and a matrix column by column to a row vector.
// `empty` is what an empty input gives; nullopt means an empty matrix.
Value reduce(const Value& x, const Expr& call, std::optional<double> empty,
             const std::function<double(const double*, std::size_t)>& f) {
    require_real(x, call.text, call.where);
    if (x.real.empty()) return empty ? Value::scalar(*empty) : make_matrix(0, 0, call.where);
    if (x.rows == 1 || x.cols == 1) return Value::scalar(f(x.real.data(), x.real.size()));
    Value r = make_matrix(1, static_cast<std::size_t>(x.cols), call.where);
    for (int c = 0; c < x.cols; ++c)
        r.real[c] = f(x.real.data() + static_cast<std::size_t>(c) * x.rows, static_cast<std::size_t>(x.rows));
    return r;
}

double add_up(const double* p, std::size_t n) {
    double s = 0;
    for (std::size_t i = 0; i < n; ++i) s += p[i];
    return s;
}

// min and max skip NaN unless every element is NaN.
template <bool Max>
double extreme(const double* p, std::size_t n) {
    double m = NAN;
    for (std::size_t i = 0; i < n; ++i) m = Max ? std::fmax(m, p[i]) : std::fmin(m, p[i]);
    return m;
}

Results sum(Interpreter&, std::vector<Value>& a, int, const Expr& c) { return one(reduce(a[0], c, 0.0, add_up)); }
Results mean(Interpreter&, std::vector<Value>& a, int, const Expr& c) {
    return one(reduce(a[0], c, NAN, [](const double* p, std::size_t n) { return add_up(p, n) / static_cast<double>(n); }));
}
Results min(Interpreter&, std::vector<Value>& a, int, const Expr& c) { return one(reduce(a[0], c, {}, extreme<false>)); }
Results max(Interpreter&, std::vector<Value>& a, int, const Expr& c) { return one(reduce(a[0], c, {}, extreme<true>)); }

// Elementwise functions on real numbers: sqrt of a negative number is nan, log(0) is -inf.
template <double (*F)(double)>
Results elementwise(Interpreter&, std::vector<Value>& args, int, const Expr& call) {
    Value v = std::move(args[0]);
    require_real(v, call.text, call.where);
    for (double& x : v.real) x = F(x);
    return one(std::move(v));
}
double f_abs(double x) { return std::fabs(x); }
double f_sqrt(double x) { return std::sqrt(x); }
double f_exp(double x) { return std::exp(x); }
double f_log(double x) { return std::log(x); }

}  // namespace

// The builtins that need the interpreter's state.
struct BuiltinAccess {
    static Results disp(Interpreter& in, std::vector<Value>& args, int, const Expr&) {
        display(in.out_, args[0], in.digits_, "");
        return {};
    }
    // format(n) sets the significant digits shown; format() gives the current number.
    static Results format(Interpreter& in, std::vector<Value>& args, int, const Expr& call) {
        if (args.empty()) return one(Value::scalar(in.digits_));
        in.digits_ = static_cast<int>(integer_arg(args, 0, 1, 17, call));
        return {};
    }
    static Results exit(Interpreter& in, std::vector<Value>& args, int, const Expr& call) {
        in.exit_code_ = args.empty() ? 0 : static_cast<int>(integer_arg(args, 0, 0, 255, call));
        throw ExitRequest{};
    }
};

namespace {

const Interpreter::Builtin kBuiltins[] = {
    {"abs", 1, 1, 1, elementwise<f_abs>},
    {"disp", 1, 1, 0, BuiltinAccess::disp},
    {"exit", 0, 1, 0, BuiltinAccess::exit},
    {"exp", 1, 1, 1, elementwise<f_exp>},
    {"eye", 1, 2, 1, construct<2>},
    {"format", 0, 1, 1, BuiltinAccess::format},
    {"help", 0, 1, 0, help_builtin},
    {"hist", 2, 4, 0, builtin_hist},
    {"log", 1, 1, 1, elementwise<f_log>},
    {"max", 1, 1, 1, max},
    {"mean", 1, 1, 1, mean},
    {"min", 1, 1, 1, min},
    {"ones", 1, 2, 1, construct<1>},
    {"plot", 3, 4, 0, builtin_plot},
    {"readcsv", 1, 1, 1, builtin_readcsv},
    {"size", 1, 2, 2, size},
    {"sqrt", 1, 1, 1, elementwise<f_sqrt>},
    {"sum", 1, 1, 1, sum},
    {"writecsv", 2, 2, 0, builtin_writecsv},
    {"zeros", 1, 2, 1, construct<0>},
};

std::string count_text(int lo, int hi) {
    std::string n = lo == hi ? std::to_string(lo) : std::to_string(lo) + " to " + std::to_string(hi);
    return n + (lo == 1 && hi == 1 ? " argument" : " arguments");
}

}  // namespace

const Interpreter::Builtin* Interpreter::find_builtin(std::string_view name) {
    for (const Builtin& b : kBuiltins)
        if (b.name == name) return &b;
    return nullptr;
}

Interpreter::Results Interpreter::call_builtin(const Builtin& b, const Expr& e, int nout) {
    const int given = static_cast<int>(e.args.size());
    if (given < b.min_args || given > b.max_args)
        throw Error(std::string(b.name) + ": expected " + count_text(b.min_args, b.max_args) + ", got " +
                        std::to_string(given),
                    e.where);
    if (nout > std::max(1, b.max_out))
        throw Error(std::string(b.name) + ": too many outputs (" + std::to_string(nout) + ")", e.where);
    std::vector<Value> args;
    args.reserve(e.args.size());
    for (const ExprPtr& a : e.args) args.push_back(eval(*a));
    return b.fn(*this, args, nout, e);
}

std::vector<std::string> Interpreter::builtin_names() {
    std::vector<std::string> names;
    for (const Builtin& b : kBuiltins) names.emplace_back(b.name);
    return names;
}

}  // namespace tessel
