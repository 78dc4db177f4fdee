/*
 * Turns source text into tokens on demand: each call of next() skips blanks, reads one token from
 * the current position and records the white space around it. The kind of the previous token is
 * kept between calls, because a single quote is a transpose after a value and opens a string
 * elsewhere. Token text is a view into the source, or into storage the lexer holds for strings
 * with doubled quotes, so both must outlive the tokens. Malformed input throws an Error carrying
 * the place where the token began.
 */
#include "lexer.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numbers>

namespace tessel {
namespace {

// A newline is left out because it is a token of its own, which skip_blanks() must not swallow.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_name_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool is_name_char(char c) { return is_name_start(c) || is_digit(c); }

// Printable characters appear in quotes and the rest as hex, so a tab gives 0x09. The unsigned
// cast keeps bytes above 0x7f from turning negative where char is signed.
std::string show_char(char c) {
    auto u = static_cast<unsigned char>(c);
    if (u >= 0x21 && u < 0x7f) return std::string("'") + c + "'";
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%02x", u);
    return buf;
}

}  // namespace

Lexer::Lexer(std::string_view source) : src_(source) {}

// Columns count bytes from 1, so a tab advances the column by one.
Location Lexer::here() const { return Location{line_, static_cast<int>(pos_ - line_start_) + 1}; }

void Lexer::next(Token &t) {
    // skip_blanks() has to stay on the left: with after_space_ first, || would short-circuit after
    // a newline and leave the indentation unskipped.
    const bool space = skip_blanks() || after_space_;
    t = Token{};
    if (pos_ >= src_.size()) {
        t.kind = Tok::End;
        // The position does not move at the end, so further calls give End again.
        t.where = here();
        t.space_before = t.space_after = true;
        return;
    }
    // token() reads after_value_ as the previous token left it, so the flag may be updated only
    // after this call.
    token(t);
    t.space_before = space;
    // The first token of a line counts as having space before it, even without indentation.
    after_space_ = t.kind == Tok::Newline;
    after_value_ = t.kind == Tok::Name || t.kind == Tok::Number || t.kind == Tok::RParen || t.kind == Tok::RBracket ||
                   t.kind == Tok::Transpose || t.kind == Tok::String;
    // Followed by whitespace, a newline, a comment or the end of the text.
    t.space_after = pos_ >= src_.size() || is_space(src_[pos_]) || src_[pos_] == '\n' || src_.substr(pos_, 2) == "//";
}

// Skips spaces, comments and continuations (`...` to the end of the line, which joins the
// next line to this one); tells whether anything was skipped.
bool Lexer::skip_blanks() {
    const std::size_t start = pos_;
    while (pos_ < src_.size()) {
        if (is_space(src_[pos_])) {
            ++pos_;
        } else if (src_.substr(pos_, 3) == "...") {
            while (pos_ < src_.size() && src_[pos_] != '\n') ++pos_;
            // The newline is consumed here, so no Newline token appears, and the line count must
            // be kept up by hand. A comment, by contrast, stops before its newline and leaves it
            // to token().
            if (pos_ < src_.size()) {
                ++pos_;
                ++line_;
                line_start_ = pos_;
            }
        } else if (src_.substr(pos_, 2) == "//") {
            while (pos_ < src_.size() && src_[pos_] != '\n') ++pos_;
        } else {
            break;
        }
    }
    return pos_ != start;
}

void Lexer::token(Token &t) {
    t.where = here();
    const char c = src_[pos_];
    // Tested before the operators, so that .5 is a number while .* stays an operator.
    if (is_digit(c) || (c == '.' && pos_ + 1 < src_.size() && is_digit(src_[pos_ + 1]))) return number(t);
    if (is_name_start(c)) {
        const std::size_t start = pos_;
        while (pos_ < src_.size() && is_name_char(src_[pos_])) ++pos_;
        t.kind = Tok::Name;
        t.text = src_.substr(start, pos_ - start);
        return;
    }
    // The quote must touch the value: a' is a transpose, but in [a 'x'] the space makes it open a
    // string.
    if (c == '\'' && after_value_ && pos_ > 0 && !is_space(src_[pos_ - 1])) {
        ++pos_;
        t.kind = Tok::Transpose;
        return;
    }
    if (c == '"' || c == '\'') return string(t, c);
    // Two-character operators.
    const char d = pos_ + 1 < src_.size() ? src_[pos_ + 1] : '\0';
    // Pairs are tried before single characters; otherwise <= would come out as < followed by =.
    auto two = [&](Tok k) {
        pos_ += 2;
        t.kind = k;
    };
    if (c == '.' && d == '*') return two(Tok::DotStar);
    if (c == '.' && d == '/') return two(Tok::DotSlash);
    if (c == '.' && d == '^') return two(Tok::DotCaret);
    if (c == '=' && d == '=') return two(Tok::Eq);
    if ((c == '~' || c == '!') && d == '=') return two(Tok::Ne);
    if (c == '<' && d == '=') return two(Tok::Le);
    if (c == '>' && d == '=') return two(Tok::Ge);
    if (c == '&' && d == '&') return two(Tok::AmpAmp);
    if (c == '|' && d == '|') return two(Tok::BarBar);
    // constant() steps over the % itself, so this must come before the ++pos_ below.
    if (c == '%') return constant(t);
    ++pos_;
    switch (c) {
    case '\n':
        t.kind = Tok::Newline;
        ++line_;
        // pos_ is already past the newline, so the next line starts at column 1. The token's own
        // place was taken earlier and still lies on the old line.
        line_start_ = pos_;
        return;
    case '+': t.kind = Tok::Plus; return;
    case '-': t.kind = Tok::Minus; return;
    case '*': t.kind = Tok::Star; return;
    case '/': t.kind = Tok::Slash; return;
    case '^': t.kind = Tok::Caret; return;
    case ':': t.kind = Tok::Colon; return;
    case '=': t.kind = Tok::Assign; return;
    case ',': t.kind = Tok::Comma; return;
    case ';': t.kind = Tok::Semicolon; return;
    case '(': t.kind = Tok::LParen; return;
    case ')': t.kind = Tok::RParen; return;
    case '[': t.kind = Tok::LBracket; return;
    case ']': t.kind = Tok::RBracket; return;
    case '<': t.kind = Tok::Lt; return;
    case '>': t.kind = Tok::Gt; return;
    case '&': t.kind = Tok::Amp; return;
    case '|': t.kind = Tok::Bar; return;
    case '~':
    case '!': t.kind = Tok::Not; return;
    default: throw Error("unexpected character " + show_char(c), t.where);
    }
}

// Reads digits, an optional fraction and an optional exponent. The digits before the dot may be
// missing, as in .5, since token() has checked that one follows it.
void Lexer::number(Token &t) {
    const std::size_t start = pos_;
    while (pos_ < src_.size() && is_digit(src_[pos_])) ++pos_;
    // A dot that begins `.*`, `./`, `.^` or `.'` belongs to the operator: 2.^x is 2 .^ x.
    const auto op_dot = [&] {
        const char n = pos_ + 1 < src_.size() ? src_[pos_ + 1] : '\0';
        return n == '*' || n == '/' || n == '^' || n == '\'';
    };
    if (pos_ < src_.size() && src_[pos_] == '.' && !op_dot()) {
        ++pos_;
        while (pos_ < src_.size() && is_digit(src_[pos_])) ++pos_;
    }
    if (pos_ < src_.size() && (src_[pos_] == 'e' || src_[pos_] == 'E')) {
        std::size_t e = pos_ + 1;
        if (e < src_.size() && (src_[e] == '+' || src_[e] == '-')) ++e;
        // An e directly after the digits always begins an exponent, so 3e and 2e+ are errors and
        // never a number followed by a name.
        if (e >= src_.size() || !is_digit(src_[e])) throw Error("malformed number: missing exponent digits", t.where);
        pos_ = e;
        while (pos_ < src_.size() && is_digit(src_[pos_])) ++pos_;
    }
    // Rejects 2x here, which would otherwise split into the number 2 and the name x.
    if (pos_ < src_.size() && is_name_char(src_[pos_]))
        throw Error("malformed number: unexpected " + show_char(src_[pos_]) + " after digits", t.where);
    t.kind = Tok::Number;
    t.text = src_.substr(start, pos_ - start);
    t.number = number_value(t.text);
    return;
}

double number_value(std::string_view digits) {
    // Up to 15 digits and nothing else: an integer below 2^53, which a double holds exactly.
    if (digits.size() <= 15) {
        std::uint64_t n = 0;
        std::size_t i = 0;
        for (; i < digits.size() && is_digit(digits[i]); ++i) n = 10 * n + static_cast<unsigned>(digits[i] - '0');
        // Reached with i at the end only when all were digits: "42" goes 4, then 42. "1.5" stops
        // at i = 1 and falls through to the general conversion.
        if (i == digits.size()) return static_cast<double>(n);
    }
    // from_chars reads the text in place; it refuses what overflows or underflows, which strtod
    // turns into inf, 0 or a subnormal as wanted, on a copy of its own (strtod needs the end).
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error == std::errc() && end == digits.data() + digits.size()) return value;
    const std::string copy(digits);
    // 1e400 ends up here and becomes inf; 1e-400 becomes 0.
    return std::strtod(copy.c_str(), nullptr);
}

