// Numbers to and from files: comma-separated values, one matrix row per line.
#pragma once

#include <optional>
#include <vector>

#include <tessel/host_runtime.h>

#include "ast.h"

namespace tessel {

class Interpreter;

// writecsv(file, x): every element with 17 significant digits, so that reading it back gives
// the same double; NaN and infinities as NaN, Inf and -Inf.
std::vector<std::optional<Value>> builtin_writecsv(Interpreter &in, std::vector<Value> &args, int nout,
                                                   const Expr &call);

// x = readcsv(file): the matrix writecsv writes; a cell that is not a number is an error that
// gives its row and column.
std::vector<std::optional<Value>> builtin_readcsv(Interpreter &in, std::vector<Value> &args, int nout,
                                                  const Expr &call);

}  // namespace tessel
