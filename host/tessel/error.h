// Errors raised while lexing, parsing or running tessel code.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

#include <tessel/host_runtime.h>

namespace tessel {

// A 1-based line and column in the source being run; line 0 means "no position".
struct Location {
    int line = 0;
    int col = 0;
};

// Limits that keep every input finite: the nesting depth of expressions (the parser and the
// evaluator both recurse on it) and the element count of any matrix the interpreter makes.
inline constexpr int kMaxNesting = 256;
inline constexpr std::size_t kMaxElements = kMaxValueElements;

class Error : public std::runtime_error {
public:
    Error(std::string message, Location where) : std::runtime_error(std::move(message)), where_(where) {}

    // A toolbox error: its text is shown exactly as the toolbox raised it, without a position.
    static Error raw(std::string text) {
        Error e(std::move(text), Location{});
        e.raw_ = true;
        return e;
    }

    // A syntax error only because the text ends inside a block or a bracket: an interactive
    // console can read another line and try again.
    static Error unfinished(std::string message, Location where) {
        Error e(std::move(message), where);
        e.unfinished_ = true;
        return e;
    }

    Location where() const { return where_; }
    bool is_raw() const { return raw_; }
    bool is_unfinished() const { return unfinished_; }
    // The statement that raised an error without a position of its own.
    void locate(Location where) {
        if (where_.line == 0) where_ = where;
    }
    // The file of a function read from another file than the running text; empty otherwise.
    const std::string &file() const { return file_; }
    void set_file(const std::string &file) {
        if (file_.empty()) file_ = file;
    }

private:
    Location where_;
    bool raw_ = false;
    bool unfinished_ = false;
    std::string file_;
};

// Thrown by `exit` to unwind the running program; Interpreter::run() stops on it.
struct ExitRequest {};

}  // namespace tessel