// Expects pos_ on the opening quote and leaves it just past the closing one. A string cannot span
// lines, and the other kind of quote is an ordinary character inside it.
void Lexer::string(Token &t, char quote) {
    const std::size_t start = ++pos_;
    bool doubled = false;
    for (;;) {
        if (pos_ >= src_.size() || src_[pos_] == '\n') throw Error("unterminated string", t.where);
        if (src_[pos_++] == quote) {
            if (pos_ < src_.size() && src_[pos_] == quote) {  // a doubled quote stands for one
                doubled = true;
                ++pos_;
                continue;
            }
            break;
        }
    }
    t.kind = Tok::String;
    // pos_ is one past the closing quote, hence the -1. Doubled quotes are still double in this
    // view.
    t.text = src_.substr(start, pos_ - 1 - start);
    if (doubled) {
        std::string text;
        for (std::size_t i = 0; i < t.text.size(); ++i) {
            text += t.text[i];
            // Quotes inside the text occur only in pairs, so skipping one after each copied quote
            // is enough: it''s becomes it's.
            if (t.text[i] == quote) ++i;
        }
        // The token views the string stored in unquoted_, not the local one, so that element must
        // stay in place while the token is used.
        t.text = unquoted_.emplace_back(std::move(text));
    }
    return;
}

