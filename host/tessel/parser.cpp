#include "parser.h"

#include <deque>
#include <utility>

#include "lexer.h"

namespace tessel {

class Parser::Impl {
public:
    explicit Impl(std::string_view source) : lexer_(source) {}

    std::optional<Statement> next() {
        for (;;) {
            Tok k = peek().kind;
            if (k == Tok::End) return std::nullopt;
            if (k == Tok::Newline || k == Tok::Semicolon || k == Tok::Comma) {
                advance();
                continue;
            }
            return statement();
        }
    }

private:
    // The innermost open bracket decides how newlines and spaces read: inside '(' a newline
    // is whitespace, inside '[' it ends a row and spaces can separate elements.
    struct Open {
        char bracket;
        Location where;
    };

    class DepthGuard {
    public:
        DepthGuard(Impl& p, Location where) : p_(p) {
            if (++p_.depth_ > kMaxNesting)
                throw Error("expression nested too deeply (more than " + std::to_string(kMaxNesting) + " levels)", where);
        }
        ~DepthGuard() { --p_.depth_; }
        DepthGuard(const DepthGuard&) = delete;
        DepthGuard& operator=(const DepthGuard&) = delete;

    private:
        Impl& p_;
    };

    bool in_parens() const { return !open_.empty() && open_.back().bracket == '('; }
    bool in_brackets() const { return !open_.empty() && open_.back().bracket == '['; }

    // The token k places ahead; tokens are read from the lexer as they are needed, so only the
    // statement being parsed is held in memory.
    const Token& at(std::size_t k) {
        while (buf_.size() <= k) {
            if (!buf_.empty() && buf_.back().kind == Tok::End) return buf_.back();
            buf_.push_back(lexer_.next());
        }
        return buf_[k];
    }
    const Token& peek() {
        if (in_parens())
            while (at(0).kind == Tok::Newline) buf_.pop_front();
        return at(0);
    }
    // The token after peek(), with the same newline rule.
    const Token& peek_second() {
        peek();
        std::size_t k = 1;
        if (in_parens())
            while (at(k).kind == Tok::Newline) ++k;
        return at(k);
    }
    Token advance() {
        Token t = peek();
        if (t.kind != Tok::End) buf_.pop_front();
        return t;
    }

    [[noreturn]] void unexpected(const Token& t) {
        if (t.kind == Tok::End && !open_.empty())
            throw Error(std::string("unterminated '") + open_.back().bracket + "'", open_.back().where);
        throw Error("unexpected " + describe(t), t.where);
    }

    static ExprPtr node(Expr::Kind k, Location where) {
        auto e = std::make_unique<Expr>();
        e->kind = k;
        e->where = where;
        return e;
    }

    Statement statement() {
        Statement s;
        const Token& first = peek();
        if (first.kind == Tok::Name && peek_second().kind == Tok::Assign) {
            s.kind = Statement::Kind::Assign;
            s.targets.push_back(first.text);
            advance();
            advance();
            s.value = expression();
        } else if (first.kind == Tok::LBracket && is_output_list()) {
            s.kind = Statement::Kind::MultiAssign;
            output_list(s);
            s.value = expression();
        } else {
            s.value = expression();
        }
        const Token& end = peek();
        switch (end.kind) {
            case Tok::Semicolon: s.show = false; advance(); break;
            case Tok::Comma:
            case Tok::Newline: advance(); break;
            case Tok::End: break;
            default: unexpected(end);
        }
        return s;
    }

    // Whether the '[' at the current position closes with a ']' that is followed by '='.
    bool is_output_list() {
        int depth = 0;
        for (std::size_t i = 0;; ++i) {
            Tok k = at(i).kind;
            if (k == Tok::LBracket || k == Tok::LParen) ++depth;
            else if (k == Tok::RBracket || k == Tok::RParen) {
                if (--depth == 0) return at(i + 1).kind == Tok::Assign;
            } else if (k == Tok::End) return false;
        }
    }

    void output_list(Statement& s) {
        advance();  // '['
        bool need_name = true;
        for (;;) {
            Token t = advance();
            if (t.kind == Tok::Name && (need_name || t.space_before)) {
                s.targets.push_back(t.text);
                need_name = false;
            } else if (t.kind == Tok::Comma && !need_name) {
                need_name = true;
            } else if (t.kind == Tok::RBracket && !s.targets.empty() && !need_name) {
                break;
            } else {
                throw Error("expected a name in the output list, found " + describe(t), t.where);
            }
        }
        advance();  // '='
    }

    ExprPtr expression() {
        DepthGuard guard(*this, at(0).where);
        return range();
    }

    ExprPtr range() {
        ExprPtr first = additive();
        if (peek().kind != Tok::Colon) return first;
        auto r = node(Expr::Kind::Range, advance().where);
        r->args.push_back(std::move(first));
        r->args.push_back(additive());
        if (peek().kind == Tok::Colon) {
            advance();
            r->args.push_back(additive());
        }
        return r;
    }

    static bool additive_op(char c) { return c == '+' || c == '-'; }

    // Appends `op rhs` to a left-to-right chain, starting a new chain unless `lhs` already is
    // one of the same precedence (a parenthesised `(a-b)-c` joins `a-b-c`, which is the same).
    static void extend(ExprPtr& lhs, const Token& op, ExprPtr rhs, char c) {
        const bool joins = lhs->kind == Expr::Kind::Chain && lhs->ops.front() != '^' &&
                           additive_op(lhs->ops.front()) == additive_op(c);
        if (!joins) {
            auto chain = node(Expr::Kind::Chain, lhs->where);
            chain->args.push_back(std::move(lhs));
            lhs = std::move(chain);
        }
        lhs->ops.push_back(c);
        lhs->op_where.push_back(op.where);
        lhs->args.push_back(std::move(rhs));
    }

