/*
 * Translates an expression tree into a list of stack steps and runs them over blocks of 1024
 * elements. `plan` walks the tree through `operand`, which folds scalars at once and emits a step
 * for each matrix load or sign, while `combine` emits the steps of the binary operators. `run`
 * replays the list for one block after another. Load steps hold raw pointers into the variables,
 * so these must keep their buffers between a `plan` that returned true and its `run`.
 */
#include "elementwise.h"

#include "operators.h"

namespace tessel {

namespace {

// Elements per block: the blocks of a few stack levels stay in the first-level cache.
constexpr std::size_t kBlock = 1024;

bool is_scalar_value(const Value &v) { return v.kind == Value::Kind::Real && v.rows == 1 && v.cols == 1; }

}  // namespace

bool ElementwisePlan::plan(const Expr &e, const std::map<std::string, Value, std::less<>> &vars) {
    if (e.kind != Expr::Kind::Chain) return false;
    steps_.clear();
    depth_ = max_depth_ = 0;
    shaped_ = false;
    Operand r;
    // The order of the tests matters: only a matrix result proves that this plan has set rows_ and
    // cols_. After a scalar result, size() could still describe an earlier plan.
    if (!operand(e, vars, r) || r.scalar || size() < kMinElements) return false;
    // The result's flag is that of the operator applied last, as in the ordinary evaluation.
    const Op first = e.op_at(0);
    // A power chain is combined from the right, so its last applied operator is the one at index
    // 0, a power and no comparison. Other chains end with their last operator.
    logical_ = first != Op::Pow && first != Op::ElPow && is_comparison(e.op_at(e.op_count() - 1));
    return true;
}

bool ElementwisePlan::combine(Op op, Operand a, Operand b, Operand &r) {
    if (a.scalar && b.scalar) {
        r = {true, apply_scalar(op, a.value, b.value)};
        return true;
    }
    // Two matrices under '*' are a matrix product.
    if (op == Op::MatMul && !a.scalar && !b.scalar) return false;
    if (a.scalar)
        steps_.push_back({Step::Kind::ScalarFirst, op, a.value, nullptr});
    else if (b.scalar)
        steps_.push_back({Step::Kind::ScalarSecond, op, b.value, nullptr});
    else {
        steps_.push_back({Step::Kind::Both, op, 0, nullptr});
        // Two matrices leave the stack and one result goes on it. Steps with a scalar replace the
        // top operand, so the depth stays as it is.
        --depth_;
    }
    r = {false, 0};
    return true;
}

bool ElementwisePlan::operand(const Expr &e, const std::map<std::string, Value, std::less<>> &vars, Operand &r) {
    switch (e.kind) {
    case Expr::Kind::Number: r = {true, e.number}; return true;
    case Expr::Kind::Name: {
        if (e.has_args) return false;
        auto it = vars.find(e.text);
        if (it == vars.end() || it->second.kind != Value::Kind::Real) return false;
        const Value &v = it->second;
        if (is_scalar_value(v)) {
            r = {true, v.real[0]};
            return true;
        }
        // The first matrix that is not 1-by-1 sets the size, and later ones must match it exactly.
        if (!shaped_) {
            rows_ = v.rows;
            cols_ = v.cols;
            shaped_ = true;
        } else if (v.rows != rows_ || v.cols != cols_) {
            return false;
        }
        steps_.push_back({Step::Kind::Load, Op::Add, 0, v.real.data()});
        // The peak depth decides how much scratch `run` needs. For x + (y .* z) the loads reach
        // depth 3, and the two operators bring it back to 1.
        max_depth_ = std::max(max_depth_, ++depth_);
        r = {false, 0};
        return true;
    }
    case Expr::Kind::Unary: {
        Operand a;
        if (!operand(*e.args[0], vars, a)) return false;
        if (e.op == '+') {
            r = a;
        } else if (a.scalar) {
            r = {true, e.op == '-' ? -a.value : double(a.value == 0)};
        } else {
            steps_.push_back({e.op == '-' ? Step::Kind::Negate : Step::Kind::Not, Op::Add, 0, nullptr});
            r = a;
        }
        return true;
    }
    case Expr::Kind::Chain: {
        const Op first = e.op_at(0);
        if (first == Op::AndAnd || first == Op::OrOr) return false;
        if (first == Op::Pow || first == Op::ElPow) {
            // Operands first, left to right, then combined from the right: 2^3^2 is 2^9.
            std::vector<Operand> v(e.args.size());
            // Loading all operands first leaves v[i] right below the accumulated result on the
            // stack, the order a Both step expects.
            for (std::size_t i = 0; i < e.args.size(); ++i)
                if (!operand(*e.args[i], vars, v[i])) return false;
            Operand acc = v.back();
            for (std::size_t i = e.op_count(); i-- > 0;)
                if (!combine(e.op_at(i), v[i], acc, acc)) return false;
            r = acc;
            return true;
        }
        Operand acc;
        if (!operand(*e.args[0], vars, acc)) return false;
        for (std::size_t i = 0; i < e.op_count(); ++i) {
            Operand b;
            if (!operand(*e.args[i + 1], vars, b) || !combine(e.op_at(i), acc, b, acc)) return false;
        }
        r = acc;
        return true;
    }
    default: return false;
    }
}

void ElementwisePlan::run(double *out) {
    // One block per stack level. With 5000 elements `run` makes four passes of 1024 and a last one
    // of 904.
    scratch_.resize(static_cast<std::size_t>(max_depth_) * kBlock);
    std::vector<const double *> stack(static_cast<std::size_t>(max_depth_));
    const std::size_t n = size();
    for (std::size_t start = 0; start < n; start += kBlock) {
        const std::size_t len = std::min(kBlock, n - start);
        std::size_t top = 0;  // operands on the stack
        for (std::size_t k = 0; k < steps_.size(); ++k) {
            const Step &s = steps_[k];
            if (s.kind == Step::Kind::Load) {
                stack[top++] = s.data + start;
                continue;
            }
            // The result takes the place of the lowest operand: with three operands on the stack,
            // a Both step reads levels 1 and 2 and writes level 1.
            const std::size_t level = s.kind == Step::Kind::Both ? top - 2 : top - 1;
            // The last step writes the result; the others their stack level's block.
            double *dest = k + 1 == steps_.size() ? out + start : scratch_.data() + level * kBlock;
            // x may be the same memory as dest. That works because element i is read before it is
            // written and later blocks lie at higher indices.
            const double *x = stack[level];
            switch (s.kind) {
            case Step::Kind::Negate:
                for (std::size_t i = 0; i < len; ++i) dest[i] = -x[i];
                break;
            case Step::Kind::Not:
                for (std::size_t i = 0; i < len; ++i) dest[i] = x[i] == 0;
                break;
            default:
                // The operator becomes a template argument once per step and block, so the loops
                // over elements do not choose it again.
                dispatch(s.op, [&]<Op O>() {
                    if (s.kind == Step::Kind::ScalarFirst) {
                        const double a = s.scalar;
                        for (std::size_t i = 0; i < len; ++i) dest[i] = apply<O>(a, x[i]);
                    } else if (s.kind == Step::Kind::ScalarSecond) {
                        const double b = s.scalar;
                        for (std::size_t i = 0; i < len; ++i) dest[i] = apply<O>(x[i], b);
                    } else {
                        const double *y = stack[level + 1];
                        for (std::size_t i = 0; i < len; ++i) dest[i] = apply<O>(x[i], y[i]);
                    }
                });
            }
            stack[level] = dest;
            top = level + 1;
        }
    }
}

}  // namespace tessel