// Yields an ordinary Number token, but with empty text, unlike number(). Names are case-sensitive,
// and the whole name is read first, so %pix is an unknown constant and not %pi followed by x.
void Lexer::constant(Token &t) {
    const std::size_t start = ++pos_;
    while (pos_ < src_.size() && is_name_char(src_[pos_])) ++pos_;
    const std::string_view name = src_.substr(start, pos_ - start);
    t.kind = Tok::Number;
    if (name == "inf")
        t.number = INFINITY;
    else if (name == "nan")
        t.number = NAN;
    else if (name == "pi")
        t.number = std::numbers::pi;
    else if (name.empty())
        throw Error("unexpected character '%'", t.where);
    else
        throw Error("unknown constant %" + std::string(name), t.where);
    return;
}

// Wording for a token in messages. Both spellings of a negation give the same text, so != is shown
// as '~='.
std::string describe(const Token &t) {
    switch (t.kind) {
    case Tok::Number: return "number";
    case Tok::String: return "string";
    case Tok::Name: return "name '" + std::string(t.text) + "'";
    case Tok::Plus: return "'+'";
    case Tok::Minus: return "'-'";
    case Tok::Star: return "'*'";
    case Tok::Slash: return "'/'";
    case Tok::Caret: return "'^'";
    case Tok::Colon: return "':'";
    case Tok::DotStar: return "'.*'";
    case Tok::DotSlash: return "'./'";
    case Tok::DotCaret: return "'.^'";
    case Tok::Eq: return "'=='";
    case Tok::Ne: return "'~='";
    case Tok::Lt: return "'<'";
    case Tok::Le: return "'<='";
    case Tok::Gt: return "'>'";
    case Tok::Ge: return "'>='";
    case Tok::Amp: return "'&'";
    case Tok::Bar: return "'|'";
    case Tok::AmpAmp: return "'&&'";
    case Tok::BarBar: return "'||'";
    case Tok::Not: return "'~'";
    case Tok::Transpose: return "transpose";
    case Tok::Assign: return "'='";
    case Tok::Comma: return "','";
    case Tok::Semicolon: return "';'";
    case Tok::Newline: return "end of line";
    case Tok::LParen: return "'('";
    case Tok::RParen: return "')'";
    case Tok::LBracket: return "'['";
    case Tok::RBracket: return "']'";
    case Tok::End: return "end of input";
    }
    // Reached only if kind holds a value outside the cases above; with no default label, compilers
    // can warn about a kind that was left out.
    return "token";
}

}  // namespace tessel
