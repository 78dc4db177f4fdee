// Small helpers for building and checking values inside the interpreter.
#pragma once

#include <string>
#include <string_view>

#include <tessel/host_runtime.h>

#include "error.h"

namespace tessel {

// A rows-by-cols matrix of zeros; refuses sizes above kMaxElements.
Value make_matrix(std::size_t rows, std::size_t cols, Location where);

// "2x3"
std::string size_text(const Value& v);

// Throws unless v is a matrix; `what` names the operation in the message.
void require_real(const Value& v, std::string_view what, Location where);

// Whether the value is a real 1-by-1 matrix.
inline bool is_scalar(const Value& v) { return v.kind == Value::Kind::Real && v.rows == 1 && v.cols == 1; }

}  // namespace tessel
