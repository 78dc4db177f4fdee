// Element-wise expressions over numbers and variables, such as `2 .* x + 1`, run in one pass
// over the elements: a block of elements at a time goes through every operator while it is in
// the cache, and the result is written once, into the assigned variable's own buffer when it
// has the size. The ordinary evaluation makes a matrix per operator and reads each one back.
#pragma once

#include <algorithm>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include <tessel/host_runtime.h>

#include "ast.h"

namespace tessel {

class ElementwisePlan {
public:
    // Below this many elements the ordinary evaluation costs no more.
    static constexpr std::size_t kMinElements = 4096;

    // Plans e. False (and nothing to run) unless e is a chain of element-by-element operators
    // whose operands are numbers, variables, signs and such chains, whose matrices all have
    // one size of at least kMinElements, and which the ordinary evaluation would run without
    // an error: anything else is left to it, errors and all.
    bool plan(const Expr &e, const std::map<std::string, Value, std::less<>> &vars);

    int rows() const { return rows_; }
    int cols() const { return cols_; }
    std::size_t size() const { return static_cast<std::size_t>(rows_) * static_cast<std::size_t>(cols_); }
    bool logical() const { return logical_; }

    // Writes the planned values into out (size() elements). Out may be a buffer the
    // expression reads: each element is written after everything that reads it.
    void run(double *out);

private:
    struct Step {
        enum class Kind : char { Load, Both, ScalarFirst, ScalarSecond, Negate, Not };
        Kind kind;
        Op op;
        double scalar;       // the scalar operand of ScalarFirst / ScalarSecond
        const double *data;  // the matrix of Load
    };
    // What an operand turned out to be: a number folded at planning, or a matrix whose
    // values the steps leave on the stack.
    struct Operand {
        bool scalar;
        double value;
    };

    bool operand(const Expr &e, const std::map<std::string, Value, std::less<>> &vars, Operand &r);
    bool combine(Op op, Operand a, Operand b, Operand &r);

    std::vector<Step> steps_;
    int depth_ = 0, max_depth_ = 0;
    int rows_ = 0, cols_ = 0;
    bool shaped_ = false;
    bool logical_ = false;
    std::vector<double> scratch_;
};

}  // namespace tessel
