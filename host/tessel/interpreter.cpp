#include "interpreter.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <new>

#include "display.h"
#include "parser.h"
#include "values.h"

namespace tessel {

Value make_matrix(std::size_t rows, std::size_t cols, Location where) {
    if (rows > kMaxElements || cols > kMaxElements || (cols != 0 && rows > kMaxElements / cols))
        throw Error("matrix of " + std::to_string(rows) + "x" + std::to_string(cols) + " is too large (at most " +
                        std::to_string(kMaxElements) + " elements)",
                    where);
    Value v;
    v.rows = static_cast<int>(rows);
    v.cols = static_cast<int>(cols);
    v.real.assign(rows * cols, 0.0);
    return v;
}

std::string size_text(const Value& v) { return std::to_string(v.rows) + "x" + std::to_string(v.cols); }

void require_real(const Value& v, std::string_view what, Location where) {
    if (v.kind != Value::Kind::Real) throw Error(std::string(what) + " needs a number or matrix, not a string", where);
}

namespace {

class RuntimeToolboxes final : public ToolboxAccess {
public:
    const ToolboxFunction* find(std::string_view name) override { return find_toolbox_function(name); }
    std::vector<std::string> names() override { return toolbox_function_names(); }
    CallResult call(const ToolboxFunction& f, const std::vector<Value>& args, int nout) override {
        return call_toolbox_function(f, args, nout);
    }
};

double apply(char op, double a, double b) {
    switch (op) {
        case '+': return a + b;
        case '-': return a - b;
        case '*': return a * b;
        case '/': return a / b;
        default: return std::pow(a, b);
    }
}

// Elementwise a op b; the operands have one size or one of them is 1-by-1.
Value binary(const Value& a, const Value& b, char op, Location where) {
    std::string what = std::string("'") + op + "'";
    require_real(a, what, where);
    require_real(b, what, where);
    const bool same = a.rows == b.rows && a.cols == b.cols;
    if (!same && !is_scalar(a) && !is_scalar(b))
        throw Error("size mismatch for " + what + ": " + size_text(a) + " and " + size_text(b), where);
    const Value& shape = same || is_scalar(b) ? a : b;
    Value r = make_matrix(shape.rows, shape.cols, where);
    const std::size_t n = r.real.size();
    const bool sa = a.real.size() == 1 && n != 1, sb = b.real.size() == 1 && n != 1;
    for (std::size_t i = 0; i < n; ++i) r.real[i] = apply(op, a.real[sa ? 0 : i], b.real[sb ? 0 : i]);
    return r;
}

std::string number_text(double x) { return format_number(x, 10); }

// Checks that every element of an index is a whole number in 1..bound; returns them 0-based.
std::vector<std::size_t> index_list(const Value& idx, std::size_t bound, std::string_view which, Location where) {
    require_real(idx, "an index", where);
    std::vector<std::size_t> out;
    out.reserve(idx.real.size());
    for (double d : idx.real) {
        if (!(d >= 1) || d != std::floor(d))
            throw Error(std::string(which) + " " + number_text(d) + " is not a positive integer", where);
        if (d > static_cast<double>(bound))
            throw Error(std::string(which) + " " + number_text(d) + " is out of bounds (1 to " + std::to_string(bound) + ")",
                        where);
        out.push_back(static_cast<std::size_t>(d) - 1);
    }
    return out;
}

std::vector<std::size_t> all_of(std::size_t n) {
    std::vector<std::size_t> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = i;
    return v;
}

}  // namespace

ToolboxAccess& loaded_toolboxes() {
    static RuntimeToolboxes runtime;
    return runtime;
}

Interpreter::Interpreter(std::ostream& out, std::ostream& err, ToolboxAccess& toolboxes)
    : out_(out), err_(err), toolboxes_(toolboxes) {}

const Value* Interpreter::variable(const std::string& name) const {
    auto it = vars_.find(name);
    return it == vars_.end() ? nullptr : &it->second;
}

std::vector<std::string> Interpreter::variable_names() const {
    std::vector<std::string> names;
    for (const auto& v : vars_) names.push_back(v.first);
    return names;
}

Interpreter::Status Interpreter::run(std::string_view source, std::string_view origin) {
    try {
        // The whole text is checked for syntax errors first, so that a script with one runs
        // nothing; then it is parsed again and run statement by statement, which keeps only one
        // statement's tree in memory however long the text is.
        for (Parser check(source); check.next();) {
        }
        Parser parser(source);
        while (std::optional<Statement> s = parser.next()) execute(*s);
        out_.flush();
        return Status::Ok;
    } catch (const ExitRequest&) {
        out_.flush();
        return Status::Exit;
    } catch (const Error& e) {
        report(e, origin);
    } catch (const std::bad_alloc&) {
        report(Error("out of memory", Location{}), origin);
    } catch (const std::exception& e) {
        report(Error(std::string("internal error: ") + e.what(), Location{}), origin);
    }
    return Status::Error;
}

void Interpreter::report(const Error& e, std::string_view origin) {
    // Whatever was displayed before the error comes first, also when both go to one pipe.
    out_.flush();
    std::fflush(stdout);
    std::string text;
    if (e.is_raw()) {
        text = *e.what() ? e.what() : "error 999";  // the runtime's text for an error without one
        if (text.back() != '\n') text += '\n';
    } else {
        Location w = e.where();
        if (!origin.empty() && w.line > 0) {
            text = std::string(origin) + ":" + std::to_string(w.line) + ":" + std::to_string(w.col) + ": ";
        } else if (!origin.empty()) {
            text = std::string(origin) + ": ";
        } else if (w.line > 1) {
            text = "line " + std::to_string(w.line) + ", column " + std::to_string(w.col) + ": ";
        } else if (w.line == 1) {
            text = "column " + std::to_string(w.col) + ": ";
        }
        text += e.what();
        text += '\n';
    }
    err_ << text;
    err_.flush();
}

Error Interpreter::missing_output(const Expr& call, std::size_t k) {
    if (find_builtin(call.text)) return Error(call.text + " gives no value", call.where);
    return Error(call.text + ": output " + std::to_string(k) + " was not set", call.where);
}

void Interpreter::execute(const Statement& s) {
    const Expr& rhs = *s.value;
    const bool is_name = rhs.kind == Expr::Kind::Name;
    const int nout = static_cast<int>(s.kind == Statement::Kind::Expression ? 1 : s.targets.size());
    Results results;
    if (is_name) {
        results = eval_name(rhs, nout);
    } else {
        if (nout > 1) throw Error("too many outputs: the expression gives one value", rhs.where);
        results.push_back(eval(rhs));
    }

    if (s.kind == Statement::Kind::Expression) {
        // A call that produced nothing (disp, or a toolbox function that bound no output) shows nothing.
        if (results.empty() || !results[0]) return;
        // A bare variable is shown under its own name and leaves `ans` as it was.
        if (is_name && !rhs.has_args && vars_.count(rhs.text)) {
            if (s.show) display(out_, *results[0], digits_, rhs.text);
            return;
        }
        Value& v = vars_["ans"];
        v = std::move(*results[0]);
        if (s.show) display(out_, v, digits_, "ans");
        return;
    }
    for (std::size_t i = 0; i < s.targets.size(); ++i) {
        if (i >= results.size() || !results[i])
            throw missing_output(rhs, i + 1);
    }
    for (std::size_t i = 0; i < s.targets.size(); ++i) {
        Value& v = vars_[s.targets[i]];
        v = std::move(*results[i]);
        if (s.show) display(out_, v, digits_, s.targets[i]);
    }
}

Value Interpreter::eval(const Expr& e) {
    switch (e.kind) {
        case Expr::Kind::Number: return Value::scalar(e.number);
        case Expr::Kind::String: return Value::string(e.text);
        case Expr::Kind::ColonAll: throw Error("':' alone is only allowed as an index", e.where);
        case Expr::Kind::Name: {
            Results r = eval_name(e, 1);
            if (r.empty() || !r[0]) throw missing_output(e, 1);
            return std::move(*r[0]);
        }
        case Expr::Kind::Unary: {
            Value v = eval(*e.args[0]);
            require_real(v, std::string("unary '") + e.op + "'", e.where);
            if (e.op == '-')
                for (double& x : v.real) x = -x;
            return v;
        }
        case Expr::Kind::Chain: return eval_chain(e);
        case Expr::Kind::Range: return eval_range(e);
        case Expr::Kind::Matrix: return eval_matrix(e);
    }
    throw Error("cannot evaluate this expression", e.where);
}

Value Interpreter::eval_chain(const Expr& e) {
    if (e.ops.front() != '^') {
        Value acc = eval(*e.args[0]);
        for (std::size_t i = 0; i < e.ops.size(); ++i) acc = binary(acc, eval(*e.args[i + 1]), e.ops[i], e.op_where[i]);
        return acc;
    }
    // Operands are evaluated left to right, then combined from the right: 2^3^2 is 2^9.
    std::vector<Value> v;
    v.reserve(e.args.size());
    for (const ExprPtr& a : e.args) v.push_back(eval(*a));
    Value acc = std::move(v.back());
    for (std::size_t i = e.ops.size(); i-- > 0;) acc = binary(v[i], acc, '^', e.op_where[i]);
    return acc;
}

Value Interpreter::eval_range(const Expr& e) {
    double b[3] = {0, 0, 0};
    for (std::size_t i = 0; i < e.args.size(); ++i) {
        Value v = eval(*e.args[i]);
        if (!is_scalar(v)) throw Error("range bounds and step must be numbers (1x1), got " + size_text(v), e.args[i]->where);
        if (std::isnan(v.real[0])) throw Error("range bound or step is nan", e.args[i]->where);
        b[i] = v.real[0];
    }
    const double start = b[0];
    const double step = e.args.size() == 3 ? b[1] : 1.0;
    const double stop = e.args.size() == 3 ? b[2] : b[1];
    if (step == 0) throw Error("range step is zero", e.where);
    if ((step > 0 && start > stop) || (step < 0 && start < stop)) return make_matrix(1, 0, e.where);
    // A little slack so that 0:0.1:0.3 reaches 0.3 despite rounding.
    const double q = (stop - start) / step;
    const double count = std::floor(q * (1 + 4 * DBL_EPSILON) + 4 * DBL_EPSILON) + 1;
    if (!(count <= static_cast<double>(kMaxElements)))
        throw Error("range " + number_text(start) + ":" + number_text(stop) + " has too many elements (at most " +
                        std::to_string(kMaxElements) + ")",
                    e.where);
    Value r = make_matrix(1, static_cast<std::size_t>(count), e.where);
    for (std::size_t k = 0; k < r.real.size(); ++k) r.real[k] = start + static_cast<double>(k) * step;
    return r;
}

Value Interpreter::eval_matrix(const Expr& e) {
    std::vector<Value> rows;
    for (const std::vector<ExprPtr>& row : e.rows) {
        // Horizontal concatenation of the row's elements; empty ones are skipped.
        std::vector<Value> parts;
        std::vector<Location> where;
        for (const ExprPtr& el : row) {
            Value v = eval(*el);
            if (v.kind == Value::Kind::Real && v.real.empty()) continue;
            parts.push_back(std::move(v));
            where.push_back(el->where);
        }
        if (parts.empty()) continue;
        if (parts[0].kind == Value::Kind::String) {
            std::string text;
            for (std::size_t i = 0; i < parts.size(); ++i) {
                if (parts[i].kind != Value::Kind::String)
                    throw Error("cannot put strings and numbers in one matrix", where[i]);
                text += parts[i].text;
            }
            rows.push_back(Value::string(std::move(text)));
            continue;
        }
        std::size_t cols = 0;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            if (parts[i].kind != Value::Kind::Real) throw Error("cannot put strings and numbers in one matrix", where[i]);
            if (parts[i].rows != parts[0].rows)
                throw Error("horizontal concatenation: " + size_text(parts[0]) + " and " + size_text(parts[i]) +
                                " have different numbers of rows",
                            where[i]);
            cols += static_cast<std::size_t>(parts[i].cols);
        }
        Value joined = make_matrix(static_cast<std::size_t>(parts[0].rows), cols, where[0]);
        std::size_t at = 0;
        for (const Value& p : parts)  // column-major: whole columns follow each other
            for (double x : p.real) joined.real[at++] = x;
        rows.push_back(std::move(joined));
    }
    if (rows.empty()) return make_matrix(0, 0, e.where);
    if (rows.size() == 1) return std::move(rows[0]);
    // Vertical concatenation of the rows.
    std::size_t total_rows = 0;
    for (const Value& r : rows) {
        if (r.kind != Value::Kind::Real) throw Error("cannot stack strings in a matrix", e.where);
        if (r.cols != rows[0].cols)
            throw Error("vertical concatenation: " + size_text(rows[0]) + " and " + size_text(r) +
                            " have different numbers of columns",
                        e.where);
        total_rows += static_cast<std::size_t>(r.rows);
    }
    Value out = make_matrix(total_rows, static_cast<std::size_t>(rows[0].cols), e.where);
    std::size_t first_row = 0;
    for (const Value& r : rows) {
        for (int c = 0; c < r.cols; ++c)
            for (int i = 0; i < r.rows; ++i)
                out.real[static_cast<std::size_t>(c) * total_rows + first_row + i] =
                    r.real[static_cast<std::size_t>(c) * r.rows + i];
        first_row += static_cast<std::size_t>(r.rows);
    }
    return out;
}

