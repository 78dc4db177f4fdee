// The tessel interpreter: runs source text, keeps variables between runs, shows results.
#pragma once

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <tessel/host_runtime.h>

#include "ast.h"
#include "error.h"

namespace tessel {

// Where the interpreter finds and calls toolbox functions. The default one uses the toolboxes
// loaded into LibTessel; tests can put their own in its place.
class ToolboxAccess {
public:
    virtual ~ToolboxAccess() = default;
    virtual const ToolboxFunction* find(std::string_view name) = 0;
    virtual std::vector<std::string> names() = 0;
    virtual CallResult call(const ToolboxFunction& f, const std::vector<Value>& args, int nout) = 0;
};

ToolboxAccess& loaded_toolboxes();

struct BuiltinAccess;

class Interpreter {
public:
    enum class Status { Ok, Error, Exit };
    struct Builtin;  // defined with the builtins

    // Results go to `out`, error messages to `err`. When `out` is std::cout, the display shares
    // C's stdout with the toolboxes, so the two keep their order.
    Interpreter(std::ostream& out, std::ostream& err, ToolboxAccess& toolboxes = loaded_toolboxes());

    // Parses and runs `source`. `origin` names it in error messages ("FILE:LINE:COL: ..."); an
    // empty origin means an interactive line, whose errors give only the column. On an error the
    // statements before it have run and their effects stay.
    Status run(std::string_view source, std::string_view origin);

    // The status asked for by `exit` / `exit(n)`, valid after run() returned Status::Exit.
    int exit_code() const { return exit_code_; }
    int digits() const { return digits_; }
    // Where results go; help and the builtins that draw write there too.
    std::ostream& output() { return out_; }
    const Value* variable(const std::string& name) const;

    // For help and name completion.
    std::vector<std::string> variable_names() const;
    static std::vector<std::string> builtin_names();
    std::vector<std::string> toolbox_names() { return toolboxes_.names(); }

private:
    using Results = std::vector<std::optional<Value>>;
    friend struct BuiltinAccess;

    void execute(const Statement& s);
    Value eval(const Expr& e);
    Results eval_name(const Expr& e, int nout);
    Value eval_chain(const Expr& e);
    Value eval_range(const Expr& e);
    Value eval_matrix(const Expr& e);
    Value index(const Value& x, const Expr& e);
    Results call_toolbox(const ToolboxFunction& f, const Expr& e, int nout);
    static Error missing_output(const Expr& call, std::size_t k);
    void report(const Error& e, std::string_view origin);

    // The builtins (builtins.cpp).
    static const Builtin* find_builtin(std::string_view name);
    Results call_builtin(const Builtin& b, const Expr& e, int nout);

    std::ostream& out_;
    std::ostream& err_;
    ToolboxAccess& toolboxes_;
    std::map<std::string, Value, std::less<>> vars_;
    int digits_ = 10;
    int exit_code_ = 0;
};

}  // namespace tessel
