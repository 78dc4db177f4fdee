/*
 * Turns tessel source into syntax trees, one statement for each call of next(), by recursive
 * descent over the lexer's tokens. Statement-level code looks ahead to tell assignments, command
 * words and plain expressions apart, then hands over to a ladder of expression methods that build
 * Expr nodes, loosest operators first. The stack of open brackets decides whether a newline or a
 * space carries meaning at the current token, and counters for loops, blocks and argument lists
 * decide which words are accepted there. Expr storage comes from a per-thread pool, so the nodes
 * of dropped trees are reused by later ones.
 */
#include "parser.h"

#include <mutex>
#include <new>
#include <vector>
#include <optional>
#include <string_view>
#include <utility>

#include "lexer.h"

namespace tessel {

namespace {

// Freed nodes are kept on a list per thread for the next ones; the blocks stay listed for
// the whole run, so none is lost when a thread ends with nodes on its list.
constexpr std::size_t kNodesPerBlock = 8192;

// Written into the storage of a deleted Expr, so the free list needs no memory of its own.
struct FreeNode {
    FreeNode *next;
};

// Owns the blocks of every thread. Blocks are added and never given back, so a node may end up on
// the list of a thread other than the one that took its block.
struct NodeBlocks {
    std::mutex lock;
    std::vector<std::unique_ptr<unsigned char[]>> blocks;

    unsigned char *take() {
        auto block = std::make_unique<unsigned char[]>(kNodesPerBlock * sizeof(Expr));
        unsigned char *start = block.get();
        // Only the vector is shared, so the block is allocated before the lock is taken and
        // threads wait for each other just for the push.
        std::lock_guard<std::mutex> guard(lock);
        blocks.push_back(std::move(block));
        return start;
    }
};

NodeBlocks &node_blocks() {
    static NodeBlocks *all = new NodeBlocks;  // never destroyed: nodes may outlive static destructors
    return *all;
}

// One thread's supply: `free` heads the nodes given back, and next..end is the part of the current
// block not handed out yet. Both pointers start null, hence equal, which makes the first
// allocation fetch a block.
struct NodeList {
    FreeNode *free = nullptr;
    unsigned char *next = nullptr;
    unsigned char *end = nullptr;
};
thread_local NodeList nodes;

// A dead node must have room for the list link, and nodes laid end to end in a block stay aligned
// only if their size is a multiple of the alignment.
static_assert(sizeof(Expr) >= sizeof(FreeNode) && sizeof(Expr) % alignof(Expr) == 0);

}  // namespace

void *Expr::operator new(std::size_t size) {
    // An object of another size does not fit the fixed slots. operator delete makes the same test,
    // and the two must agree on which storage belongs to the pool.
    if (size != sizeof(Expr)) return ::operator new(size);
    if (FreeNode *n = nodes.free) {
        nodes.free = n->next;
        return n;
    }
    // Reached only when the free list is empty. The 8192nd node of a block brings next up to end,
    // so the request after it takes a new block.
    if (nodes.next == nodes.end) {
        nodes.next = node_blocks().take();
        nodes.end = nodes.next + kNodesPerBlock * sizeof(Expr);
    }
    void *node = nodes.next;
    nodes.next += sizeof(Expr);
    return node;
}

// Runs after the destructor, so the storage can be overwritten with the link. The node joins the
// list of the thread that deletes it, which need not be the one that allocated it; no lock is
// needed because each thread touches only its own list.
void Expr::operator delete(void *node, std::size_t size) noexcept {
    if (!node) return;
    if (size != sizeof(Expr)) {
        ::operator delete(node);
        return;
    }
    nodes.free = new (node) FreeNode{nodes.free};
}

class Parser::Impl {
public:
    Impl(std::string_view source, Parser::Keep keep) : lexer_(source), keep_(keep) {}

    std::size_t nodes_made() const { return nodes_made_; }
    // Affects chains extended from now on; statements already returned keep their operands.
    void keep_functions_only() { keep_ = Parser::Keep::FunctionsOnly; }