Interpreter::Results Interpreter::eval_name(const Expr& e, int nout) {
    // A variable first, then a builtin, then a toolbox function.
    if (auto it = vars_.find(e.text); it != vars_.end()) {
        if (nout > 1) throw Error("too many outputs: '" + e.text + "' is a variable", e.where);
        Results r;
        r.push_back(e.has_args ? index(it->second, e) : it->second);
        return r;
    }
    if (const Builtin* b = find_builtin(e.text)) return call_builtin(*b, e, nout);
    if (const ToolboxFunction* f = toolboxes_.find(e.text)) return call_toolbox(*f, e, nout);
    throw Error("Undefined variable or function: " + e.text, e.where);
}

Value Interpreter::index(const Value& x, const Expr& e) {
    if (e.args.empty()) return x;
    if (x.kind != Value::Kind::Real) throw Error("cannot index the string '" + e.text + "'", e.where);
    if (e.args.size() > 2) throw Error("too many indexes for '" + e.text + "': at most 2", e.where);
    auto list = [&](const Expr& a, std::size_t bound, std::string_view which) {
        if (a.kind == Expr::Kind::ColonAll) return all_of(bound);
        Value idx = eval(a);
        return index_list(idx, bound, which, a.where);
    };
    if (e.args.size() == 1) {
        const Expr& a = *e.args[0];
        const std::size_t n = x.real.size();
        if (a.kind == Expr::Kind::ColonAll) {  // x(:) is every element as one column
            Value r = make_matrix(n, 1, e.where);
            r.real = x.real;
            return r;
        }
        Value idx = eval(a);
        std::vector<std::size_t> at = index_list(idx, n, "index", a.where);
        // A vector indexed by a vector keeps its orientation; otherwise the result has the index's shape.
        std::size_t rows = static_cast<std::size_t>(idx.rows), cols = static_cast<std::size_t>(idx.cols);
        const bool idx_vector = idx.rows == 1 || idx.cols == 1;
        if (idx_vector && x.rows == 1 && x.cols != 1) rows = 1, cols = at.size();
        else if (idx_vector && x.cols == 1 && x.rows != 1) rows = at.size(), cols = 1;
        Value r = make_matrix(rows, cols, e.where);
        for (std::size_t k = 0; k < at.size(); ++k) r.real[k] = x.real[at[k]];
        return r;
    }
    std::vector<std::size_t> ri = list(*e.args[0], static_cast<std::size_t>(x.rows), "row index");
    std::vector<std::size_t> ci = list(*e.args[1], static_cast<std::size_t>(x.cols), "column index");
    Value r = make_matrix(ri.size(), ci.size(), e.where);
    for (std::size_t j = 0; j < ci.size(); ++j)
        for (std::size_t i = 0; i < ri.size(); ++i)
            r.real[j * ri.size() + i] = x.real[ci[j] * static_cast<std::size_t>(x.rows) + ri[i]];
    return r;
}

Interpreter::Results Interpreter::call_toolbox(const ToolboxFunction& f, const Expr& e, int nout) {
    std::vector<Value> args;
    args.reserve(e.args.size());
    for (const ExprPtr& a : e.args) args.push_back(eval(*a));  // left to right
    // The toolbox prints through C stdio: what we displayed so far must be out first.
    out_.flush();
    CallResult res;
    try {
        res = toolboxes_.call(f, args, nout < 1 ? 1 : nout);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& ex) {
        throw Error(f.name + ": " + ex.what(), e.where);
    }
    if (!res.ok) throw Error::raw(res.error);
    Results r;
    for (std::optional<Value>& o : res.outputs) {
        if (o) {
            const bool consistent =
                o->rows >= 0 && o->cols >= 0 &&
                (o->kind == Value::Kind::String ||
                 o->real.size() == static_cast<std::size_t>(o->rows) * static_cast<std::size_t>(o->cols));
            if (!consistent) throw Error(f.name + ": returned a malformed value", e.where);
        }
        r.push_back(std::move(o));
    }
    return r;
}

}  // namespace tessel
