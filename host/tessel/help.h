// What `help` says about every function. The README's function reference is written from the
// same table (reference_markdown), so the two say the same thing.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <tessel/host_runtime.h>

namespace tessel {

class Interpreter;
struct Expr;

// One option word of a distribution function: "PQ" computes P and Q from X, Mean and Std.
struct HelpOption {
    std::string_view word;
    std::string_view outputs;  // "P, Q"
    std::string_view inputs;   // "X, Mean, Std", in the order they are passed
};

struct ToolboxHelp {
    std::string_view name;
    std::string_view group;               // a HelpGroup's id
    std::string_view summary;             // one line
    std::vector<std::string_view> forms;  // calling forms; for option functions made from `options`
    std::vector<HelpOption> options;
    std::string_view returns;
    std::string_view details;         // a paragraph, wrapped when shown
    std::string_view example;         // statements, one per line
    std::string_view example_output;  // what a fresh session prints for them
};

struct BuiltinHelp {
    std::string_view name;
    std::string_view group;
    std::string_view usage;    // "numel(x)"
    std::string_view summary;  // one line
};

struct HelpGroup {
    std::string_view id;
    std::string_view title;
    std::string_view intro;  // toolbox groups only: the paragraph that opens the section
};

const std::vector<ToolboxHelp> &toolbox_help();
const std::vector<BuiltinHelp> &builtin_help();
const std::vector<HelpGroup> &toolbox_groups();
const std::vector<HelpGroup> &builtin_groups();

const ToolboxHelp *find_toolbox_help(std::string_view name);
const BuiltinHelp *find_builtin_help(std::string_view name);

// The calling forms of a toolbox function, one per line, without indentation.
std::vector<std::string> calling_forms(const ToolboxHelp &h);

// `help name` for one function; false when nothing is known about the name.
bool write_function_help(std::ostream &out, std::string_view name);

// `help` alone: the builtins and toolbox functions given, grouped.
void write_help_overview(std::ostream &out, const std::vector<std::string> &builtins,
                         const std::vector<std::string> &toolbox_functions);

// The "Toolbox functions" reference of the README, in Markdown.
std::string reference_markdown();

// The builtin `help` / `help(name)`.
std::vector<std::optional<Value>> help_builtin(Interpreter &in, std::vector<Value> &args, int nout, const Expr &call);

}  // namespace tessel
