// The syntax tree of a tessel program.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "error.h"

namespace tessel {

struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

struct Expr {
    enum class Kind {
        Number,    // number
        String,    // text
        Name,      // text is the name; has_args tells `f(...)` from a bare `f`; args are the arguments
        ColonAll,  // a lone `:` as an index
        Unary,     // op ('-' or '+') applied to args[0]
        Chain,     // args[0] ops[0] args[1] ops[1] ...; '+' '-' '*' '/' left to right, '^' right to left
        Range,     // args = {start, end} or {start, step, end}
        Matrix,    // rows of elements
    };
    Kind kind = Kind::Number;
    Location where;
    double number = 0;
    std::string text;
    bool has_args = false;
    char op = 0;
    std::vector<char> ops;
    std::vector<Location> op_where;
    std::vector<ExprPtr> args;
    std::vector<std::vector<ExprPtr>> rows;
};

struct Statement {
    enum class Kind { Expression, Assign, MultiAssign };
    Kind kind = Kind::Expression;
    std::vector<std::string> targets;  // one name for Assign, one or more for MultiAssign
    ExprPtr value;
    bool show = true;  // not ended by ';'
};

}  // namespace tessel
