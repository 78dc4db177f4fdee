// The stand-in host's call interface, as the `tessel` interpreter sees it.
//
// The interpreter keeps its own values; the runtime places the arguments of a toolbox call
// in host storage as the gateway fetches them (large real inputs by lending their pages for
// the call, the others as copies), runs the plug-in entry with the function index set, and
// hands the bound outputs back: large real outputs by moving their pages, the others as copies.
// Everything here lives in libLibTessel.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tessel/real_array.h"

namespace tessel {

// The most elements a value may have; the host refuses larger outputs before making them.
// A build may lower it: the fuzzing build does, so that every input stays within its memory.
#ifndef TESSEL_MAX_VALUE_ELEMENTS
#define TESSEL_MAX_VALUE_ELEMENTS (std::size_t{1} << 28)
#endif
inline constexpr std::size_t kMaxValueElements = TESSEL_MAX_VALUE_ELEMENTS;

// An interpreter value: a real matrix (column-major) or a string.
struct Value {
    enum class Kind { Real, String };
    Kind kind = Kind::Real;
    int rows = 0;
    int cols = 0;
    RealArray real;        // rows * cols elements when kind == Real
    std::string text;      // when kind == String
    bool logical = false;  // a 0/1 result of a comparison: indexes as a mask

    static Value scalar(double x) { return Value{Kind::Real, 1, 1, {x}, {}, false}; }
    static Value string(std::string s) { return Value{Kind::String, 1, 1, {}, std::move(s), false}; }
};

// One function of a loaded toolbox: calling it sets the host's function index to `index`.
struct ToolboxFunction {
    std::string name;
    int toolbox = 0;  // position in load order
    int index = 0;    // 1-based, the function's line in its loader file
};

// Reads a loader file and dlopens the library it names, a plain file name resolved in the
// loader file's own directory.
// Returns false and sets `error` when the file or the library cannot be used.
bool load_toolbox(const std::string &loader_path, std::string &error);

// Loads every `*.loader` file in `dir` in name order; unusable files add to `errors`.
void load_toolboxes_in(const std::string &dir, std::vector<std::string> &errors);

// The loader directory that belongs to the running executable: <exe dir>/../lib.
std::string default_toolbox_dir();

const ToolboxFunction *find_toolbox_function(std::string_view name);
std::vector<std::string> toolbox_function_names();

struct CallResult {
    bool ok = false;
    // When !ok: the error as raised, with the function's name and ": " in front unless it began
    // with the name ("kelvo_grandnor: SD < 0.0\n", "f: error 999" when raised without text).
    std::string error;
    // One entry per requested output; empty where the function bound nothing.
    std::vector<std::optional<Value>> outputs;
};

// Runs one toolbox call with `nout` requested outputs (the caller passes at least 1).
// Console lines the toolbox prints go to standard output while it runs.
CallResult call_toolbox_function(const ToolboxFunction &f, const std::vector<Value> &args, int nout);

// Bytes of matrix outputs copied out of host storage into results since the process started;
// outputs handed over by their pages add nothing.
std::size_t output_bytes_copied();

}  // namespace tessel