    ExprPtr additive() {
        ExprPtr lhs = multiplicative();
        for (;;) {
            const Token& t = peek();
            if (t.kind != Tok::Plus && t.kind != Tok::Minus) return lhs;
            // In a matrix, `[a -b]` is two elements while `[a - b]` and `[a-b]` subtract.
            if (in_brackets() && t.space_before && !t.space_after) return lhs;
            Token op = advance();
            extend(lhs, op, multiplicative(), op.kind == Tok::Plus ? '+' : '-');
        }
    }

    ExprPtr multiplicative() {
        ExprPtr lhs = unary();
        for (;;) {
            const Token& t = peek();
            if (t.kind != Tok::Star && t.kind != Tok::Slash) return lhs;
            Token op = advance();
            extend(lhs, op, unary(), op.kind == Tok::Star ? '*' : '/');
        }
    }

    ExprPtr unary() {
        const Token& t = peek();
        if (t.kind != Tok::Plus && t.kind != Tok::Minus) return power();
        DepthGuard guard(*this, t.where);
        Token op = advance();
        auto u = node(Expr::Kind::Unary, op.where);
        u->op = op.kind == Tok::Plus ? '+' : '-';
        u->args.push_back(unary());
        return u;
    }

    // `^` binds tighter than unary minus (-2^2 is -4) and groups to the right (2^3^2 is 2^9);
    // its exponent may carry a sign (2^-1).
    ExprPtr power() {
        ExprPtr base = postfix();
        if (peek().kind != Tok::Caret) return base;
        auto chain = node(Expr::Kind::Chain, base->where);
        chain->args.push_back(std::move(base));
        while (peek().kind == Tok::Caret) {
            Token op = advance();
            chain->ops.push_back('^');
            chain->op_where.push_back(op.where);
            Tok k = peek().kind;
            chain->args.push_back(k == Tok::Plus || k == Tok::Minus ? unary() : postfix());
        }
        return chain;
    }

    ExprPtr postfix() {
        const Token& t = peek();
        switch (t.kind) {
            case Tok::Number: {
                auto e = node(Expr::Kind::Number, t.where);
                e->number = advance().number;
                return e;
            }
            case Tok::String: {
                auto e = node(Expr::Kind::String, t.where);
                e->text = advance().text;
                return e;
            }
            case Tok::Name: {
                auto e = node(Expr::Kind::Name, t.where);
                e->text = advance().text;
                const Token& p = peek();
                // In a matrix `[f (1)]` is two elements.
                if (p.kind == Tok::LParen && !(in_brackets() && p.space_before)) arguments(*e);
                return e;
            }
            case Tok::LParen: {
                Token open = advance();
                open_.push_back({'(', open.where});
                ExprPtr inner = expression();
                close(Tok::RParen);
                return inner;
            }
            case Tok::LBracket: return matrix();
            default: unexpected(t);
        }
    }

    void close(Tok want) {
        const Token& t = peek();
        if (t.kind != want) {
            if (t.kind == Tok::End) unexpected(t);
            throw Error(std::string("expected '") + (want == Tok::RParen ? ')' : ']') + "' but found " + describe(t),
                        t.where);
        }
        advance();
        open_.pop_back();
    }

    void arguments(Expr& call) {
        Token open = advance();
        open_.push_back({'(', open.where});
        call.has_args = true;
        if (peek().kind == Tok::RParen) {
            advance();
            open_.pop_back();
            return;
        }
        for (;;) {
            const Token& t = peek();
            if (t.kind == Tok::Colon && (peek_second().kind == Tok::Comma || peek_second().kind == Tok::RParen)) {
                call.args.push_back(node(Expr::Kind::ColonAll, advance().where));
            } else {
                call.args.push_back(expression());
            }
            const Token& sep = peek();
            if (sep.kind == Tok::Comma) {
                advance();
                continue;
            }
            if (sep.kind == Tok::RParen) {
                advance();
                open_.pop_back();
                return;
            }
            if (sep.kind == Tok::End) unexpected(sep);
            throw Error("expected ',' or ')' but found " + describe(sep), sep.where);
        }
    }

    ExprPtr matrix() {
        Token open = advance();
        open_.push_back({'[', open.where});
        auto m = node(Expr::Kind::Matrix, open.where);
        std::vector<ExprPtr> row;
        bool after_comma = false;
        auto end_row = [&] {
            if (!row.empty()) m->rows.push_back(std::move(row));
            row.clear();
            after_comma = false;
        };
        for (;;) {
            const Token& t = peek();
            switch (t.kind) {
                case Tok::RBracket:
                    advance();
                    open_.pop_back();
                    end_row();
                    return m;
                case Tok::End: unexpected(t);
                case Tok::Semicolon:
                case Tok::Newline:
                    advance();
                    end_row();
                    break;
                case Tok::Comma:
                    if (row.empty() || after_comma) unexpected(t);
                    advance();
                    after_comma = true;
                    break;
                default:
                    // Elements are separated by ',' or by whitespace.
                    if (!row.empty() && !after_comma && !t.space_before) unexpected(t);
                    row.push_back(expression());
                    after_comma = false;
                    break;
            }
        }
    }

    Lexer lexer_;
    std::deque<Token> buf_;
    std::vector<Open> open_;
    int depth_ = 0;
};

Parser::Parser(std::string_view source) : impl_(std::make_unique<Impl>(source)) {}
Parser::~Parser() = default;
std::optional<Statement> Parser::next() { return impl_->next(); }

}  // namespace tessel
