// The element-by-element operators, each written once for the scalar path, the matrix loops
// and the one-pass evaluation of element-wise expressions.
#pragma once

#include <cmath>

#include "ast.h"

namespace tessel {

inline bool is_comparison(Op op) { return op >= Op::Eq && op <= Op::Or; }

// Each element-wise operator once, for the scalar path and the matrix loops alike.
template <Op O>
double apply(double x, double y) {
    if constexpr (O == Op::Add)
        return x + y;
    else if constexpr (O == Op::Sub)
        return x - y;
    else if constexpr (O == Op::MatMul || O == Op::ElMul)
        return x * y;
    else if constexpr (O == Op::Div || O == Op::ElDiv)
        return x / y;
    else if constexpr (O == Op::Pow || O == Op::ElPow)
        return std::pow(x, y);
    else if constexpr (O == Op::Eq)
        return x == y;
    else if constexpr (O == Op::Ne)
        return x != y;
    else if constexpr (O == Op::Lt)
        return x < y;
    else if constexpr (O == Op::Le)
        return x <= y;
    else if constexpr (O == Op::Gt)
        return x > y;
    else if constexpr (O == Op::Ge)
        return x >= y;
    else if constexpr (O == Op::And)
        return x != 0 && y != 0;
    else
        return x != 0 || y != 0;
}

// Calls f.template operator()<O>() for the operator op (not the short-circuit ones).
template <class F>
auto dispatch(Op op, F &&f) {
    switch (op) {
    case Op::Add: return f.template operator()<Op::Add>();
    case Op::Sub: return f.template operator()<Op::Sub>();
    case Op::MatMul: return f.template operator()<Op::MatMul>();
    case Op::Div: return f.template operator()<Op::Div>();
    case Op::ElMul: return f.template operator()<Op::ElMul>();
    case Op::ElDiv: return f.template operator()<Op::ElDiv>();
    case Op::Pow: return f.template operator()<Op::Pow>();
    case Op::ElPow: return f.template operator()<Op::ElPow>();
    case Op::Eq: return f.template operator()<Op::Eq>();
    case Op::Ne: return f.template operator()<Op::Ne>();
    case Op::Lt: return f.template operator()<Op::Lt>();
    case Op::Le: return f.template operator()<Op::Le>();
    case Op::Gt: return f.template operator()<Op::Gt>();
    case Op::Ge: return f.template operator()<Op::Ge>();
    case Op::And: return f.template operator()<Op::And>();
    default: return f.template operator()<Op::Or>();
    }
}

inline double apply_scalar(Op op, double x, double y) {
    return dispatch(op, [&]<Op O>() { return apply<O>(x, y); });
}

}  // namespace tessel
