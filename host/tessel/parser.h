// Reads tessel statements from source text, one at a time.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

#include "ast.h"

namespace tessel {

class Parser {
public:
    // A check of the syntax keeps whole only the functions it defines: of the statements
    // outside them a chain keeps its first and last operand, so that checking a long
    // expression needs no memory in proportion to it. The errors are the same.
    enum class Keep { Everything, FunctionsOnly };

    explicit Parser(std::string_view source, Keep keep = Keep::Everything);
    ~Parser();
    Parser(const Parser &) = delete;
    Parser &operator=(const Parser &) = delete;

    // The next statement, or nothing at the end of the text. Throws Error (with a position) at
    // a syntax error; the parser is not usable after that.
    std::optional<Statement> next();

    // Expression nodes made so far, kept or not: a measure of the trees read.
    std::size_t nodes_made() const;
    // From the next statement on, keep as a check of the syntax does.
    void keep_functions_only();

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tessel
