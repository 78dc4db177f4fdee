/*
 * Runs programs of a matrix language by walking the trees its parser makes. run checks a text,
 * defines its functions and hands the other statements to execute, which evaluates expressions and
 * stores the results in vars_. Where it can, it takes a short way through try_scalar or plan_
 * before the general one in eval. Calls swap vars_ with a frame of their own, so the same code
 * reads globals and locals, and end_contexts_ tells `end` which variable is being indexed.
 * Matrices lie column by column, and errors travel as exceptions up to run, which reports them.
 */
#include "interpreter.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <new>
#include <sstream>

#include "display.h"
#include "interrupt.h"
#include "operators.h"
#include "parser.h"
#include "values.h"

namespace tessel {

namespace {

// Dividing the limit by cols instead of multiplying rows by cols keeps the test itself from
// overflowing. Each dimension is also tested alone, because a product of zero would let a matrix
// with no columns have any number of rows.
void require_size_within_limit(std::size_t rows, std::size_t cols, Location where) {
    if (rows > kMaxElements || cols > kMaxElements || (cols != 0 && rows > kMaxElements / cols))
        throw Error("matrix of " + std::to_string(rows) + "x" + std::to_string(cols) + " is too large (at most " +
                        std::to_string(kMaxElements) + " elements)",
                    where);
}

}  // namespace

// Every matrix starts as zeros, and callers count on it: matrix_product adds into the result, and
// growing by copy leaves the new elements untouched.
Value make_matrix(std::size_t rows, std::size_t cols, Location where) {
    require_size_within_limit(rows, cols, where);
    Value v;
    // The narrowing to int comes after the limit check and relies on kMaxElements fitting in an
    // int.
    v.rows = static_cast<int>(rows);
    v.cols = static_cast<int>(cols);
    v.real.assign(rows * cols, 0.0);
    return v;
}

std::string size_text(const Value &v) { return std::to_string(v.rows) + "x" + std::to_string(v.cols); }

// `what` opens the message, so callers pass the construct that needs the number: "for" gives "for
// needs a number or matrix, not a string".
void require_real(const Value &v, std::string_view what, Location where) {
    if (v.kind != Value::Kind::Real) throw Error(std::string(what) + " needs a number or matrix, not a string", where);
}

namespace {

// Forwards to the toolbox functions of the running program. The interpreter knows only the
// ToolboxAccess interface, so another implementation can be given to its constructor.
class RuntimeToolboxes final : public ToolboxAccess {
public:
    const ToolboxFunction *find(std::string_view name) override { return find_toolbox_function(name); }
    std::vector<std::string> names() override { return toolbox_function_names(); }
    CallResult call(const ToolboxFunction &f, const std::vector<Value> &args, int nout) override {
        return call_toolbox_function(f, args, nout);
    }
};

// Each call in the language recurses through execute and eval on the C++ stack, so endless
// recursion has to end in an Error before that stack runs out.
constexpr int kMaxCallDepth = 256;

// The quotes are part of the text because it goes into messages as it is. Without a default label
// a compiler can warn when an operator is added to Op but not here; the return after the switch
// serves values outside the enumeration.
const char *op_text(Op op) {
    switch (op) {
    case Op::Add: return "'+'";
    case Op::Sub: return "'-'";
    case Op::MatMul: return "'*'";
    case Op::Div: return "'/'";
    case Op::ElMul: return "'.*'";
    case Op::ElDiv: return "'./'";
    case Op::Pow: return "'^'";
    case Op::ElPow: return "'.^'";
    case Op::Eq: return "'=='";
    case Op::Ne: return "'~='";
    case Op::Lt: return "'<'";
    case Op::Le: return "'<='";
    case Op::Gt: return "'>'";
    case Op::Ge: return "'>='";
    case Op::And: return "'&'";
    case Op::Or: return "'|'";
    case Op::AndAnd: return "'&&'";
    case Op::OrOr: return "'||'";
    }
    return "operator";
}

// Entry (i, j) of the result is the sum over p of a(i, p) * b(p, j). With a 2x3 and b 3x4, m is 2,
// k is 3 and n is 4, and the result is 2x4. When k is 0 nothing is added, so a 2x0 times a 0x3
// gives a 2x3 of zeros.
Value matrix_product(const Value &a, const Value &b, Location where) {
    require_real(a, "'*'", where);
    require_real(b, "'*'", where);
    if (a.cols != b.rows)
        throw Error("size mismatch for '*': " + size_text(a) + " and " + size_text(b) +
                        " (columns of the first must equal rows of the second; '.*' multiplies element by element)",
                    where);
    const auto m = static_cast<std::size_t>(a.rows), k = static_cast<std::size_t>(a.cols),
               n = static_cast<std::size_t>(b.cols);
    Value r = make_matrix(m, n, where);
    // Column by column, so that the inner loop runs down contiguous columns of a and r.
    for (std::size_t j = 0; j < n; ++j)
        for (std::size_t p = 0; p < k; ++p) {
            const double s = b.real[j * k + p];
            const double *col = a.real.data() + p * m;
            double *out = r.real.data() + j * m;
            for (std::size_t i = 0; i < m; ++i) out[i] += col[i] * s;
        }
    return r;
}

// Only a '*' between two non-scalars is a matrix product; with a scalar on either side it works
// element by element like the other operators. `reuse` is null or the buffer of an operand that
// the caller no longer needs, never that of a variable.
Value binary(const Value &a, const Value &b, Op op, Location where, Value *reuse) {
    if (op == Op::MatMul && !is_scalar(a) && !is_scalar(b)) return matrix_product(a, b, where);
    // dispatch turns the operator known at run time into a template argument, so the choice is
    // made once for the whole operation and not again for each element.
    Value r = dispatch(op, [&]<Op O>() {
        return broadcast(
            a, b, op_text(O), where, [](double x, double y) { return apply<O>(x, y); }, reuse);
    });
    r.logical = is_comparison(op);
    return r;
}

std::string number_text(double x) { return format_number(x, 10); }

// An index or mask of `idx` as 0-based positions; `bound` limits them unless growing.
std::vector<std::size_t> positions_of(const Value &idx, std::size_t bound, bool growing, std::string_view which,
                                      Location where) {
    require_real(idx, "an index", where);
    std::vector<std::size_t> out;
    // A mask selects by place and not by value: [1 0 1] gives positions 0 and 2. It may be longer
    // than the bound as long as the elements past it are zero, since only a set element is
    // checked.
    if (idx.logical) {
        for (std::size_t i = 0; i < idx.real.size(); ++i) {
            if (idx.real[i] == 0) continue;
            if (i >= bound && !growing)
                throw Error(std::string(which) + " " + std::to_string(i + 1) + " is out of bounds (1 to " +
                                std::to_string(bound) + ")",
                            where);
            out.push_back(i);
        }
        return out;
    }
    out.reserve(idx.real.size());
    for (double d : idx.real) {
        // Written as !(d >= 1) so that nan is refused too, as every comparison with nan is false.
        // Infinity passes this test, being its own floor, and is caught by the bound below.
        if (!(d >= 1) || d != std::floor(d))
            throw Error(std::string(which) + " " + number_text(d) + " is not a positive integer", where);
        if (d > static_cast<double>(growing ? kMaxElements : bound))
            throw Error(
                std::string(which) + " " + number_text(d) + " is out of bounds (1 to " + std::to_string(bound) + ")",
                where);
        // Both checks must come before this cast, because converting a double that does not fit in
        // size_t is undefined. Order and repeats are kept: [3 1 1] gives 2, 0, 0.
        out.push_back(static_cast<std::size_t>(d) - 1);
    }
    return out;
}

// The positions 0 to n - 1, which is what ':' selects; none when n is 0.
std::vector<std::size_t> all_of(std::size_t n) {
    std::vector<std::size_t> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = i;
    return v;
}

// Keeps the stack of variables of the calling frame while a function runs in its own.
class FrameSwap {
public:
    FrameSwap(std::map<std::string, Value, std::less<>> &vars, std::map<std::string, Value, std::less<>> &locals)
        : vars_(vars), locals_(locals) {
        // Swapping maps moves no element, so pointers to variables of the calling frame stay valid
        // through a call. The end contexts, the loop variable's slot in execute_for and the lent
        // arguments of a toolbox call depend on this.
        vars_.swap(locals_);
    }
    ~FrameSwap() { vars_.swap(locals_); }
    FrameSwap(const FrameSwap &) = delete;
    FrameSwap &operator=(const FrameSwap &) = delete;

private:
    std::map<std::string, Value, std::less<>> &vars_;
    std::map<std::string, Value, std::less<>> &locals_;
};

// The cheap relaxed load comes first because this runs for every statement. The exchange then
// clears the request, so that one interrupt stops one run and does not hit the next one as well.
void check_interrupt(Location where) {
    if (interrupt_requested.load(std::memory_order_relaxed) && interrupt_requested.exchange(false))
        throw Error("interrupted", where);
}

// An origin that starts with '<' names a source that is no file, so it has no directory in which
// to look for function files; an empty origin has none either.
bool is_file_origin(std::string_view origin) { return !origin.empty() && origin.front() != '<'; }

// Gives false only when the file cannot be opened. For an empty file the insertion below puts a
// failure mark on the string stream, which is not looked at, and the text is simply empty.
bool read_text(const std::string &path, std::string &text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

}  // namespace

ToolboxAccess &loaded_toolboxes() {
    // Made at the first call and kept until the program ends, so interpreters may hold the
    // reference.
    static RuntimeToolboxes runtime;
    return runtime;
}

// The streams and the toolboxes are kept by reference and must outlive the interpreter.
Interpreter::Interpreter(std::ostream &out, std::ostream &err, ToolboxAccess &toolboxes)
    : out_(out), err_(err), toolboxes_(toolboxes) {}

// Null when the name is not defined. The pointer leads into vars_ itself, so a later assignment to
// the variable shows through it.
const Value *Interpreter::variable(const std::string &name) const {
    auto it = vars_.find(name);
    return it == vars_.end() ? nullptr : &it->second;
}

// The names come out sorted, since vars_ is an ordered map.
std::vector<std::string> Interpreter::variable_names() const {
    std::vector<std::string> names;
    for (const auto &v : vars_) names.push_back(v.first);
    return names;
}

// A definition replaces an earlier one of the same name. A session function that is running at
// that moment survives, because eval_name holds its own shared pointer to it.
void Interpreter::define(const std::shared_ptr<Function> &f) { functions_[f->name] = f; }

// The parser stops at its first error, and that error alone decides. Text that parses to its end,
// or fails for another reason, counts as finished. Nothing is run or defined here.
bool Interpreter::unfinished(std::string_view source) {
    try {
        for (Parser p(source, Parser::Keep::FunctionsOnly); p.next();) {
        }
    } catch (const Error &e) {
        return e.is_unfinished();
    }
    return false;
}

Interpreter::Status Interpreter::run(std::string_view source, std::string_view origin) {
    // Remembered for the whole run because find_function_file looks beside this script, also when
    // the call comes from a function in another file.
    origin_ = std::string(origin);
    try {
        // The whole text is checked for syntax errors first, so that a script with one runs
        // nothing; its functions are defined then, so that they can be called from anywhere
        // in it. The check keeps the trees it reads while they are small, or one long
        // statement with small ones: then they run from there, and the text is read once.
        // Past that it keeps only the functions, and the text is parsed again and run
        // statement by statement, which keeps only one statement's tree in memory however
        // long the text is.
        constexpr std::size_t kKeptNodes = std::size_t{1} << 16;
        std::vector<std::shared_ptr<Function>> defined;
        std::vector<Statement> kept;
        bool keeping = true;
        std::size_t kept_nodes = 0, largest = 0;
        Parser check(source);
        // `before` is updated in the loop header so that it also moves past function definitions
        // and skipped statements; otherwise their nodes would be counted with the statement that
        // follows.
        for (std::size_t before = 0; std::optional<Statement> s = check.next(); before = check.nodes_made()) {
            if (s->kind == Statement::Kind::FunctionDef) {
                s->function->file = origin_;
                defined.push_back(s->function);
                continue;
            }
            if (!keeping) continue;
            const std::size_t nodes = check.nodes_made() - before + 1;
            largest = std::max(largest, nodes);
            kept_nodes += nodes;
            // Allowing for the largest statement is what lets one long one stay: a single
            // statement of 1,000,000 nodes is below 65,536 + 1,000,000 and is kept, while two of
            // them make 2,000,000 and end the keeping. Parsing goes on after that, since syntax
            // errors further down must still be found before anything runs.
            if (kept_nodes > kKeptNodes + largest) {
                keeping = false;
                // Swapping with an empty vector gives the memory back at once, which clear() need
                // not do.
                std::vector<Statement>().swap(kept);
                check.keep_functions_only();
                continue;
            }
            kept.push_back(std::move(*s));
        }
        // Only reached when the whole text has parsed, so a text with a syntax error leaves the
        // session's functions as they were.
        for (const auto &f : defined) define(f);
        if (keeping) {
            for (Statement &s : kept) {
                // A `return` outside a function ends the script without an error.
                if (execute(s) == Flow::Return) break;
                s = Statement{};  // its tree is not needed again
            }
        } else {
            Parser parser(source);
            while (std::optional<Statement> s = parser.next()) {
                // Functions were all defined from the first reading, so the second one passes over
                // them.
                if (s->kind == Statement::Kind::FunctionDef) continue;
                if (execute(*s) == Flow::Return) break;
            }
        }
        out_.flush();
        return Status::Ok;
    } catch (const ExitRequest &) {
        out_.flush();
        return Status::Exit;
    } catch (const Error &e) {
        report(e, origin);
    } catch (const std::bad_alloc &) {
        report(Error("out of memory", Location{}), origin);
    } catch (const std::exception &e) {
        report(Error(std::string("internal error: ") + e.what(), Location{}), origin);
    }
    return Status::Error;
}

void Interpreter::report(const Error &e, std::string_view run_origin) {
    // Whatever was displayed before the error comes first, also when both go to one pipe.
    out_.flush();
    std::fflush(stdout);
    // An error raised inside a function carries the file of that function, which takes the place
    // of the script's name so that the line number belongs to the right text.
    const std::string origin = e.file().empty() ? std::string(run_origin) : e.file();
    std::string text;
    Location w = e.where();
    if (e.is_raw()) {
        text = *e.what() ? e.what() : "error 999";  // the runtime's text for an error without one
        if (text.back() != '\n') text += '\n';
        if (!origin.empty() && w.line > 0) text += "at line " + std::to_string(w.line) + " of " + origin + "\n";
    } else {
        if (!origin.empty() && w.line > 0) {
            text = origin + ":" + std::to_string(w.line) + ":" + std::to_string(w.col) + ": ";
        } else if (!origin.empty()) {
            text = origin + ": ";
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

// `k` counts from 1, as the user counts outputs. A builtin gets a shorter message because it has
// no named output that could have been set.
Error Interpreter::missing_output(const Expr &call, std::size_t k) {
    if (find_builtin(call.text)) return Error(call.text + " gives no value", call.where);
    return Error(call.text + ": output " + std::to_string(k) + " was not set", call.where);
}

// The first statement that does not end normally stops the block and its Flow goes up: the nearest
// loop consumes Break and Continue, while Return passes through loops until call_function or run
// ends there.
Interpreter::Flow Interpreter::execute_block(const Block &b) {
    for (const Statement &s : b) {
        Flow f = execute(s);
        if (f != Flow::Normal) return f;
    }
    return Flow::Normal;
}

Interpreter::Flow Interpreter::execute(const Statement &s) {
    check_interrupt(s.where);
    try {
        switch (s.kind) {
        case Statement::Kind::Expression:
        case Statement::Kind::Command: {
            const Expr &rhs = *s.value;
            Results results;
            // A call as a statement asks for no output: `toc` prints, `t = toc` does not.
            if (rhs.kind == Expr::Kind::Name)
                results = eval_name(rhs, 0);
            else
                results.push_back(eval(rhs));
            // Statements of these two kinds store their value in `ans`, unless it is a bare
            // variable; show_results decides that.
            show_results(s, std::move(results));
            return Flow::Normal;
        }
        case Statement::Kind::Assign:
            // The ways to evaluate are tried from the most special to the most general. try_scalar
            // changes nothing when it gives up, so the next one can start the expression afresh.
            if (ScalarResult r; try_scalar(*s.value, r)) {
                Value &slot = vars_[s.targets[0]];
                // A variable that already holds a number is overwritten in place, so a counter in
                // a loop needs no new value on each pass.
                if (is_scalar(slot))
                    slot.real[0] = r.value;
                else
                    slot = Value::scalar(r.value);
                slot.logical = r.logical;
                if (s.show) display(out_, slot, digits_, s.targets[0]);
                return Flow::Normal;
            }
            if (plan_.plan(*s.value, vars_)) {
                // Straight into the variable's buffer when it has the size, even when the
                // expression reads it; a buffer of another size is no operand of the plan.
                Value &slot = vars_[s.targets[0]];
                if (slot.kind != Value::Kind::Real || slot.real.size() != plan_.size())
                    slot = make_matrix(static_cast<std::size_t>(plan_.rows()), static_cast<std::size_t>(plan_.cols()),
                                       s.where);
                // The shape is set after the run because the buffer is matched by element count
                // only: a 2x3 variable that receives a 3x2 result keeps its buffer of 6 elements
                // and just changes rows and cols.
                plan_.run(slot.real.data());
                slot.rows = plan_.rows();
                slot.cols = plan_.cols();
                slot.logical = plan_.logical();
                if (s.show) display(out_, slot, digits_, s.targets[0]);
                return Flow::Normal;
            }
            if (s.value->kind != Expr::Kind::Name) {
                // The value is complete before the slot is looked up, so an expression that fails
                // does not create the variable or change its old value.
                Value v = eval(*s.value);
                Value &slot = vars_[s.targets[0]];
                slot = std::move(v);
                if (s.show) display(out_, slot, digits_, s.targets[0]);
                return Flow::Normal;
            }
            // Only a name gets here, and it is treated as a call with one output. Going through
            // show_results gives a function that set no output the same message as in an
            // assignment to several targets.
            [[fallthrough]];
        case Statement::Kind::MultiAssign: {
            const Expr &rhs = *s.value;
            const int nout = static_cast<int>(s.targets.size());
            Results results;
            if (rhs.kind == Expr::Kind::Name) {
                results = eval_name(rhs, nout);
            } else {
                if (nout > 1) throw Error("too many outputs: the expression gives one value", rhs.where);
                results.push_back(eval(rhs));
            }
            show_results(s, std::move(results));
            return Flow::Normal;
        }
        case Statement::Kind::IndexAssign:
            // The right side is evaluated before the target's indexes, and before the target is
            // looked up.
            assign_index(s, eval(*s.value));
            if (s.show) display(out_, vars_[s.target->text], digits_, s.target->text);
            return Flow::Normal;
        case Statement::Kind::If:
            // Conditions are tested in order and only until one holds, so later ones are not
            // evaluated. One body more than there are conditions means that the last body is the
            // `else`.
            for (std::size_t k = 0; k < s.conditions.size(); ++k)
                if (condition(*s.conditions[k])) return execute_block(s.bodies[k]);
            if (s.bodies.size() > s.conditions.size()) return execute_block(s.bodies.back());
            return Flow::Normal;
        case Statement::Kind::For: return execute_for(s);
        case Statement::Kind::While:
            for (;;) {
                if (!condition(*s.conditions[0])) return Flow::Normal;
                Flow f = execute_block(s.bodies[0]);
                if (f == Flow::Break) return Flow::Normal;
                if (f == Flow::Return) return f;
                // Needed besides the check at the start of each statement, because a loop with an
                // empty body executes no statement and could not be stopped.
                check_interrupt(s.where);
            }
        case Statement::Kind::Break: return Flow::Break;
        case Statement::Kind::Continue: return Flow::Continue;
        case Statement::Kind::Return: return Flow::Return;
        // Nothing to do here: run defines functions before it executes the first statement.
        case Statement::Kind::FunctionDef: return Flow::Normal;
        }
    } catch (Error &e) {
        e.locate(s.where);
        throw;
    } catch (const std::bad_alloc &) {
        throw Error("out of memory", s.where);
    }
    return Flow::Normal;
}

// The loop variable is an ordinary variable: it keeps its last value after the loop, and the body
// may assign to it without changing the number of passes. When there is nothing to walk, it is
// neither created nor changed.
Interpreter::Flow Interpreter::execute_for(const Statement &s) {
    const std::string &var = s.targets[0];
    auto body = [&]() {
        Flow f = execute_block(s.bodies[0]);
        check_interrupt(s.where);
        return f;
    };
    // The loop variable's node stays put while the body runs (a function call swaps whole
    // maps), so it is looked up once.
    Value *slot_ptr = nullptr;
    // The variable is looked up at the first pass and not earlier, so that an empty loop does not
    // create it. The body may have turned it into a matrix or string, hence the test on every
    // pass.
    auto set_scalar = [&](double x) {
        if (!slot_ptr) slot_ptr = &vars_[var];
        Value &slot = *slot_ptr;
        if (is_scalar(slot) && !slot.logical)
            slot.real[0] = x;
        else
            slot = Value::scalar(x);
    };
    if (s.value->kind == Expr::Kind::Range) {
        // A range is walked without building it: for i = 1:1e9 needs no memory.
        const RangeSpec r = range_spec(*s.value, false);
        for (std::size_t k = 0; k < r.count; ++k) {
            set_scalar(r.at(k));
            Flow f = body();
            if (f == Flow::Break) break;
            if (f == Flow::Return) return f;
        }
        return Flow::Normal;
    }
    const Value v = eval(*s.value);
    require_real(v, "for", s.value->where);
    const auto rows = static_cast<std::size_t>(v.rows);
    // A matrix is walked by columns: a 2x3 gives three passes with a 2x1 value each, and a row
    // vector gives its numbers one by one. A matrix without rows gives no pass, however many
    // columns it has.
    for (int c = 0; c < v.cols && rows > 0; ++c) {
        if (rows == 1) {
            set_scalar(v.real[c]);
        } else {
            Value col = make_matrix(rows, 1, s.where);
            for (std::size_t i = 0; i < rows; ++i) col.real[i] = v.real[c * rows + i];
            col.logical = v.logical;
            vars_[var] = std::move(col);
        }
        Flow f = body();
        if (f == Flow::Break) break;
        if (f == Flow::Return) return f;
    }
    return Flow::Normal;
}

void Interpreter::show_results(const Statement &s, Results results) {
    const Expr &rhs = *s.value;
    const bool is_name = rhs.kind == Expr::Kind::Name;
    if (s.kind == Statement::Kind::Expression || s.kind == Statement::Kind::Command) {
        // A call that produced nothing (disp, or a toolbox function that bound no output) shows nothing.
        if (results.empty() || !results[0]) return;
        // A bare variable is shown under its own name and leaves `ans` as it was.
        if (is_name && !rhs.has_args && vars_.count(rhs.text)) {
            if (s.show) display(out_, *results[0], digits_, rhs.text);
            return;
        }
        Value &v = vars_["ans"];
        v = std::move(*results[0]);
        if (s.show) display(out_, v, digits_, "ans");
        return;
    }
    // All outputs are checked before the first is stored, so [a, b] = f(x) with b missing changes
    // neither variable.
    for (std::size_t i = 0; i < s.targets.size(); ++i) {
        if (i >= results.size() || !results[i]) throw missing_output(rhs, i + 1);
    }
    for (std::size_t i = 0; i < s.targets.size(); ++i) {
        Value &v = vars_[s.targets[i]];
        v = std::move(*results[i]);
        if (s.show) display(out_, v, digits_, s.targets[i]);
    }
}

bool Interpreter::condition(const Expr &e) {
    // A nan counts as true on this way and in truth alike, since both only compare with 0; the two
    // must stay in agreement.
    if (ScalarResult r; try_scalar(e, r)) return r.value != 0;
    Value scratch;
    return truth(eval_ref(e, scratch), e.where);
}

// True only if there is at least one element and none is zero: [1 2] holds, while [1 0] and [] do
// not.
bool Interpreter::truth(const Value &v, Location where) {
    require_real(v, "a condition", where);
    if (v.real.empty()) return false;
    for (double x : v.real)
        if (x == 0) return false;
    return true;
}

// Numbers, 1-by-1 variables and the operators between them, evaluated without making values:
// the statements of a scalar loop. Nothing here has side effects, so when an operand turns
// out not to be a number the caller evaluates the whole expression the ordinary way.
bool Interpreter::try_scalar(const Expr &e, ScalarResult &r) {
    switch (e.kind) {
    case Expr::Kind::Number: r = {e.number, false}; return true;
    case Expr::Kind::Name: {
        // A name with arguments may be a function call, which can have side effects, and is
        // therefore left to the ordinary way.
        if (e.has_args) return false;
        auto it = vars_.find(e.text);
        if (it == vars_.end() || !is_scalar(it->second)) return false;
        r = {it->second.real[0], it->second.logical};
        return true;
    }
    case Expr::Kind::Unary:
        if (!try_scalar(*e.args[0], r)) return false;
        if (e.op == '-')
            r = {-r.value, false};
        else if (e.op == '~')
            r = {double(r.value == 0), true};
        return true;
    case Expr::Kind::Chain: {
        const Op first = e.op_at(0);
        // These are left to eval_chain, which stops at the operand that decides.
        if (first == Op::AndAnd || first == Op::OrOr) return false;
        if (first == Op::Pow || first == Op::ElPow) {
            // Right to left, like eval_chain; the operands are read first, left to right.
            std::vector<double> v(e.args.size());
            for (std::size_t i = 0; i < e.args.size(); ++i) {
                ScalarResult a;
                if (!try_scalar(*e.args[i], a)) return false;
                v[i] = a.value;
            }
            double acc = v.back();
            for (std::size_t i = e.op_count(); i-- > 0;) acc = apply_scalar(e.op_at(i), v[i], acc);
            r = {acc, false};
            return true;
        }
        if (!try_scalar(*e.args[0], r)) return false;
        // Works from left to right on the running result: 7 - 2 - 1 is 5 - 1, so 4. The last
        // operator alone decides whether the result is logical.
        for (std::size_t i = 0; i < e.op_count(); ++i) {
            ScalarResult b;
            if (!try_scalar(*e.args[i + 1], b)) return false;
            r = {apply_scalar(e.op_at(i), r.value, b.value), is_comparison(e.op_at(i))};
        }
        return true;
    }
    default: return false;
    }
}

// Spares the copy of a variable that is only read. The result refers either to the variable or to
// `scratch`, so `scratch` must live as long as it is used, and comparing addresses tells the
// caller which of the two it got.
const Value &Interpreter::eval_ref(const Expr &e, Value &scratch) {
    if (e.kind == Expr::Kind::Name && !e.has_args)
        if (auto it = vars_.find(e.text); it != vars_.end()) return it->second;
    scratch = eval(e);
    return scratch;
}

Value Interpreter::eval(const Expr &e) {
    switch (e.kind) {
    case Expr::Kind::Number: return Value::scalar(e.number);
    case Expr::Kind::String: return Value::string(e.text);
    case Expr::Kind::ColonAll: throw Error("':' alone is only allowed as an index", e.where);
    case Expr::Kind::End: return eval_end(e);
    case Expr::Kind::Name: {
        Results r = eval_name(e, 1);
        // Inside an expression a value is required, so a call that gives none is an error here,
        // whereas the same call as a statement merely shows nothing.
        if (r.empty() || !r[0]) throw missing_output(e, 1);
        return std::move(*r[0]);
    }
    case Expr::Kind::Unary: {
        Value v = eval(*e.args[0]);
        // Checked for unary '+' as well, which otherwise hands its operand on unchanged, with its
        // logical mark.
        require_real(v, std::string("unary '") + e.op + "'", e.where);
        if (e.op == '-') {
            for (double &x : v.real) x = -x;
            v.logical = false;
        } else if (e.op == '~') {
            for (double &x : v.real) x = x == 0;
            v.logical = true;
        }
        return v;
    }
    case Expr::Kind::Transpose: {
        Value scratch;
        const Value &v = eval_ref(*e.args[0], scratch);
        if (v.kind == Value::Kind::String) return v;
        Value t = make_matrix(static_cast<std::size_t>(v.cols), static_cast<std::size_t>(v.rows), e.where);
        const auto r = static_cast<std::size_t>(v.rows), c = static_cast<std::size_t>(v.cols);
        // For a 2x3 matrix, the element in row 0 and column 2 is read at 2 * 2 + 0 = 4 and written
        // at 0 * 3 + 2 = 2, its place in the 3x2 result.
        for (std::size_t j = 0; j < c; ++j)
            for (std::size_t i = 0; i < r; ++i) t.real[i * c + j] = v.real[j * r + i];
        t.logical = v.logical;
        return t;
    }
    case Expr::Kind::Chain: return eval_chain(e);
    case Expr::Kind::Range: return eval_range(e);
    case Expr::Kind::Matrix: return eval_matrix(e);
    case Expr::Kind::MatrixRow: break;  // read only through its matrix
    }
    throw Error("cannot evaluate this expression", e.where);
}

// The last context belongs to the innermost index, so in x(y(end)) the `end` is that of y. For a
// 2x3 matrix x, x(end) reads 6, x(end, 1) reads 2 and x(1, end) reads 3.
Value Interpreter::eval_end(const Expr &e) {
    if (end_contexts_.empty()) throw Error("'end' stands for a size only in an index of a variable", e.where);
    const EndContext &c = end_contexts_.back();
    if (c.count == 1) return Value::scalar(static_cast<double>(c.value->real.size()));
    return Value::scalar(c.position == 0 ? c.value->rows : c.position == 1 ? c.value->cols : 1);
}

Value Interpreter::eval_chain(const Expr &e) {
    // plan_ is one object shared by all expressions, so the result of plan must be used before
    // another expression is evaluated. Only the result's matrix is made between plan and run.
    if (plan_.plan(e, vars_)) {
        Value r = make_matrix(static_cast<std::size_t>(plan_.rows()), static_cast<std::size_t>(plan_.cols()), e.where);
        plan_.run(r.real.data());
        r.logical = plan_.logical();
        return r;
    }
    // The first operator chooses the treatment of the whole chain. This relies on the parser
    // putting only operators of one kind into a chain: && and || must not be mixed, nor powers
    // with other operators.
    const Op first = e.op_at(0);
    if (first == Op::AndAnd || first == Op::OrOr) {
        // Short-circuit: the first operand that decides gives the result.
        for (std::size_t i = 0; i < e.args.size(); ++i) {
            Value scratch;
            // Operands after the deciding one are not evaluated, so a guard such as n > 0 && x(n)
            // > 1 does not index with 0.
            const bool t = truth(eval_ref(*e.args[i], scratch), e.args[i]->where);
            if (first == Op::AndAnd ? !t : t) {
                Value r = Value::scalar(first == Op::OrOr);
                r.logical = true;
                return r;
            }
        }
        Value r = Value::scalar(first == Op::AndAnd);
        r.logical = true;
        return r;
    }
    if (first != Op::Pow && first != Op::ElPow) {
        Value scratch;
        const Value &lhs = eval_ref(*e.args[0], scratch);
        Value acc;
        for (std::size_t i = 0; i < e.op_count(); ++i) {
            Value rhs_scratch;
            const Value &rhs = eval_ref(*e.args[i + 1], rhs_scratch);
            const Value &a = i == 0 ? lhs : acc;
            if (is_scalar(a) && is_scalar(rhs)) {
                // Scalars, the common case in loops: no buffers are made or freed.
                const double x = apply_scalar(e.op_at(i), a.real[0], rhs.real[0]);
                // In the first step acc is still an empty value and has to be made; from the
                // second step on it is known to hold one number, which is replaced.
                if (i == 0)
                    acc = Value::scalar(x);
                else
                    acc.real[0] = x;
                acc.logical = is_comparison(e.op_at(i));
                continue;
            }
            // A temporary operand lends its buffer to the result.
            Value *reuse = i > 0 ? &acc : &lhs == &scratch ? &scratch : &rhs == &rhs_scratch ? &rhs_scratch : nullptr;
            // The result may take over acc, which holds the previous step, or an operand that was
            // computed into its scratch. An operand read directly from a variable is not offered,
            // as the result would overwrite that variable.
            acc = binary(a, rhs, e.op_at(i), e.op_where(i), reuse);
        }
        return acc;
    }
    // Operands are evaluated left to right, then combined from the right: 2^3^2 is 2^9.
    std::vector<Value> v;
    v.reserve(e.args.size());
    for (const ExprPtr &a : e.args) v.push_back(eval(*a));
    Value acc = std::move(v.back());
    for (std::size_t i = e.op_count(); i-- > 0;) acc = binary(v[i], acc, e.op_at(i), e.op_where(i), &acc);
    return acc;
}

// Computes start, step and count without making the elements. `built` tells whether the caller
// will store them, which sets the limit on the count.
Interpreter::RangeSpec Interpreter::range_spec(const Expr &e, bool built) {
    double b[3] = {0, 0, 0};
    for (std::size_t i = 0; i < e.args.size(); ++i) {
        Value v = eval(*e.args[i]);
        if (!is_scalar(v))
            throw Error("range bounds and step must be numbers (1x1), got " + size_text(v), e.args[i]->where);
        if (std::isnan(v.real[0])) throw Error("range bound or step is nan", e.args[i]->where);
        b[i] = v.real[0];
    }
    RangeSpec r;
    r.start = b[0];
    r.step = e.args.size() == 3 ? b[1] : 1.0;
    const double stop = e.args.size() == 3 ? b[2] : b[1];
    if (r.step == 0) throw Error("range step is zero", e.where);
    // A step that leads away from the stop, as in 5:1, gives an empty range and not an error.
    if ((r.step > 0 && r.start > stop) || (r.step < 0 && r.start < stop)) return r;
    // A little slack so that 0:0.1:0.3 reaches 0.3 despite rounding.
    const double q = (stop - r.start) / r.step;
    // For 10:-3:1, q is (1 - 10) / -3 = 3 and the count is 4: 10, 7, 4, 1. For 0:0.1:0.3, q comes
    // out just below 3, and without the slack floor would make it 2 and lose the last element.
    const double count = std::floor(q * (1 + 4 * DBL_EPSILON) + 4 * DBL_EPSILON) + 1;
    // A range walked by a loop is never built; it needs only a count that a double holds exactly.
    if (!(count <= (built ? static_cast<double>(kMaxElements) : 0x1p53)))
        throw Error("range " + number_text(r.start) + ":" + number_text(stop) + " has too many elements (at most " +
                        (built ? std::to_string(kMaxElements) : std::string("2^53")) + ")",
                    e.where);
    r.count = static_cast<std::size_t>(count);
    return r;
}

Value Interpreter::eval_range(const Expr &e) {
    const RangeSpec spec = range_spec(e, true);
    Value r = make_matrix(1, spec.count, e.where);
    for (std::size_t k = 0; k < spec.count; ++k) r.real[k] = spec.at(k);
    return r;
}

// Works in two stages: each row is joined from its elements, then the rows are stacked. [1 2; 3 4]
// first gives the rows 1 2 and 3 4, then the buffer 1 3 2 4.
Value Interpreter::eval_matrix(const Expr &e) {
    std::vector<Value> rows;
    for (const ExprPtr &row_node : e.args) {
        const std::vector<ExprPtr> &row = row_node->args;
        // Horizontal concatenation of the row's elements; empty ones are skipped.
        std::vector<Value> parts;
        std::vector<Location> where;
        for (const ExprPtr &el : row) {
            Value v = eval(*el);
            // Skipping empty matrices lets a list grow from nothing, as in x = [x 5] with x = [].
            // An empty string is not skipped, so its row is still treated as text.
            if (v.kind == Value::Kind::Real && v.real.empty()) continue;
            parts.push_back(std::move(v));
            where.push_back(el->where);
        }
        if (parts.empty()) continue;
        // The first element that is not skipped decides whether the row is text or numbers, and
        // the others must agree. Strings are joined end to end: ['ab' 'cd'] is 'abcd'.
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
            if (parts[i].kind != Value::Kind::Real)
                throw Error("cannot put strings and numbers in one matrix", where[i]);
            if (parts[i].rows != parts[0].rows)
                throw Error("horizontal concatenation: " + size_text(parts[0]) + " and " + size_text(parts[i]) +
                                " have different numbers of rows",
                            where[i]);
            cols += static_cast<std::size_t>(parts[i].cols);
        }
        Value joined = make_matrix(static_cast<std::size_t>(parts[0].rows), cols, where[0]);
        std::size_t at = 0;
        for (const Value &p : parts)  // column-major: whole columns follow each other
            for (double x : p.real) joined.real[at++] = x;
        rows.push_back(std::move(joined));
    }
    if (rows.empty()) return make_matrix(0, 0, e.where);
    // A single row is returned as it is; this is also how a string in brackets gets through, as
    // the stacking below takes numbers only.
    if (rows.size() == 1) return std::move(rows[0]);
    // Vertical concatenation of the rows.
    std::size_t total_rows = 0;
    for (const Value &r : rows) {
        if (r.kind != Value::Kind::Real) throw Error("cannot stack strings in a matrix", e.where);
        if (r.cols != rows[0].cols)
            throw Error("vertical concatenation: " + size_text(rows[0]) + " and " + size_text(r) +
                            " have different numbers of columns",
                        e.where);
        total_rows += static_cast<std::size_t>(r.rows);
    }
    Value out = make_matrix(total_rows, static_cast<std::size_t>(rows[0].cols), e.where);
    std::size_t first_row = 0;
    for (const Value &r : rows) {
        // Each column of the result holds the parts of all rows one after another, and first_row
        // is where the present part begins. In [1 2; 3 4] the 4 has c = 1, first_row = 1 and i =
        // 0, and goes to 1 * 2 + 1 + 0 = 3.
        for (int c = 0; c < r.cols; ++c)
            for (int i = 0; i < r.rows; ++i)
                out.real[static_cast<std::size_t>(c) * total_rows + first_row + i] =
                    r.real[static_cast<std::size_t>(c) * r.rows + i];
        first_row += static_cast<std::size_t>(r.rows);
    }
    return out;
}

// nout is the number of outputs asked for, 0 for a call that stands as a statement. Variables come
// first, so one that has the name of a function hides it.
Interpreter::Results Interpreter::eval_name(const Expr &e, int nout) {
    // A variable first, then a function of the session, a builtin, a toolbox function, and
    // last a function file NAME.tsl.
    if (auto it = vars_.find(e.text); it != vars_.end()) {
        if (nout > 1) throw Error("too many outputs: '" + e.text + "' is a variable", e.where);
        Results r;
        r.push_back(e.has_args ? index(it->second, e) : it->second);
        return r;
    }
    if (auto it = functions_.find(e.text); it != functions_.end()) {
        const std::shared_ptr<Function> f = it->second;  // kept alive if the call redefines it
        return call_function(*f, e, nout);
    }
    if (const Builtin *b = find_builtin(e.text)) return call_builtin(*b, e, nout);
    if (const ToolboxFunction *f = toolboxes_.find(e.text)) return call_toolbox(*f, e, nout);
    if (const Function *f = find_function_file(e.text)) return call_function(*f, e, nout);
    throw Error("Undefined variable or function: " + e.text, e.where);
}

// NAME.tsl beside the running script, or in the current directory, defining function NAME.
const Function *Interpreter::find_function_file(const std::string &name) {
    std::vector<std::string> dirs;
    if (is_file_origin(origin_)) {
        const std::size_t slash = origin_.rfind('/');
        // A script lib/a.tsl is searched in lib and then in the current directory. A script
        // without a slash in its path gives ".", which the test below keeps from being searched
        // twice.
        dirs.push_back(slash == std::string::npos ? "." : origin_.substr(0, slash));
    }
    if (dirs.empty() || dirs[0] != ".") dirs.emplace_back(".");
    for (const std::string &dir : dirs) {
        const std::string path = dir + "/" + name + ".tsl";
        std::string text;
        if (!read_text(path, text)) continue;
        std::vector<std::shared_ptr<Function>> defined;
        try {
            for (Parser p(text); std::optional<Statement> s = p.next();) {
                if (s->kind != Statement::Kind::FunctionDef)
                    throw Error("a function file holds only function definitions", s->where);
                s->function->file = path;
                // Definitions are collected and made only after the whole file has parsed, so a
                // broken file defines nothing. Once made, they belong to the session: later calls
                // find the function before any file is looked for, and its helpers can be called
                // from everywhere.
                defined.push_back(s->function);
            }
        } catch (Error &e) {
            e.set_file(path);
            throw;
        }
        for (const auto &f : defined) define(f);
        // eval_name comes here only when no function of this name is defined, so finding one now
        // means that the file has supplied it.
        auto it = functions_.find(name);
        if (it == functions_.end()) throw Error(path + " does not define the function " + name, Location{});
        return it->second.get();
    }
    return nullptr;
}

Interpreter::Results Interpreter::call_function(const Function &f, const Expr &e, int nout) {
    if (e.args.size() > f.params.size())
        throw Error(f.name + ": called with " + std::to_string(e.args.size()) + " inputs, takes at most " +
                        std::to_string(f.params.size()),
                    e.where);
    // One output may be asked of a function that declares none, because a call inside an
    // expression always asks for one. The call then runs and returns no results, and the caller
    // reports the missing value.
    if (nout > static_cast<int>(std::max<std::size_t>(1, f.outputs.size())))
        throw Error(f.name + ": called with " + std::to_string(nout) + " outputs, gives at most " +
                        std::to_string(f.outputs.size()),
                    e.where);
    if (call_depth_ >= kMaxCallDepth)
        throw Error("functions nested too deeply (more than " + std::to_string(kMaxCallDepth) + " calls)", e.where);
    std::map<std::string, Value, std::less<>> locals;
    for (std::size_t i = 0; i < e.args.size(); ++i) {
        if (e.args[i]->kind == Expr::Kind::ColonAll)
            throw Error("':' alone is only allowed as an index", e.args[i]->where);
        // Arguments are evaluated while vars_ is still the caller's frame, hence before the swap.
        // Parameters without an argument stay undefined, and the body can tell by nargin.
        locals[f.params[i]] = eval(*e.args[i]);
    }
    locals["nargin"] = Value::scalar(static_cast<double>(e.args.size()));
    locals["nargout"] = Value::scalar(nout);
    Results r;
    {
        // The order of declarations matters: the caller's variables come back when `frame` is
        // destroyed, also after an exception, and `locals`, declared earlier, is still alive then
        // to take the function's own.
        FrameSwap frame(vars_, locals);
        ++call_depth_;
        struct Depth {
            int &d;
            ~Depth() { --d; }
        } depth{call_depth_};
        std::vector<EndContext> outer_ends;
        // The body must not see the index from which it was called: in x(f(2)), an `end` inside f
        // does not stand for the size of x. The contexts are put back before the outputs are read.
        outer_ends.swap(end_contexts_);
        try {
            // The returned Flow is dropped, so a `return` ends this function and not its caller.
            execute_block(f.body);
        } catch (Error &e2) {
            end_contexts_.swap(outer_ends);
            e2.set_file(f.file);
            throw;
        }
        end_contexts_.swap(outer_ends);
        // The first output is fetched even if none was asked for, so that a call as a statement
        // can set `ans`; if it was not set, an empty result says so without an error. Values are
        // moved out, as the frame is about to be discarded.
        for (std::size_t k = 0; k < f.outputs.size() && k < static_cast<std::size_t>(std::max(nout, 1)); ++k) {
            auto it = vars_.find(f.outputs[k]);
            if (it != vars_.end())
                r.push_back(std::move(it->second));
            else if (static_cast<int>(k) < nout)
                throw Error(f.name + ": output '" + f.outputs[k] + "' was not set", e.where);
            else
                r.emplace_back();
        }
    }
    return r;
}

// `k` is the place of this index and `count` the number of indexes: with one index the bound is
// the number of elements, with two it is the rows or the columns. ':' gives the present positions
// also when growing is allowed.
std::vector<std::size_t> Interpreter::index_positions(const Value &x, const Expr &a, int k, int count, bool growing) {
    const std::size_t bound = count == 1 ? x.real.size() : static_cast<std::size_t>(k == 0 ? x.rows : x.cols);
    if (a.kind == Expr::Kind::ColonAll) return all_of(bound);
    end_contexts_.push_back({&x, k, count});
    Value scratch;
    const Value *idx;
    try {
        idx = &eval_ref(a, scratch);
    } catch (...) {
        // The context holds a pointer to x and must go on failure too, or a later `end` would read
        // a size that has nothing to do with it.
        end_contexts_.pop_back();
        throw;
    }
    end_contexts_.pop_back();
    const char *which = count == 1 ? "index" : k == 0 ? "row index" : "column index";
    return positions_of(*idx, bound, growing, which, a.where);
}

Value Interpreter::index(const Value &x, const Expr &e) {
    // x() is the whole variable, and this comes before the type check, so it works for strings
    // too.
    if (e.args.empty()) return x;
    if (x.kind != Value::Kind::Real) throw Error("cannot index the string '" + e.text + "'", e.where);
    if (e.args.size() > 2) throw Error("too many indexes for '" + e.text + "': at most 2", e.where);
    if (e.args.size() == 1) {
        const Expr &a = *e.args[0];
        const std::size_t n = x.real.size();
        if (a.kind == Expr::Kind::ColonAll) {  // x(:) is every element as one column
            Value r = make_matrix(n, 1, e.where);
            r.real = x.real;
            r.logical = x.logical;
            return r;
        }
        // The index's shape, read before its positions (a mask gives a vector).
        end_contexts_.push_back({&x, 0, 1});
        Value idx;
        try {
            idx = eval(a);
        } catch (...) {
            end_contexts_.pop_back();
            throw;
        }
        end_contexts_.pop_back();
        std::vector<std::size_t> at = positions_of(idx, n, false, "index", a.where);
        // A vector indexed by a vector keeps its orientation; otherwise the result has the
        // index's shape, and a mask of a matrix gives a column.
        std::size_t rows = static_cast<std::size_t>(idx.rows), cols = static_cast<std::size_t>(idx.cols);
        // A row x stays a row even if the index is a column: a 1x5 indexed by a 3x1 gives 1x3. A
        // 1x1 x passes both vector tests by and takes the index's shape, so x([1 1 1]) is 1x3. A
        // 2x2 mask with three elements set gives 3x1 from a 2x2 matrix.
        const bool idx_vector = idx.rows == 1 || idx.cols == 1;
        if (idx_vector && x.rows == 1 && x.cols != 1)
            rows = 1, cols = at.size();
        else if (idx_vector && x.cols == 1 && x.rows != 1)
            rows = at.size(), cols = 1;
        else if (idx.logical)
            rows = at.size(), cols = 1;
        Value r = make_matrix(rows, cols, e.where);
        for (std::size_t k = 0; k < at.size(); ++k) r.real[k] = x.real[at[k]];
        r.logical = x.logical;
        return r;
    }
    std::vector<std::size_t> ri = index_positions(x, *e.args[0], 0, 2, false);
    std::vector<std::size_t> ci = index_positions(x, *e.args[1], 1, 2, false);
    Value r = make_matrix(ri.size(), ci.size(), e.where);
    // Picks every listed row from every listed column, in the order given, so repeated indexes
    // repeat rows or columns.
    for (std::size_t j = 0; j < ci.size(); ++j)
        for (std::size_t i = 0; i < ri.size(); ++i)
            r.real[j * ri.size() + i] = x.real[ci[j] * static_cast<std::size_t>(x.rows) + ri[i]];
    r.logical = x.logical;
    return r;
}

namespace {

// x with the listed rows (or columns) taken out.
Value without(const Value &x, const std::vector<std::size_t> &gone, bool columns, Location where) {
    const auto rows = static_cast<std::size_t>(x.rows), cols = static_cast<std::size_t>(x.cols);
    std::vector<bool> drop(columns ? cols : rows, false);
    // Marking instead of removing one at a time makes order and repeats in the list irrelevant.
    // The positions must be in range, which the callers get from index_positions with growing off.
    for (std::size_t g : gone) drop[g] = true;
    std::size_t kept = 0;
    for (bool d : drop) kept += !d;
    Value r = make_matrix(columns ? rows : kept, columns ? kept : cols, where);
    std::size_t at = 0;
    for (std::size_t j = 0; j < cols; ++j)
        for (std::size_t i = 0; i < rows; ++i)
            if (!drop[columns ? j : i]) r.real[at++] = x.real[j * rows + i];
    return r;
}

// x grown with zeros to at least rows-by-cols.
void grow(Value &x, std::size_t rows, std::size_t cols, Location where) {
    const auto r0 = static_cast<std::size_t>(x.rows), c0 = static_cast<std::size_t>(x.cols);
    // Nothing shrinks here: a dimension smaller than the present one is raised to it below.
    if (rows <= r0 && cols <= c0) return;
    rows = std::max(rows, r0);
    cols = std::max(cols, c0);
    // More columns of the same rows, or a longer column, leave every present element in its
    // place: the buffer is lengthened, with room to spare, instead of copied.
    if (rows == r0 || (c0 == 1 && cols == 1)) {
        // This way does not go through make_matrix, so the limit has to be checked here.
        require_size_within_limit(rows, cols, where);
        x.real.grow_to(rows * cols);
        x.rows = static_cast<int>(rows);
        x.cols = static_cast<int>(cols);
        return;
    }
    // More rows move all columns but the first: when a 2x2 becomes 3x2, the first element of the
    // second column goes from place 2 to place 3.
    Value g = make_matrix(rows, cols, where);
    for (std::size_t j = 0; j < c0; ++j)
        for (std::size_t i = 0; i < r0; ++i) g.real[j * rows + i] = x.real[j * r0 + i];
    g.logical = x.logical;
    x = std::move(g);
}

}  // namespace

void Interpreter::assign_index(const Statement &s, Value rhs) {
    const Expr &t = *s.target;
    const std::string &name = t.text;
    if (t.args.empty()) throw Error("'" + name + "()' cannot be assigned to", t.where);
    if (t.args.size() > 2) throw Error("too many indexes for '" + name + "': at most 2", t.where);
    // Every check comes before the first change, so a refused assignment changes nothing.
    auto it = vars_.find(name);
    // An undefined variable is built in `fresh` and stored only after the assignment has
    // succeeded, so a failed x(0) = 1 does not leave an empty x behind.
    Value fresh;
    Value &x = it != vars_.end() ? it->second : fresh;
    if (x.kind != Value::Kind::Real) throw Error("cannot index the string '" + name + "'", t.where);
    if (rhs.kind != Value::Kind::Real)
        throw Error("cannot put a string into the matrix '" + name + "'", s.value->where);
    assign_into(x, s, std::move(rhs));
    if (it == vars_.end()) vars_[name] = std::move(fresh);
}

void Interpreter::assign_into(Value &x, const Statement &s, Value rhs) {
    const Expr &t = *s.target;
    const std::string &name = t.text;
    // Only a 0x0 value deletes. Another empty shape, such as 1x0, is treated as a value with no
    // elements. Deleting also turns growing off, so positions outside x are an error.
    const bool deleting = rhs.rows == 0 && rhs.cols == 0;
    const Location where = t.where;
    if (t.args.size() == 1) {
        std::vector<std::size_t> at = index_positions(x, *t.args[0], 0, 1, !deleting);
        if (deleting) {
            std::vector<bool> drop(x.real.size(), false);
            for (std::size_t p : at) drop[p] = true;
            std::vector<double> kept;
            for (std::size_t i = 0; i < drop.size(); ++i)
                if (!drop[i]) kept.push_back(x.real[i]);
            // A column stays a column; anything else, a matrix included, becomes a row of the
            // remaining elements. x(:) = [] leaves a 0x0 value.
            const bool column = x.cols == 1 && x.rows != 1;
            Value r = make_matrix(column ? kept.size() : 1, column ? 1 : kept.size(), where);
            if (t.args[0]->kind == Expr::Kind::ColonAll)
                r = make_matrix(0, 0, where);
            else
                r.real = kept;
            x = std::move(r);
            return;
        }
        if (rhs.real.size() != 1 && rhs.real.size() != at.size())
            throw Error("cannot assign " + std::to_string(rhs.real.size()) + " elements to " +
                            std::to_string(at.size()) + " positions of '" + name + "'",
                        s.value->where);
        std::size_t top = 0;
        // The highest element number in use, counted from 1; 0 when the index selects nothing,
        // which then leaves the size alone.
        for (std::size_t p : at) top = std::max(top, p + 1);
        if (top > x.real.size()) {
            if (x.rows > 1 && x.cols > 1)
                throw Error(
                    "cannot grow the " + size_text(x) + " matrix '" + name + "' with one index; use " + name + "(i, j)",
                    where);
            // A column grows downwards and everything else along its row. With x undefined, x(3) =
            // 7 has top = 3, grows x to 1x3 and gives 0 0 7.
            if (x.cols == 1 && x.rows > 1)
                grow(x, top, 1, where);
            else
                grow(x, x.real.empty() ? 1 : static_cast<std::size_t>(x.rows), top, where);
        }
        // A single number is spread over all positions. With repeated positions the last one wins:
        // x([1 1]) = [5 6] leaves 6.
        for (std::size_t k = 0; k < at.size(); ++k) x.real[at[k]] = rhs.real[rhs.real.size() == 1 ? 0 : k];
        // A mask stays a mask only while logical values are put into it; one ordinary number makes
        // the whole variable numeric, and it then indexes by value.
        x.logical = x.logical && rhs.logical;
        return;
    }
    std::vector<std::size_t> ri = index_positions(x, *t.args[0], 0, 2, !deleting);
    std::vector<std::size_t> ci = index_positions(x, *t.args[1], 1, 2, !deleting);
    if (deleting) {
        const bool all_rows = t.args[0]->kind == Expr::Kind::ColonAll || ri.size() == static_cast<std::size_t>(x.rows);
        const bool all_cols = t.args[1]->kind == Expr::Kind::ColonAll || ci.size() == static_cast<std::size_t>(x.cols);
        if (all_rows)
            x = without(x, ci, true, where);
        else if (all_cols)
            x = without(x, ri, false, where);
        else
            throw Error("deleting from '" + name + "' needs ':' for the rows or the columns", where);
        return;
    }
    // A ':' over an empty dimension takes the size of what is assigned.
    if (t.args[0]->kind == Expr::Kind::ColonAll && x.rows == 0)
        ri = all_of(rhs.real.size() == 1 ? 1 : static_cast<std::size_t>(rhs.rows));
    // With x = [], x(:, 1) = [4; 5] gets the rows 0 and 1 from the right side, and x becomes 2x1.
    // Without this, ':' would select nothing.
    if (t.args[1]->kind == Expr::Kind::ColonAll && x.cols == 0)
        ci = all_of(rhs.real.size() == 1 ? 1 : static_cast<std::size_t>(rhs.cols));
    const std::size_t count = ri.size() * ci.size();
    // Only the number of elements has to agree, not the shape: four numbers in a row can fill a
    // 2x2 block, column by column.
    if (rhs.real.size() != 1 && rhs.real.size() != count)
        throw Error("cannot assign " + size_text(rhs) + " to " + std::to_string(ri.size()) + "x" +
                        std::to_string(ci.size()) + " positions of '" + name + "'",
                    s.value->where);
    std::size_t top_r = 0, top_c = 0;
    for (std::size_t i : ri) top_r = std::max(top_r, i + 1);
    for (std::size_t j : ci) top_c = std::max(top_c, j + 1);
    grow(x, top_r, top_c, where);
    // Read after grow, because the distance between columns may just have changed.
    const auto rows = static_cast<std::size_t>(x.rows);
    for (std::size_t j = 0; j < ci.size(); ++j)
        for (std::size_t i = 0; i < ri.size(); ++i)
            x.real[ci[j] * rows + ri[i]] = rhs.real[rhs.real.size() == 1 ? 0 : j * ri.size() + i];
    x.logical = x.logical && rhs.logical;
}

namespace {

// Variables passed by their bare name lend their values to a toolbox call instead of being
// copied into it, so that a large matrix is not held twice; the values go back to their
// variables when the call returns or fails. A name passed twice is copied.
class LentArguments {
public:
    LentArguments(std::vector<Value> &args) : args_(args) {}
    // Runs on every way out of the call, so a variable is not left emptied by a failure. It reads
    // from the argument vector, which must therefore be declared before this object and keep its
    // size.
    ~LentArguments() {
        for (auto [k, variable] : lent_) *variable = std::move(args_[k]);
    }
    LentArguments(const LentArguments &) = delete;
    LentArguments &operator=(const LentArguments &) = delete;

    void lend(std::size_t k, Value &variable) {
        // The variable is left without its value until the destructor runs, so nothing may read it
        // in between. Its address stays good because map nodes do not move.
        args_[k] = std::move(variable);
        lent_.emplace_back(k, &variable);
    }

private:
    std::vector<Value> &args_;
    std::vector<std::pair<std::size_t, Value *>> lent_;
};

bool is_bare_name(const Expr &a) { return a.kind == Expr::Kind::Name && !a.has_args; }

// Counts only arguments that are the bare name itself. In f(x, x + 1) x is named once and can be
// lent, as x + 1 is computed before; in f(x, x) the second place would find a value already moved
// away.
bool named_once(const Expr &call, const std::string &name) {
    return std::count_if(call.args.begin(), call.args.end(),
                         [&](const ExprPtr &a) { return is_bare_name(*a) && a->text == name; }) == 1;
}

}  // namespace

Interpreter::Results Interpreter::call_toolbox(const ToolboxFunction &f, const Expr &e, int nout) {
    std::vector<Value> args(e.args.size());
    // Left to right; a bare variable reads nothing else and changes nothing, so it is taken
    // after the others, which may still read it.
    std::vector<std::size_t> lendable;
    for (std::size_t k = 0; k < e.args.size(); ++k) {
        const Expr &a = *e.args[k];
        if (is_bare_name(a) && vars_.count(a.text) && named_once(e, a.text))
            lendable.push_back(k);
        else
            args[k] = eval(a);
    }
    LentArguments lent(args);
    for (std::size_t k : lendable) {
        // Looked up again, since evaluating the other arguments may have run code in the meantime;
        // a name that is no longer a variable is evaluated like any other expression.
        auto it = vars_.find(e.args[k]->text);
        if (it != vars_.end())
            lent.lend(k, it->second);
        else
            args[k] = eval(*e.args[k]);
    }
    // The toolbox prints through C stdio: what we displayed so far must be out first.
    out_.flush();
    CallResult res;
    try {
        // At least one output is asked for, so that a call as a statement can still deliver a
        // value for `ans`.
        res = toolboxes_.call(f, args, nout < 1 ? 1 : nout);
    } catch (const std::bad_alloc &) {
        // Passed on unchanged so that execute reports it as out of memory and not as a failure of
        // the toolbox function.
        throw;
    } catch (const std::exception &ex) {
        throw Error(f.name + ": " + ex.what(), e.where);
    }
    // A raw error is printed by report as the toolbox worded it, without the usual position in
    // front.
    if (!res.ok) throw Error::raw(res.error);
    Results r;
    for (std::optional<Value> &o : res.outputs) {
        if (o) {
            // The rest of the interpreter computes buffer positions from rows and cols without
            // checking them, so a mismatch has to be stopped before the value reaches a variable.
            // Negative sizes are tested first, as the cast would turn them into huge ones.
            const bool consistent =
                o->rows >= 0 && o->cols >= 0 &&
                (o->kind == Value::Kind::String ||
                 o->real.size() == static_cast<std::size_t>(o->rows) * static_cast<std::size_t>(o->cols));
            if (!consistent) throw Error(f.name + ": returned a malformed value", e.where);
        }
        // An output that was not bound stays an empty optional in its place, so the later ones
        // keep their numbers and show_results can name the missing one.
        r.push_back(std::move(o));
    }
    return r;
}

}  // namespace tessel