    // Separators before a statement are skipped, so blank lines and `;;` yield nothing. The End
    // token is left in place, so once nullopt is returned further calls return it again.
    std::optional<Statement> next() {
        outgrown_.clear();  // no token of an earlier statement is referred to any more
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

    // Counts one level of recursion for as long as it lives. Expressions, unary operators and
    // blocks share the one count, so a mix of them meets the same limit before the call stack
    // grows too far.
    class DepthGuard {
    public:
        DepthGuard(Impl &p, Location where) : p_(p) {
            if (++p_.depth_ > kMaxNesting)
                throw Error("expression nested too deeply (more than " + std::to_string(kMaxNesting) + " levels)",
                            where);
        }
        ~DepthGuard() { --p_.depth_; }
        DepthGuard(const DepthGuard &) = delete;
        DepthGuard &operator=(const DepthGuard &) = delete;

    private:
        Impl &p_;
    };

    // Only the innermost bracket counts: in `[(1 -2) 3]` the minus is read inside '(' and
    // subtracts.
    bool in_parens() const { return !open_.empty() && open_.back().bracket == '('; }
    bool in_brackets() const { return !open_.empty() && open_.back().bracket == '['; }

    // The token k places ahead; tokens are read from the lexer as they are needed, so only the
    // statement being parsed is held in memory. They wait in a ring that grows when a look
    // ahead needs more; the ring it outgrew stays until the next statement, so that a token
    // still referred to is not freed under it.
    const Token &at(std::size_t k) {
        while (waiting_ <= k) {
            // Once End is the last token waiting, any position beyond it answers End too, so the
            // scans that look ahead stop there.
            if (waiting_ > 0 && waiting(waiting_ - 1).kind == Tok::End) return waiting(waiting_ - 1);
            if (waiting_ == ring_.size()) grow_ring();
            // The mask wraps the index, which works only while the ring's size is a power of two:
            // with 16 places, first_ = 14 and waiting_ = 3 give slot 17 & 15 = 1.
            lexer_.next(ring_[(first_ + waiting_) & (ring_.size() - 1)]);
            ++waiting_;
        }
        return waiting(k);
    }
    const Token &waiting(std::size_t k) const { return ring_[(first_ + k) & (ring_.size() - 1)]; }
    // The slot is not cleared: a reference to the popped token still reads it until the lexer
    // writes a later token there.
    void pop_front() {
        first_ = (first_ + 1) & (ring_.size() - 1);
        --waiting_;
    }
    // Unrolls the waiting tokens to the start of a ring twice the size. The copy must come before
    // first_ is reset, since waiting(k) reads through it. Moving the old vector aside keeps its
    // buffer, and with it references such as `first` in statement().
    void grow_ring() {
        std::vector<Token> larger(2 * ring_.size());
        for (std::size_t k = 0; k < waiting_; ++k) larger[k] = waiting(k);
        first_ = 0;
        outgrown_.push_back(std::move(ring_));
        ring_ = std::move(larger);
    }
    // Newlines inside '(' are removed here, not just looked past, so code that opens or closes a
    // bracket must update open_ before the next peek.
    const Token &peek() {
        if (in_parens())
            while (at(0).kind == Tok::Newline) pop_front();
        return at(0);
    }
    // The token after peek(), with the same newline rule.
    const Token &peek_second() {
        // Clears newlines from the front first, so that position 0 is the current token and the
        // search can start at 1.
        peek();
        std::size_t k = 1;
        if (in_parens())
            while (at(k).kind == Tok::Newline) ++k;
        return at(k);
    }
    // Returns a copy, because the slot may be filled again by a later read. End is not removed, so
    // it can be taken repeatedly.
    Token advance() {
        Token t = peek();
        if (t.kind != Tok::End) pop_front();
        return t;
    }

    // When the text ends with a bracket still open, the error points at the innermost open bracket
    // rather than at the end of the text.
    [[noreturn]] void unexpected(const Token &t) {
        if (t.kind == Tok::End && !open_.empty())
            throw Error::unfinished(std::string("unterminated '") + open_.back().bracket + "'", open_.back().where);
        throw Error("unexpected " + describe(t), t.where);
    }

    // The count includes nodes that extend() drops again, so it measures work done, not nodes
    // alive.
    ExprPtr node(Expr::Kind k, Location where) {
        ++nodes_made_;
        auto e = std::make_unique<Expr>();
        e->kind = k;
        e->where = where;
        return e;
    }

    static bool is_keyword(std::string_view w) {
        for (std::string_view k : {"if", "elseif", "else", "end", "endif", "for", "endfor", "while", "endwhile",
                                   "break", "continue", "return", "function", "endfunction"})
            if (w == k) return true;
        return false;
    }
    bool at_word(std::string_view w) {
        const Token &t = peek();
        return t.kind == Tok::Name && t.text == w;
    }
    // Whether the current token closes the block being read.
    bool at_block_end() {
        const Token &t = peek();
        if (t.kind != Tok::Name) return false;
        for (std::string_view k : {"end", "endif", "endfor", "endwhile", "endfunction", "else", "elseif"})
            if (t.text == k) return true;
        return false;
    }

    // Statements up to a closing keyword (left in place).
    Block block(Location opened, std::string_view what) {
        // Any closing word ends the body, whether it fits or not; the caller sees it next, and
        // close_block() rejects, for example, an `endwhile` after an `if`. blocks_ stays raised
        // meanwhile, which is how compound() knows that a `function` is not at the top level.
        DepthGuard guard(*this, opened);
        ++blocks_;
        Block body;
        for (;;) {
            Tok k = peek().kind;
            if (k == Tok::Newline || k == Tok::Semicolon || k == Tok::Comma) {
                advance();
                continue;
            }
            if (k == Tok::End) throw Error::unfinished("'" + std::string(what) + "' without its 'end'", opened);
            if (at_block_end()) {
                --blocks_;
                return body;
            }
            body.push_back(statement());
        }
    }
    // Takes the `end` (or the named form) that closes a block.
    void close_block(std::string_view named, Location opened, std::string_view what) {
        if (at_word("end") || (!named.empty() && at_word(named))) {
            advance();
            // The separator is taken here because statement() returns compound statements without
            // calling end_statement() itself.
            end_statement(nullptr);
            return;
        }
        throw Error("'" + std::string(what) + "' closed by " + describe(peek()) + ", not 'end'", opened);
    }
    // After a condition or a loop head: an optional separator.
    void end_head() {
        Tok k = peek().kind;
        if (k == Tok::Comma || k == Tok::Semicolon || k == Tok::Newline) advance();
    }
    // Takes the separator, if there is one; End and closing words stay for the caller. `s` is null
    // for statements whose `show` flag is left alone.
    void end_statement(Statement *s) {
        const Token &end = peek();
        switch (end.kind) {
        case Tok::Semicolon:
            if (s) s->show = false;
            advance();
            break;
        case Tok::Comma:
        case Tok::Newline: advance(); break;
        case Tok::End: break;
        default:
            // `if x, y = 1, end` and `for ..., end` end a statement at the closing word.
            if (!at_block_end()) unexpected(end);
        }
    }

    // Picks the form by looking ahead without taking tokens, and the order matters: keywords, `x =
    // ...`, `x(...) = ...`, `[a, b] = ...`, command words, and whatever is left is an expression.
    Statement statement() {
        Statement s;
        const Token &first = peek();
        s.where = first.where;
        if (first.kind == Tok::Name && is_keyword(first.text)) return compound(s);
        if (first.kind == Tok::Name && peek_second().kind == Tok::Assign) {
            s.kind = Statement::Kind::Assign;
            s.targets.emplace_back(first.text);
            advance();
            advance();
            s.value = expression();
        } else if (first.kind == Tok::Name && peek_second().kind == Tok::LParen && is_index_assignment()) {
            s.kind = Statement::Kind::IndexAssign;
            s.target = node(Expr::Kind::Name, first.where);
            s.target->text = advance().text;
            // The target is read like a call, so `x(end, :) = 0` gets End and ColonAll nodes among
            // its arguments.
            arguments(*s.target);
            advance();  // '='
            s.value = expression();
        } else if (first.kind == Tok::LBracket && is_output_list()) {
            s.kind = Statement::Kind::MultiAssign;
            output_list(s);
            s.value = expression();
        } else if (first.kind == Tok::Name && is_command()) {
            s.kind = Statement::Kind::Command;
            s.value = node(Expr::Kind::Name, first.where);
            s.value->text = advance().text;
            s.value->has_args = true;
            // Words become String nodes from their source text, so a number such as 1e3 stays as
            // typed. A keyword stops the loop, which leaves the `end` of `if x, cmd on end` for
            // the enclosing block.
            while ((peek().kind == Tok::Name && !is_keyword(peek().text)) || peek().kind == Tok::Number ||
                   peek().kind == Tok::String) {
                Token w = advance();
                auto word = node(Expr::Kind::String, w.where);
                word->text = w.text;
                s.value->args.push_back(std::move(word));
            }
        } else {
            s.value = expression();
        }
        end_statement(&s);
        return s;
    }

    // Reads a statement that starts with a keyword, through its closing word and separator. For an
    // `if`, bodies run parallel to conditions, with one extra body last when there is an else: if,
    // elseif and else give two conditions and three bodies.
    Statement compound(Statement &s) {
        const Token head = advance();
        const std::string_view w = head.text;
        if (w == "if") {
            s.kind = Statement::Kind::If;
            s.conditions.push_back(expression());
            end_head();
            s.bodies.push_back(block(head.where, "if"));
            for (;;) {
                if (at_word("elseif")) {
                    advance();
                    s.conditions.push_back(expression());
                    end_head();
                    s.bodies.push_back(block(head.where, "if"));
                } else if (at_word("else")) {
                    advance();
                    end_head();
                    s.bodies.push_back(block(head.where, "if"));
                    // Nothing but the end may follow an else body. `else if` is another matter:
                    // block() reads that `if` as a nested statement, which needs its own `end`.
                    if (at_word("else") || at_word("elseif")) unexpected(peek());
                } else {
                    break;
                }
            }
            close_block("endif", head.where, "if");
        } else if (w == "for") {
            s.kind = Statement::Kind::For;
            const bool parens = peek().kind == Tok::LParen;
            // Pushed so that newlines within the optional parentheses are skipped; close() pops
            // it.
            if (parens) open_.push_back({'(', advance().where});
            const Token var = advance();
            if (var.kind != Tok::Name || is_keyword(var.text))
                throw Error("expected the loop variable after 'for', found " + describe(var), var.where);
            if (peek().kind != Tok::Assign) throw Error("expected '=' after the loop variable", peek().where);
            advance();
            s.targets.emplace_back(var.text);
            s.value = expression();
            if (parens) close(Tok::RParen);
            end_head();
            ++loops_;
            s.bodies.push_back(block(head.where, "for"));
            --loops_;
            close_block("endfor", head.where, "for");
        } else if (w == "while") {
            s.kind = Statement::Kind::While;
            s.conditions.push_back(expression());
            end_head();
            ++loops_;
            s.bodies.push_back(block(head.where, "while"));
            --loops_;
            close_block("endwhile", head.where, "while");
        } else if (w == "break" || w == "continue" || w == "return") {
            if (w != "return" && loops_ == 0) throw Error("'" + std::string(w) + "' outside a loop", head.where);
            s.kind = w == "break"      ? Statement::Kind::Break
                     : w == "continue" ? Statement::Kind::Continue
                                       : Statement::Kind::Return;
            end_statement(nullptr);
        } else if (w == "function") {
            // Function bodies are read by block() too, so this also refuses a function within a
            // function. No loop is open where blocks_ is 0, so a `break` in the body needs a loop
            // of its own.
            if (blocks_ > 0) throw Error("functions are defined at the top level, not inside a block", head.where);
            s.kind = Statement::Kind::FunctionDef;
            s.function = function_definition(head);
        } else {
            unexpected(head);
        }
        // `s` is a reference, so a plain return would copy the statement instead of moving it.
        return std::move(s);
    }

    std::shared_ptr<Function> function_definition(const Token &head) {
        auto f = std::make_shared<Function>();
        f->where = head.where;
        auto name = [&](std::string_view what) {
            Token t = advance();
            if (t.kind != Tok::Name || is_keyword(t.text))
                throw Error("expected " + std::string(what) + ", found " + describe(t), t.where);
            return std::string(t.text);
        };
        // [a, b] = f(...), a = f(...) or f(...)
        if (peek().kind == Tok::LBracket) {
            advance();
            while (peek().kind != Tok::RBracket) {
                f->outputs.push_back(name("an output name"));
                if (peek().kind == Tok::Comma) advance();
            }
            advance();
            if (peek().kind != Tok::Assign) throw Error("expected '=' after the outputs", peek().where);
            advance();
            f->name = name("the function name");
        } else {
            // The first name is provisional: for `function y = sq(x)`, `y` is stored as the name,
            // and the '=' moves it to outputs before `sq` is read.
            f->name = name("the function name");
            if (peek().kind == Tok::Assign) {
                advance();
                f->outputs.push_back(std::move(f->name));
                f->name = name("the function name");
            }
        }
        if (peek().kind == Tok::LParen) {
            open_.push_back({'(', advance().where});
            while (peek().kind != Tok::RParen) {
                f->params.push_back(name("a parameter name"));
                if (peek().kind == Tok::Comma)
                    advance();
                else if (peek().kind != Tok::RParen)
                    unexpected(peek());
            }
            close(Tok::RParen);
        }
        end_head();
        // While this is raised, extend() keeps whole chains even under Keep::FunctionsOnly.
        ++functions_;
        f->body = block(head.where, "function");
        --functions_;
        close_block("endfunction", head.where, "function");
        return f;
    }

    // Whether `name(...)` at the current position is followed by '='.
    bool is_index_assignment() {
        // Finds the bracket that matches the first '(' and looks one token beyond: in `x(2, y(1))
        // = 5` the depth is back at 0 at the last ')', and '=' follows. Separators at depth 1 or
        // more are passed over.
        int depth = 0;
        for (std::size_t i = 1;; ++i) {
            Tok k = at(i).kind;
            if (k == Tok::LBracket || k == Tok::LParen)
                ++depth;
            else if (k == Tok::RBracket || k == Tok::RParen) {
                if (--depth == 0) return at(i + 1).kind == Tok::Assign;
            } else if (k == Tok::End || (depth == 0 && k != Tok::LParen))
                return false;
        }
    }

    // `word word ...` up to the end of the statement, every word a name, a number or a
    // string set apart by spaces: `help kelvo_cdfnor`, `format long`.
    bool is_command() {
        if (in_parens() || in_brackets()) return false;
        const Token &second = at(1);
        // The space and the kind of the second token set a command apart: `x -1` and `x 3` are not
        // commands, while `cmd on 3` is, since numbers are accepted from the third token on.
        if (!second.space_before || (second.kind != Tok::Name && second.kind != Tok::String)) return false;
        for (std::size_t i = 1;; ++i) {
            const Token &t = at(i);
            if (t.kind == Tok::Newline || t.kind == Tok::Semicolon || t.kind == Tok::Comma || t.kind == Tok::End)
                return true;
            if (t.kind != Tok::Name && t.kind != Tok::Number && t.kind != Tok::String) return false;
            if (t.kind == Tok::Name && is_keyword(t.text)) return true;
            if (!t.space_before) return false;
        }
    }

    // Whether the '[' at the current position closes with a ']' that is followed by '='.
    bool is_output_list() {
        // A matrix used as a statement, such as `[1 2; 3 4]`, is scanned whole and then parsed
        // from its start as an expression. Its tokens all wait meanwhile, so a long one makes the
        // ring grow.
        int depth = 0;
        for (std::size_t i = 0;; ++i) {
            Tok k = at(i).kind;
            if (k == Tok::LBracket || k == Tok::LParen)
                ++depth;
            else if (k == Tok::RBracket || k == Tok::RParen) {
                if (--depth == 0) return at(i + 1).kind == Tok::Assign;
            } else if (k == Tok::End)
                return false;
        }
    }

    void output_list(Statement &s) {
        advance();  // '['
        // True at the start and after a comma, so `[a b]` and `[a, b]` are both read, while `[]`,
        // `[a,]` and `[a,,b]` end in the error.
        bool need_name = true;
        for (;;) {
            Token t = advance();
            if (t.kind == Tok::Name && (need_name || t.space_before)) {
                s.targets.emplace_back(t.text);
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
        // Parentheses, arguments and matrix elements all come back through here, so this guard
        // bounds the recursion from oror() down to postfix().
        DepthGuard guard(*this, at(0).where);
        return oror();
    }

    // Binary levels from the loosest: || && | & comparisons, then ranges, + -, * / .* ./,
    // unary, powers. Each level reads a flat chain, so long sums need no recursion.
    static int level(Op op) {
        // Level 7 keeps a power chain apart from the looser ones in extend(): in `a^b*c` the chain
        // a^b has level 7 and the product level 6, so the product starts a new chain with a^b as
        // its first operand.
        switch (op) {
        case Op::OrOr: return 0;
        case Op::AndAnd: return 1;
        case Op::Or: return 2;
        case Op::And: return 3;
        case Op::Eq:
        case Op::Ne:
        case Op::Lt:
        case Op::Le:
        case Op::Gt:
        case Op::Ge: return 4;
        case Op::Add:
        case Op::Sub: return 5;
        case Op::MatMul:
        case Op::Div:
        case Op::ElMul:
        case Op::ElDiv: return 6;
        case Op::Pow:
        case Op::ElPow: return 7;
        }
        return 7;
    }

    // Powers are absent because power() tests for them itself. No result means that the token ends
    // the chain being read.
    static std::optional<Op> binary_op(Tok k) {
        switch (k) {
        case Tok::BarBar: return Op::OrOr;
        case Tok::AmpAmp: return Op::AndAnd;
        case Tok::Bar: return Op::Or;
        case Tok::Amp: return Op::And;
        case Tok::Eq: return Op::Eq;
        case Tok::Ne: return Op::Ne;
        case Tok::Lt: return Op::Lt;
        case Tok::Le: return Op::Le;
        case Tok::Gt: return Op::Gt;
        case Tok::Ge: return Op::Ge;
        case Tok::Plus: return Op::Add;
        case Tok::Minus: return Op::Sub;
        case Tok::Star: return Op::MatMul;
        case Tok::Slash: return Op::Div;
        case Tok::DotStar: return Op::ElMul;
        case Tok::DotSlash: return Op::ElDiv;
        default: return std::nullopt;
        }
    }

    // Appends `op rhs` to a left-to-right chain, starting a new chain unless `lhs` already is
    // one of the same level (a parenthesised `(a-b)-c` joins `a-b-c`, which is the same).
    void extend(ExprPtr &lhs, const Token &op, ExprPtr rhs, Op o) {
        // `a - b + c` becomes one chain of three operands, as + and - share level 5, and each
        // operand after the first carries the operator before it. Only the left side merges, so `a
        // - (b - c)` keeps its inner chain.
        const bool joins = lhs->kind == Expr::Kind::Chain && level(lhs->op_at(0)) == level(o);
        if (!joins) {
            auto chain = node(Expr::Kind::Chain, lhs->where);
            chain->args.push_back(std::move(lhs));
            lhs = std::move(chain);
        }
        rhs->joined_by = o;
        rhs->joined_at = op.where;
        // In this mode a chain extended outside a function stops at two operands: for a+b+c, c
        // takes the place of b, which is freed, so a long sum does not build up memory. The tree
        // left over no longer stands for the whole expression and must not be evaluated.
        if (keep_ == Parser::Keep::FunctionsOnly && functions_ == 0 && lhs->args.size() == 2)
            lhs->args.back() = std::move(rhs);
        else
            lhs->args.push_back(std::move(rhs));
    }

    // One chain of the binary level `lv` (0..4 here; 5 and 6 below the ranges).
    ExprPtr chain_level(int lv) {
        // Level 4 goes to range() rather than to level 5, so ranges bind tighter than comparisons
        // and looser than +: `1:n+1 == x` compares 1:(n+1) with x.
        ExprPtr lhs = lv == 4 ? range() : chain_level(lv + 1);
        for (;;) {
            const Token &t = peek();
            std::optional<Op> o = binary_op(t.kind);
            if (!o || level(*o) != lv) return lhs;
            Token op = advance();
            extend(lhs, op, lv == 4 ? range() : chain_level(lv + 1), *o);
        }
    }
    ExprPtr oror() { return chain_level(0); }

    ExprPtr range() {
        ExprPtr first = additive();
        if (peek().kind != Tok::Colon) return first;
        // Holds its parts in source order, two for `a:b` and three for `a:b:c`. A further colon is
        // left unread for the caller.
        auto r = node(Expr::Kind::Range, advance().where);
        r->args.push_back(std::move(first));
        r->args.push_back(additive());
        if (peek().kind == Tok::Colon) {
            advance();
            r->args.push_back(additive());
        }
        return r;
    }

    ExprPtr additive() {
        ExprPtr lhs = multiplicative();
        for (;;) {
            const Token &t = peek();
            // Returning at the minus of `[1 -2]` leaves it for matrix(), which sees the space
            // before it and starts a new element that unary() reads as -2.
            if (t.kind != Tok::Plus && t.kind != Tok::Minus) return lhs;
            // In a matrix, `[a -b]` is two elements while `[a - b]` and `[a-b]` subtract.
            if (in_brackets() && t.space_before && !t.space_after) return lhs;
            Token op = advance();
            extend(lhs, op, multiplicative(), op.kind == Tok::Plus ? Op::Add : Op::Sub);
        }
    }

    ExprPtr multiplicative() {
        ExprPtr lhs = unary();
        for (;;) {
            std::optional<Op> o = binary_op(peek().kind);
            if (!o || level(*o) != 6) return lhs;
            Token op = advance();
            extend(lhs, op, unary(), *o);
        }
    }

    // Calls itself for the operand, so `- - x` nests and needs the depth guard. multiplicative()
    // takes its operands from here, which makes `-a * b` mean (-a) * b.
    ExprPtr unary() {
        const Token &t = peek();
        if (t.kind != Tok::Plus && t.kind != Tok::Minus && t.kind != Tok::Not) return power();
        DepthGuard guard(*this, t.where);
        Token op = advance();
        auto u = node(Expr::Kind::Unary, op.where);
        u->op = op.kind == Tok::Plus ? '+' : op.kind == Tok::Minus ? '-' : '~';
        u->args.push_back(unary());
        return u;
    }

    // `^` binds tighter than unary minus (-2^2 is -4) and groups to the right (2^3^2 is 2^9);
    // its exponent may carry a sign (2^-1).
    ExprPtr power() {
        ExprPtr base = transposed();
        if (peek().kind != Tok::Caret && peek().kind != Tok::DotCaret) return base;
        auto chain = node(Expr::Kind::Chain, base->where);
        chain->args.push_back(std::move(base));
        // Operands stay flat in source order, so grouping to the right is up to the code that
        // walks the chain. A signed exponent takes the powers after it as well: in 2^-3^2, unary()
        // reads -(3^2) whole and the chain has two operands.
        while (peek().kind == Tok::Caret || peek().kind == Tok::DotCaret) {
            Token op = advance();
            Tok k = peek().kind;
            ExprPtr exponent = k == Tok::Plus || k == Tok::Minus || k == Tok::Not ? unary() : transposed();
            exponent->joined_by = op.kind == Tok::Caret ? Op::Pow : Op::ElPow;
            exponent->joined_at = op.where;
            chain->args.push_back(std::move(exponent));
        }
        return chain;
    }

    // Wraps from the inside out, so `a''` is a Transpose of a Transpose. power() reads unsigned
    // exponents through here, so a^b' is a^(b').
    ExprPtr transposed() {
        ExprPtr e = postfix();
        while (peek().kind == Tok::Transpose) {
            auto t = node(Expr::Kind::Transpose, advance().where);
            t->args.push_back(std::move(e));
            e = std::move(t);
        }
        return e;
    }

    ExprPtr postfix() {
        const Token &t = peek();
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
            // Must come before the keyword test: within arguments `end` is a value. indexing_
            // stays raised in nested parentheses and matrices, so `x([1 end])` reads it the same
            // way.
            if (t.text == "end" && indexing_ > 0) return node(Expr::Kind::End, advance().where);
            if (is_keyword(t.text)) unexpected(t);
            auto e = node(Expr::Kind::Name, t.where);
            e->text = advance().text;
            const Token &p = peek();
            // In a matrix `[f (1)]` is two elements.
            if (p.kind == Tok::LParen && !(in_brackets() && p.space_before)) arguments(*e);
            return e;
        }
        case Tok::LParen: {
            Token open = advance();
            open_.push_back({'(', open.where});
            ExprPtr inner = expression();
            close(Tok::RParen);
            // No node marks the parentheses, which is why extend() can merge `(a-b)-c` into one
            // chain.
            return inner;
        }
        case Tok::LBracket: return matrix();
        default: unexpected(t);
        }
    }

    void close(Tok want) {
        const Token &t = peek();
        if (t.kind != want) {
            if (t.kind == Tok::End) unexpected(t);
            throw Error(std::string("expected '") + (want == Tok::RParen ? ')' : ']') + "' but found " + describe(t),
                        t.where);
        }
        // The pop must come before anything peeks past the bracket; otherwise a newline after ')'
        // would be dropped as whitespace and the next line would run on into this statement.
        advance();
        open_.pop_back();
    }

    // `end` inside the arguments stands for a size, in case the name is a variable.
    void arguments(Expr &call) {
        // A count rather than a flag: in `x(y(1) + end)` the inner list brings it back to 1, and
        // the `end` is still an index.
        ++indexing_;
        arguments_in(call);
        --indexing_;
    }
    void arguments_in(Expr &call) {
        Token open = advance();
        open_.push_back({'(', open.where});
        // Set before any argument is read, so `f()` differs from a bare `f` although both have no
        // arguments.
        call.has_args = true;
        if (peek().kind == Tok::RParen) {
            advance();
            open_.pop_back();
            return;
        }
        for (;;) {
            const Token &t = peek();
            // Only a colon that fills the whole argument becomes ColonAll. Any other leading colon
            // goes to expression(), which refuses it.
            if (t.kind == Tok::Colon && (peek_second().kind == Tok::Comma || peek_second().kind == Tok::RParen)) {
                call.args.push_back(node(Expr::Kind::ColonAll, advance().where));
            } else {
                call.args.push_back(expression());
            }
            const Token &sep = peek();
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
        // Empty rows leave no trace, so blank lines, `;;` and a trailing ';' add nothing, and `[]`
        // has no rows. The row's location is read from its first element before the elements are
        // moved out.
        auto end_row = [&] {
            if (!row.empty()) {
                auto r = node(Expr::Kind::MatrixRow, row.front()->where);
                r->args = std::move(row);
                m->args.push_back(std::move(r));
            }
            row.clear();
            after_comma = false;
        };
        for (;;) {
            const Token &t = peek();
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
                // A comma needs an element before it, so `[,1]` and `[1,,2]` are refused; `[1,]`
                // passes, as the closing bracket does not look at after_comma.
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
    Parser::Keep keep_;
    int functions_ = 0;  // definitions being read
    std::size_t nodes_made_ = 0;
    std::vector<Token> ring_ = std::vector<Token>(16);  // a power of two
    std::vector<std::vector<Token>> outgrown_;
    std::size_t first_ = 0;    // where the next token waits in the ring
    std::size_t waiting_ = 0;  // tokens read but not taken
    // Brackets around the current token, innermost last.
    std::vector<Open> open_;
    int depth_ = 0;
    // Argument lists around the current token; above 0, `end` is an index.
    int indexing_ = 0;
    int loops_ = 0;
    // Bodies being read; `function` is accepted only at 0.
    int blocks_ = 0;
};

Parser::Parser(std::string_view source, Keep keep) : impl_(std::make_unique<Impl>(source, keep)) {}
Parser::~Parser() = default;
std::optional<Statement> Parser::next() { return impl_->next(); }
std::size_t Parser::nodes_made() const { return impl_->nodes_made(); }
void Parser::keep_functions_only() { impl_->keep_functions_only(); }

}  // namespace tessel
