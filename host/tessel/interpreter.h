// The tessel interpreter: runs source text, keeps variables between runs, shows results.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <tessel/host_runtime.h>

#include "ast.h"
#include "elementwise.h"
#include "error.h"

namespace tessel {

// Where the interpreter finds and calls toolbox functions. The default one uses the toolboxes
// loaded into LibTessel; tests can put their own in its place.
class ToolboxAccess {
public:
    virtual ~ToolboxAccess() = default;
    virtual const ToolboxFunction *find(std::string_view name) = 0;
    virtual std::vector<std::string> names() = 0;
    virtual CallResult call(const ToolboxFunction &f, const std::vector<Value> &args, int nout) = 0;
};

ToolboxAccess &loaded_toolboxes();

struct BuiltinAccess;

class Interpreter {
public:
    enum class Status { Ok, Error, Exit };
    struct Builtin;  // defined with the builtins

    // Results go to `out`, error messages to `err`. When `out` is std::cout, the display shares
    // C's stdout with the toolboxes, so the two keep their order.
    Interpreter(std::ostream &out, std::ostream &err, ToolboxAccess &toolboxes = loaded_toolboxes());

    // Parses and runs `source`. `origin` names it in error messages ("FILE:LINE:COL: ..."); an
    // empty origin means an interactive line, whose errors give only the column. On an error the
    // statements before it have run and their effects stay.
    Status run(std::string_view source, std::string_view origin);

    // Whether `source` ends inside an unclosed block (`for i = 1:3` without its `end`) or
    // bracket, so that a console should read more lines before running it.
    static bool unfinished(std::string_view source);

    // The status asked for by `exit` / `exit(n)`, valid after run() returned Status::Exit.
    int exit_code() const { return exit_code_; }
    int digits() const { return digits_; }
    // Where results go; help and the builtins that draw write there too.
    std::ostream &output() { return out_; }
    const Value *variable(const std::string &name) const;

    // For help and name completion.
    std::vector<std::string> variable_names() const;
    static std::vector<std::string> builtin_names();
    std::vector<std::string> toolbox_names() { return toolboxes_.names(); }

private:
    using Results = std::vector<std::optional<Value>>;
    friend struct BuiltinAccess;

    // How a statement left its block.
    enum class Flow { Normal, Break, Continue, Return };

    Flow execute_block(const Block &b);
    Flow execute(const Statement &s);
    Flow execute_for(const Statement &s);
    void show_results(const Statement &s, Results results);
    void assign_index(const Statement &s, Value rhs);
    void assign_into(Value &x, const Statement &s, Value rhs);
    Value eval(const Expr &e);
    // The value of e without copying it when e names a variable; `scratch` holds it otherwise.
    const Value &eval_ref(const Expr &e, Value &scratch);
    Results eval_name(const Expr &e, int nout);
    Value eval_chain(const Expr &e);
    struct RangeSpec {
        double start = 0, step = 1;
        std::size_t count = 0;
        double at(std::size_t k) const { return start + static_cast<double>(k) * step; }
    };
    RangeSpec range_spec(const Expr &e, bool built);
    Value eval_range(const Expr &e);
    Value eval_matrix(const Expr &e);
    Value eval_end(const Expr &e);
    bool truth(const Value &v, Location where);
    bool condition(const Expr &e);
    struct ScalarResult {
        double value;
        bool logical;
    };
    bool try_scalar(const Expr &e, ScalarResult &r);
    Value index(const Value &x, const Expr &e);
    std::vector<std::size_t> index_positions(const Value &x, const Expr &a, int k, int count, bool growing);
    Results call_toolbox(const ToolboxFunction &f, const Expr &e, int nout);
    Results call_function(const Function &f, const Expr &e, int nout);
    const Function *find_function_file(const std::string &name);
    void define(const std::shared_ptr<Function> &f);
    static Error missing_output(const Expr &call, std::size_t k);
    void report(const Error &e, std::string_view origin);

    // The builtins (builtins.cpp).
    static const Builtin *find_builtin(std::string_view name);
    Results call_builtin(const Builtin &b, const Expr &e, int nout);

    // What `end` inside an index stands for: the indexed value, which index, how many.
    struct EndContext {
        const Value *value;
        int position;
        int count;
    };

    std::ostream &out_;
    std::ostream &err_;
    ToolboxAccess &toolboxes_;
    std::map<std::string, Value, std::less<>> vars_;
    std::map<std::string, std::shared_ptr<Function>, std::less<>> functions_;
    std::vector<EndContext> end_contexts_;
    std::string origin_;  // the text being run, for its errors and to find function files
    int call_depth_ = 0;
    int digits_ = 10;
    int exit_code_ = 0;
    std::optional<std::chrono::steady_clock::time_point> tic_;
    ElementwisePlan plan_;  // made afresh for each element-wise expression
};

}  // namespace tessel
