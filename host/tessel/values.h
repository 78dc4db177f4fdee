// Small helpers for building and checking values inside the interpreter.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include <tessel/host_runtime.h>

#include "error.h"

namespace tessel {

// A rows-by-cols matrix of zeros; refuses sizes above kMaxElements.
Value make_matrix(std::size_t rows, std::size_t cols, Location where);

// "2x3"
std::string size_text(const Value &v);

// Throws unless v is a matrix; `what` names the operation in the message.
void require_real(const Value &v, std::string_view what, Location where);

// Whether the value is a real 1-by-1 matrix.
inline bool is_scalar(const Value &v) { return v.kind == Value::Kind::Real && v.rows == 1 && v.cols == 1; }

// f(a, b) element by element: the operands have one size or one of them is 1-by-1. When
// `reuse` (a temporary operand the caller owns) has the result's size, the result takes its
// buffer; the operands are read through pointers taken before, so it may be a or b.
template <class F>
Value broadcast(const Value &a, const Value &b, std::string_view what, Location where, F f, Value *reuse = nullptr) {
    require_real(a, what, where);
    require_real(b, what, where);
    const bool same = a.rows == b.rows && a.cols == b.cols;
    if (!same && !is_scalar(a) && !is_scalar(b))
        throw Error("size mismatch for " + std::string(what) + ": " + size_text(a) + " and " + size_text(b), where);
    const Value &shape = same || is_scalar(b) ? a : b;
    const int rows = shape.rows, cols = shape.cols;
    const std::size_t n = shape.real.size();
    const double *pa = a.real.data();
    const double *pb = b.real.data();
    const bool sa = a.real.size() == 1 && n != 1, sb = b.real.size() == 1 && n != 1;
    Value r;
    if (reuse && reuse->kind == Value::Kind::Real && reuse->real.size() == n) {
        r.real = std::move(reuse->real);
        r.rows = rows;
        r.cols = cols;
    } else {
        r = make_matrix(static_cast<std::size_t>(rows), static_cast<std::size_t>(cols), where);
    }
    double *out = r.real.data();
    // Separate loops for the three shapes let the compiler vectorise each.
    if (sa) {
        const double x = pa[0];
        for (std::size_t i = 0; i < n; ++i) out[i] = f(x, pb[i]);
    } else if (sb) {
        const double y = pb[0];
        for (std::size_t i = 0; i < n; ++i) out[i] = f(pa[i], y);
    } else {
        for (std::size_t i = 0; i < n; ++i) out[i] = f(pa[i], pb[i]);
    }
    return r;
}

}  // namespace tessel
