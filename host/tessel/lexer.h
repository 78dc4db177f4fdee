// Splits tessel source text into tokens, one at a time.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

#include "error.h"

namespace tessel {

enum class Tok {
    Number,  // number holds the value
    String,  // text holds the contents, quotes removed and doubled quotes undone
    Name,    // text holds the identifier
    // Number tokens keep their source text in `text` too (command words use it).
    // `text` views the source, or the lexer's copy where quotes were undone: a token is
    // plain data, cheap to copy, and valid while its lexer lives.
    Plus,
    Minus,
    Star,
    Slash,
    Caret,
    Colon,
    DotStar,
    DotSlash,
    DotCaret,
    Eq,
    Ne,
    Lt,
    Le,
    Gt,
    Ge,
    Amp,
    Bar,
    AmpAmp,
    BarBar,
    Not,
    Transpose,  // ' right after a value
    Assign,     // =
    Comma,
    Semicolon,
    Newline,
    LParen,
    RParen,
    LBracket,
    RBracket,
    End,
};

struct Token {
    Tok kind = Tok::End;
    // Whitespace right before / right after the token. Inside brackets these decide whether
    // `[1 -2]` is two elements or one subtraction.
    bool space_before = false;
    bool space_after = false;
    Location where;
    double number = 0;
    std::string_view text;
};

// The value of a number as the lexer reads it: the nearest double, inf when it overflows,
// 0 or a subnormal when it underflows.
double number_value(std::string_view digits);

// Describes a token for error messages: "'+'", "number", "end of input", ...
std::string describe(const Token &t);

class Lexer {
public:
    explicit Lexer(std::string_view source);

    // The next token (read into a token in place, or returned); Tok::End at the end of the
    // text, and again on every later call. Throws
    // Error on malformed input (unterminated strings, unknown characters or constants,
    // malformed numbers).
    void next(Token &into);
    Token next() {
        Token t;
        next(t);
        return t;
    }

private:
    Location here() const;
    bool skip_blanks();
    void token(Token &t);
    void number(Token &t);
    void string(Token &t, char quote);
    void constant(Token &t);

    std::string_view src_;
    std::deque<std::string> unquoted_;  // strings that had doubled quotes; a deque keeps them in place
    std::size_t pos_ = 0;
    std::size_t line_start_ = 0;
    int line_ = 1;
    bool after_space_ = true;   // the start of the text counts as whitespace
    bool after_value_ = false;  // the last token ends a value, so a ' right after it transposes
};

}  // namespace tessel
