// Reads tessel statements from source text, one at a time.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "ast.h"

namespace tessel {

class Parser {
public:
    explicit Parser(std::string_view source);
    ~Parser();
    Parser(const Parser &) = delete;
    Parser &operator=(const Parser &) = delete;

    // The next statement, or nothing at the end of the text. Throws Error (with a position) at
    // a syntax error; the parser is not usable after that.
    std::optional<Statement> next();

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tessel
