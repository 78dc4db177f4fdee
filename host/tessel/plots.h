// Pictures of data: a histogram drawn in the terminal, and histograms and curves written as
// PNG files by gnuplot.
#pragma once

#include <optional>
#include <vector>

#include <tessel/host_runtime.h>

#include "ast.h"

namespace tessel {

class Interpreter;

// hist(x, nbins) draws the histogram of x's finite elements with block characters;
// hist(x, nbins, file) and hist(x, nbins, file, [width height]) write it as a PNG picture.
std::vector<std::optional<Value>> builtin_hist(Interpreter &in, std::vector<Value> &args, int nout, const Expr &call);

// plot(x, y, file) and plot(x, y, file, [width height]): the curve through the points
// (x(k), y(k)) as a PNG picture.
std::vector<std::optional<Value>> builtin_plot(Interpreter &in, std::vector<Value> &args, int nout, const Expr &call);

}  // namespace tessel
