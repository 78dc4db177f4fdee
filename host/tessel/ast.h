// The syntax tree of a tessel program.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "error.h"

namespace tessel {

struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

// Binary operators. Those of one precedence level share a chain; see Parser.
enum class Op : char {
    Add,
    Sub,  // + -
    MatMul,
    Div,
    ElMul,
    ElDiv,  // * / .* ./
    Pow,
    ElPow,  // ^ .^ (both element by element, grouping to the right)
    Eq,
    Ne,
    Lt,
    Le,
    Gt,
    Ge,  // == ~= < <= > >=
    And,
    Or,  // & |
    AndAnd,
    OrOr,  // && || (short-circuit)
};

// Fields ordered so that the node, made once per operand of a long expression, packs tight.
struct Expr {
    enum class Kind : char {
        Number,     // number
        String,     // text
        Name,       // text is the name; has_args tells `f(...)` from a bare `f`; args are the arguments
        ColonAll,   // a lone `:` as an index
        End,        // `end` inside an index: the size of the indexed dimension
        Unary,      // op ('-', '+' or '~') applied to args[0]
        Transpose,  // args[0]'
        Chain,      // args[0] op_at(0) args[1] op_at(1) ...; left to right, except powers
        Range,      // args = {start, end} or {start, step, end}
        Matrix,     // args are its rows
        MatrixRow,  // one row of a Matrix: args are its elements
    };
    Kind kind = Kind::Number;
    bool has_args = false;
    char op = 0;
    // The operator that joins this operand to the one before it in its chain, and its place:
    // kept in the operand, so that a chain holds no list of operators beside its operands.
    Op joined_by = Op::Add;
    Location where;
    Location joined_at;
    double number = 0;
    std::string text;
    std::vector<ExprPtr> args;

    // The operators of a Chain: op_at(i) stands between args[i] and args[i + 1].
    std::size_t op_count() const { return args.size() - 1; }
    Op op_at(std::size_t i) const { return args[i + 1]->joined_by; }
    Location op_where(std::size_t i) const { return args[i + 1]->joined_at; }

    // Nodes come from blocks of their own size: a long expression makes one per operand, and
    // the general heap's header and bookkeeping per node would be a large part of its cost.
    static void *operator new(std::size_t size);
    static void operator delete(void *node, std::size_t size) noexcept;
};

struct Statement;
using Block = std::vector<Statement>;

// A function defined with `function [outs] = name(params) ... end`.
struct Function {
    std::string name;
    std::vector<std::string> params;
    std::vector<std::string> outputs;
    Block body;
    Location where;
    std::string file;  // the file it was read from; empty for the text that defined it
};

struct Statement {
    enum class Kind {
        Expression,   // value
        Assign,       // targets[0] = value
        IndexAssign,  // target(args) = value; target is a Name with arguments
        MultiAssign,  // [targets...] = value
        Command,      // word word...: value is a call with the words as strings
        If,           // conditions[k] guards bodies[k]; one more body is the else branch
        For,          // for targets[0] = value, bodies[0]
        While,        // while conditions[0], bodies[0]
        Break,
        Continue,
        Return,
        FunctionDef,  // function (kept by the interpreter, not run)
    };
    Kind kind = Kind::Expression;
    Location where;
    std::vector<std::string> targets;
    ExprPtr target;
    ExprPtr value;
    std::vector<ExprPtr> conditions;
    std::vector<Block> bodies;
    std::shared_ptr<Function> function;
    bool show = true;  // not ended by ';'
};

}  // namespace tessel
