// The interpreter core run in-process: results are captured from its output streams, and
// toolbox calls go to a scripted stand-in so that their rules can be checked without plug-ins.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "interpreter.h"
#include "interrupt.h"

namespace {

using tessel::Interpreter;
using tessel::Value;

// Toolbox functions with fixed behaviours, recording how they were called.
class FakeToolboxes : public tessel::ToolboxAccess {
public:
    // One record per call, holding copies of the name and arguments, so tests can inspect them
    // after the run has ended.
    struct Call {
        std::string name;
        std::vector<Value> args;
        int nout;
    };
    // Grows over all runs of a test, because neither ok() nor fails() empties it. A test that
    // counts calls must allow for earlier ones or clear the list first.
    std::vector<Call> calls;

    // The returned pointer refers into functions_, which is not changed after construction, so it
    // stays valid as long as this object lives. An unknown name gives null.
    const tessel::ToolboxFunction *find(std::string_view name) override {
        for (const auto &f : functions_)
            if (f.name == name) return &f;
        return nullptr;
    }
    // Lists just two of the names that find() accepts. The help test expects exactly these two in
    // its output, so adding one here changes that text.
    std::vector<std::string> names() override { return {"tb_count", "tb_echo"}; }
    tessel::CallResult call(const tessel::ToolboxFunction &f, const std::vector<Value> &args, int nout) override {
        // Recorded before any behaviour is chosen, so calls that fail or set the interrupt flag
        // are counted too.
        calls.push_back({f.name, args, nout});
        tessel::CallResult r;
        r.ok = true;
        // Starts with nout default Values. Those that the branches below leave untouched are the
        // ones the interpreter reports as "was not set"; tb_none has no branch at all, so its
        // outputs all stay that way.
        r.outputs.resize(static_cast<std::size_t>(nout));
        if (f.name == "tb_count") {  // output k is the number k
            for (int k = 0; k < nout; ++k) r.outputs[k] = Value::scalar(k + 1);
        } else if (f.name == "tb_echo") {
            // Without arguments the output stays unset. With arguments, outputs[0] exists only if
            // nout is at least 1.
            if (!args.empty()) r.outputs[0] = args[0];
        } else if (f.name == "tb_first") {  // binds only its first output
            r.outputs[0] = Value::scalar(42);
        } else if (f.name == "tb_fail") {
            r.ok = false;
            r.error = "tb_fail: went wrong";
        } else if (f.name == "tb_fail_nl") {
            r.ok = false;
            r.error = "line one\nline two\n";
        } else if (f.name == "tb_interrupt") {  // as Ctrl-C would, while a call runs
            // Only raises the flag: the call itself still succeeds with its outputs unset, and
            // stopping is left to the interpreter.
            tessel::interrupt_requested = true;
        } else if (f.name == "sum") {
            // A sum the builtin cannot give for the test's [1 2], so a call that reached this
            // function by mistake would show.
            r.outputs[0] = Value::scalar(-1);
        }
        return r;
    }

private:
    // A name here makes the function findable; what it does is decided by the matching branch in
    // call(). Both have to agree on the spelling.
    std::vector<tessel::ToolboxFunction> functions_ = {{"tb_count", 0, 1}, {"tb_echo", 0, 2},     {"tb_first", 0, 3},
                                                       {"tb_none", 0, 4},  {"tb_fail", 0, 5},     {"tb_fail_nl", 0, 6},
                                                       {"sum", 0, 7},      {"tb_interrupt", 0, 8}};
};

// GoogleTest builds a new fixture for each test, so variables, display digits and recorded calls
// do not pass from one test to another. Within a test they persist over all runs, and several
// tests rely on that.
class InterpreterTest : public ::testing::Test {
protected:
    // The interpreter is constructed from the two streams and the toolboxes, so these must be
    // declared before it; members are built in this order and destroyed in reverse.
    std::ostringstream out, err;
    FakeToolboxes toolboxes;
    Interpreter in{out, err, toolboxes};

    // Runs text that must succeed; gives what it displayed.
    std::string ok(std::string_view src) {
        // Emptying both streams first means out and err hold only the latest run when a test looks
        // at them afterwards.
        out.str("");
        err.str("");
        Interpreter::Status s = in.run(src, "t");
        EXPECT_EQ(s, Interpreter::Status::Ok) << src << "\n" << err.str();
        EXPECT_EQ(err.str(), "") << src;
        return out.str();
    }
    // Runs text that must fail; gives the error message.
    std::string fails(std::string_view src, std::string_view origin = "t") {
        // The display stream is cleared as well, so after a failure a test can check what was
        // shown before the error. The origin becomes the prefix of the message: "t" gives "t:1:9:
        // ...", an empty one gives "column 5: ...".
        out.str("");
        err.str("");
        EXPECT_EQ(in.run(src, origin), Interpreter::Status::Error) << src;
        return err.str();
    }
};

struct Case {
    const char *src;
    const char *shown;
};

TEST_F(InterpreterTest, EvaluatesExpressions) {
    // Expected text follows the display layout: each column is three spaces plus the width of the
    // widest entry. In [1 4; 9 16] that is 3 + 2 = 5 characters, hence four spaces before the 1.
    // The range 0:0.1:0.3 must keep its last element although 0.3/0.1 comes out just below 3 in
    // doubles, so plain truncation would give three elements instead of four.
    const Case cases[] = {
        // ^ binds tighter than unary minus and groups to the right; its exponent may be signed.
        {"-2^2", "ans  =\n   -4\n"},
        {"2^3^2", "ans  =\n   512\n"},
        {"2^-1", "ans  =\n   0.5\n"},
        {"1+2*3-4/2", "ans  =\n   5\n"},
        {"2*3^2, 2^3*2, 8/2/2", "ans  =\n   18\nans  =\n   16\nans  =\n   2\n"},
        {"(1+2)*3", "ans  =\n   9\n"},
        {"--3", "ans  =\n   3\n"},
        {"1 - -1", "ans  =\n   2\n"},
        // Ranges bind looser than + and -.
        {"1:2+1", "ans  =\n   1   2   3\n"},
        {"3:-1:1", "ans  =\n   3   2   1\n"},
        {"0:0.1:0.3", "ans  =\n     0   0.1   0.2   0.3\n"},
        {"5:1", "ans  =\n   []\n"},
        {"x = size(5:1)", "x  =\n   1   0\n"},
        // Elementwise arithmetic with a 1-by-1 operand broadcast.
        {"[1 2] * 2", "ans  =\n   2   4\n"},
        {"[1 2; 3 4] ^ 2", "ans  =\n    1    4\n    9   16\n"},
        {"[1 2] + [10 20]", "ans  =\n   11   22\n"},
        {"[] + 1", "ans  =\n   []\n"},
        {"1/0, -1/0, 0/0", "ans  =\n   inf\nans  =\n   -inf\nans  =\n   nan\n"},
        // Number forms; a number too large for a double reads as inf.
        {".5 + 1.5e-3", "ans  =\n   0.5015\n"},
        {"1e999", "ans  =\n   inf\n"},
        {"%pi", "ans  =\n   3.141592654\n"},
        {"-%inf", "ans  =\n   -inf\n"},
    };
    // The cases share one interpreter and run in order, so a variable set by one is visible to the
    // next. EXPECT lets the remaining cases run after a mismatch, and the source text identifies
    // the one that failed.
    for (const Case &c : cases) EXPECT_EQ(ok(c.src), c.shown) << c.src;
}

TEST_F(InterpreterTest, BuildsMatrices) {
    // The space also matters before a parenthesis: with a = [5 6], [a (1)] is a followed by a new
    // element 1, giving 5 6 1, while [a(1)] indexes and gives 5. Empty matrices drop out of a
    // concatenation whatever their place, so [[], 1, []; []] is just 1.
    const Case cases[] = {
        // Inside brackets `+` or `-` after a space and before a non-space starts an element.
        {"[1 -2]", "ans  =\n    1   -2\n"},
        {"[1 - 2]", "ans  =\n   -1\n"},
        {"[1 -  2]", "ans  =\n   -1\n"},
        {"[1-2]", "ans  =\n   -1\n"},
        {"[1 +2]", "ans  =\n   1   2\n"},
        {"[(1 -2)]", "ans  =\n   -1\n"},
        {"a = 3; [a -a]", "ans  =\n    3   -3\n"},
        {"a = [5 6]; [a (1)]", "ans  =\n   5   6   1\n"},
        {"a = [5 6]; [a(1)]", "ans  =\n   5\n"},
        {"[1, 2; 3, 4]", "ans  =\n   1   2\n   3   4\n"},
        {"[1 2\n3 4]", "ans  =\n   1   2\n   3   4\n"},
        {"[\n1 2\n\n]", "ans  =\n   1   2\n"},
        {"[1, 2,]", "ans  =\n   1   2\n"},
        {"[[1;2] [3;4]]", "ans  =\n   1   3\n   2   4\n"},
        {"[[1 2]; [3 4]; 5 6]", "ans  =\n   1   2\n   3   4\n   5   6\n"},
        {"[[], 1, []; []]", "ans  =\n   1\n"},
        {"[]", "ans  =\n   []\n"},
        {"[1:3]", "ans  =\n   1   2   3\n"},
        {"['ab' \"cd\"]", "ans  =\n   abcd\n"},
    };
    for (const Case &c : cases) EXPECT_EQ(ok(c.src), c.shown) << c.src;
}

TEST_F(InterpreterTest, StatementsDisplayAndStore) {
    // A semicolon suppresses the display of the statement before it, whereas a comma or the end of
    // the line does not; x is therefore stored silently while y and z are shown.
    EXPECT_EQ(ok("x = 1; y = 2, z = 3 // note\n"), "y  =\n   2\nz  =\n   3\n");
    EXPECT_EQ(ok("x + y"), "ans  =\n   3\n");
    // Nothing is displayed, but ans is still updated: 3 * 2 = 6, which the next checks read from
    // the interpreter directly.
    EXPECT_EQ(ok("ans * 2;"), "");
    // Fatal on failure because the next line dereferences the pointer.
    ASSERT_NE(in.variable("ans"), nullptr);
    EXPECT_EQ(in.variable("ans")->real, std::vector<double>{6});
    // Inside either kind of quotes, the quote character written twice stands for one.
    EXPECT_EQ(ok("s = 'it''s'; t = \"say \"\"hi\"\"\", s"), "t  =\n   say \"hi\"\ns  =\n   it's\n");
    // Newlines inside parentheses are whitespace.
    EXPECT_EQ(ok("w = (1 +\n 2)"), "w  =\n   3\n");
    // Empty statements are accepted and show nothing.
    EXPECT_EQ(ok("\n;;,\n"), "");
    // Variables stay from one run to the next; a bare variable shows under its own name and
    // leaves ans alone.
    EXPECT_EQ(ok("z"), "z  =\n   3\n");
    // Still 6 from above; it would be 3 if showing z had stored its value in ans.
    EXPECT_EQ(in.variable("ans")->real, std::vector<double>{6});
}

TEST_F(InterpreterTest, IndexesMatrices) {
    // In column order a holds 1 4 2 5 3 6. That explains a(2) = 4 below, and a([1 2; 3 4]), which
    // picks positions 1 2 in its first row and 3 4 in its second, giving 1 4 and 2 5.
    ok("a = [1 2 3; 4 5 6]; r = 10:10:50; c = [7; 8; 9];");
    const Case cases[] = {
        {"a(2)", "ans  =\n   4\n"},  // column-major
        {"a(2, 3)", "ans  =\n   6\n"},
        {"a(2, :)", "ans  =\n   4   5   6\n"},
        {"a(:, [3 1])", "ans  =\n   3   1\n   6   4\n"},
        {"a(:)", "ans  =\n   1\n   4\n   2\n   5\n   3\n   6\n"},
        {"a([1 2; 3 4])", "ans  =\n   1   4\n   2   5\n"},  // the index's shape
        {"r([2; 4])", "ans  =\n   20   40\n"},              // a row stays a row
        {"c([1 3])", "ans  =\n   7\n   9\n"},               // a column stays a column
        {"r(5:1)", "ans  =\n   []\n"},
        {"a()", "ans  =\n   1   2   3\n   4   5   6\n"},
    };
    for (const Case &c : cases) EXPECT_EQ(ok(c.src), c.shown) << c.src;
}

TEST_F(InterpreterTest, Builtins) {
    // A string counts as a single element, so size('text') is 1 1. Empty input differs by
    // function: sum gives 0, mean gives nan, and min and max give an empty matrix.
    const Case cases[] = {
        {"size([1 2 3; 4 5 6])", "ans  =\n   2   3\n"},
        {"size('text')", "ans  =\n   1   1\n"},
        {"size(ones(2, 3), 2)", "ans  =\n   3\n"},
        {"[r, c] = size(zeros(4, 0))", "r  =\n   4\nc  =\n   0\n"},
        {"[r c] = size(1)", "r  =\n   1\nc  =\n   1\n"},
        {"zeros(2)", "ans  =\n   0   0\n   0   0\n"},
        {"ones(1, 2)", "ans  =\n   1   1\n"},
        {"eye(2, 3)", "ans  =\n   1   0   0\n   0   1   0\n"},
        {"eye(3, 2)", "ans  =\n   1   0\n   0   1\n   0   0\n"},
        {"zeros(0, 3)", "ans  =\n   []\n"},
        {"sum([1 2; 3 4])", "ans  =\n   4   6\n"},
        {"sum([1; 2; 3])", "ans  =\n   6\n"},
        {"mean([1 2 3 6])", "ans  =\n   3\n"},
        {"min([4 1; 2 8])", "ans  =\n   2   1\n"},
        {"max([3 %nan 1])", "ans  =\n   3\n"},  // nan is skipped
        {"max([%nan %nan])", "ans  =\n   nan\n"},
        {"sum([]), mean([]), min([]), max(zeros(0, 3))",
         "ans  =\n   0\nans  =\n   nan\nans  =\n   []\nans  =\n   []\n"},
        {"abs([-1 2]), sqrt(4), exp(0), log(1)", "ans  =\n   1   2\nans  =\n   2\nans  =\n   1\nans  =\n   0\n"},
        {"sqrt(-1), log(0)", "ans  =\n   nan\nans  =\n   -inf\n"},
        {"disp([1 2]); disp('hi')", "   1   2\n   hi\n"},
        {"format", "ans  =\n   10\n"},
        {"format(4); x = %pi, format(10);", "x  =\n   3.142\n"},
    };
    for (const Case &c : cases) EXPECT_EQ(ok(c.src), c.shown) << c.src;
    // The last case switches to 4 digits and back to 10; this checks that the second call took
    // effect although its display was suppressed.
    EXPECT_EQ(in.digits(), 10);
}

TEST_F(InterpreterTest, HelpListsBuiltinsAndToolboxes) {
    std::string text = ok("help");
    EXPECT_NE(text.find("  Display and text:\n     disp format printf sprintf num2str\n"), std::string::npos) << text;
    // The newline right after tb_echo makes the match cover the whole list, so it fails if a name
    // is added to or lost from names().
    EXPECT_NE(text.find("Toolbox functions:\n  Other:\n     tb_count tb_echo\n"), std::string::npos) << text;
}

TEST_F(InterpreterTest, ExitStopsTheProgram) {
    // Cleared by hand, since ok() and fails() each insist on a status other than Exit.
    out.str("");
    // The 1 must be shown and the 2 must not: exit takes effect at once, even in the middle of a
    // line.
    EXPECT_EQ(in.run("disp(1); exit(7); disp(2)", "t"), Interpreter::Status::Exit);
    EXPECT_EQ(in.exit_code(), 7);
    EXPECT_EQ(out.str(), "   1\n");
    EXPECT_EQ(in.run("exit", "t"), Interpreter::Status::Exit);
    // A bare exit gives 0 and does not keep the 7 of the earlier run.
    EXPECT_EQ(in.exit_code(), 0);
}

struct ErrorCase {
    const char *src;
    const char *message;  // the whole message written to the error stream
};

TEST_F(InterpreterTest, ReportsErrorsWithPositions) {
    // Positions are line and column, both counted from 1, and point at what is to blame. An
    // operator error is placed at the operator, as in x = [1 2] + [1 2 3], where the plus is
    // column 11. An unterminated bracket or string is placed where it opened, the innermost one if
    // several are open. A bad index is placed at the index, not at the variable. In zeros(100000,
    // 100000) each argument is within its own limit, but the product of 10^10 elements is not.
    const ErrorCase cases[] = {
        {"x = 1 + y", "t:1:9: Undefined variable or function: y\n"},
        {"x = 1\ny = 2\n  z = q(1)", "t:3:7: Undefined variable or function: q\n"},
        {"s = 'abc", "t:1:5: unterminated string\n"},
        {"s = \"ab\ncd\"", "t:1:5: unterminated string\n"},
        {"x = (1 + 2", "t:1:5: unterminated '('\n"},
        {"x = [1 2", "t:1:5: unterminated '['\n"},
        {"x = [1 (2", "t:1:8: unterminated '('\n"},
        {"sum(1, 2", "t:1:4: unterminated '('\n"},
        {"x = 1 # 2", "t:1:7: unexpected character '#'\n"},
        {"x = 1 2", "t:1:7: unexpected number\n"},
        {"x = (1 2)", "t:1:8: expected ')' but found number\n"},
        {"x = 1 +", "t:1:8: unexpected end of input\n"},
        {"x = )", "t:1:5: unexpected ')'\n"},
        {"x = [1, , 2]", "t:1:9: unexpected ','\n"},
        {"x = %foo", "t:1:5: unknown constant %foo\n"},
        {"x = 2e", "t:1:5: malformed number: missing exponent digits\n"},
        {"x = 3x", "t:1:5: malformed number: unexpected 'x' after digits\n"},
        {"[a, 1] = size(1)", "t:1:5: expected a name in the output list, found number\n"},
        {"x = 'a' + 1", "t:1:9: '+' needs a number or matrix, not a string\n"},
        {"x = -'a'", "t:1:5: unary '-' needs a number or matrix, not a string\n"},
        {"x = [1 2] + [1 2 3]", "t:1:11: size mismatch for '+': 1x2 and 1x3\n"},
        {"x = [1 2; 3]", "t:1:5: vertical concatenation: 1x2 and 1x1 have different numbers of columns\n"},
        {"x = [[1; 2] 3]", "t:1:13: horizontal concatenation: 2x1 and 1x1 have different numbers of rows\n"},
        {"x = [1 'a']", "t:1:8: cannot put strings and numbers in one matrix\n"},
        {"x = 1:0:3", "t:1:6: range step is zero\n"},
        {"x = 1:1e12", "t:1:6: range 1:1e+12 has too many elements (at most 268435456)\n"},
        {"x = 1:%inf", "t:1:6: range 1:inf has too many elements (at most 268435456)\n"},
        {"x = 1:%nan", "t:1:7: range bound or step is nan\n"},
        {"x = [1 2]:3", "t:1:5: range bounds and step must be numbers (1x1), got 1x2\n"},
        {"a = [1 2]; a(3)", "t:1:14: index 3 is out of bounds (1 to 2)\n"},
        {"a = [1 2]; a(0)", "t:1:14: index 0 is not a positive integer\n"},
        {"a = [1 2]; a(1.5)", "t:1:14: index 1.5 is not a positive integer\n"},
        {"a = [1 2]; a(%nan)", "t:1:14: index nan is not a positive integer\n"},
        {"a = [1 2]; a(2, 1)", "t:1:14: row index 2 is out of bounds (1 to 1)\n"},
        {"a = [1 2]; a(1, 1, 1)", "t:1:12: too many indexes for 'a': at most 2\n"},
        {"a = [1 2]; a('x')", "t:1:14: an index needs a number or matrix, not a string\n"},
        {"s = 'ab'; s(1)", "t:1:11: cannot index the string 's'\n"},
        {"x = sum(:)", "t:1:9: ':' alone is only allowed as an index\n"},
        {"x = disp(1)", "t:1:5: disp gives no value\n"},
        {"a = 1; [p, q] = a", "t:1:17: too many outputs: 'a' is a variable\n"},
        {"[p, q] = 1 + 2", "t:1:10: too many outputs: the expression gives one value\n"},
        {"[p, q, r] = size(1)", "t:1:13: size: too many outputs (3)\n"},
        {"[p, q] = size(1, 1)", "t:1:10: size: too many outputs with a dimension argument\n"},
        {"size(1, 3)", "t:1:9: size: argument 2 must be an integer from 1 to 2\n"},
        {"zeros(-1)", "t:1:7: zeros: argument 1 must be an integer from 0 to 268435456\n"},
        {"ones(2, 0.5)", "t:1:9: ones: argument 2 must be an integer from 0 to 268435456\n"},
        {"zeros(100000, 100000)", "t:1:1: matrix of 100000x100000 is too large (at most 268435456 elements)\n"},
        {"format(0)", "t:1:8: format: argument 1 must be an integer from 1 to 17\n"},
        {"format(18)", "t:1:8: format: argument 1 must be an integer from 1 to 17\n"},
        {"exit(256)", "t:1:6: exit: argument 1 must be an integer from 0 to 255\n"},
        {"exit(-1)", "t:1:6: exit: argument 1 must be an integer from 0 to 255\n"},
        {"sum('a')", "t:1:1: sum needs a number or matrix, not a string\n"},
        {"sqrt('a')", "t:1:1: sqrt needs a number or matrix, not a string\n"},
    };
    for (const ErrorCase &c : cases) EXPECT_EQ(fails(c.src), c.message) << c.src;
}

TEST_F(InterpreterTest, EveryBuiltinChecksItsArity) {
    // Here the message field holds only the tail; the loop below adds the position and the
    // function name in front.
    const ErrorCase cases[] = {
        {"size()", "expected 1 to 2 arguments, got 0"},
        {"size(1, 2, 3)", "expected 1 to 2 arguments, got 3"},
        {"zeros", "expected 1 to 2 arguments, got 0"},
        {"ones(1, 2, 3)", "expected 1 to 2 arguments, got 3"},
        {"eye()", "expected 1 to 2 arguments, got 0"},
        {"sum(1, 2)", "expected 1 argument, got 2"},
        {"mean()", "expected 1 argument, got 0"},
        {"min(1, 2, 3)", "expected 1 to 2 arguments, got 3"},
        {"max()", "expected 1 to 2 arguments, got 0"},
        {"abs(1, 2)", "expected 1 argument, got 2"},
        {"sqrt()", "expected 1 argument, got 0"},
        {"exp(1, 2)", "expected 1 argument, got 2"},
        {"log()", "expected 1 argument, got 0"},
        {"disp()", "expected 1 argument, got 0"},
        {"format(1, 2)", "expected 0 to 1 arguments, got 2"},
        {"help(1, 2)", "expected 0 to 1 arguments, got 2"},
        {"exit(1, 2)", "expected 0 to 1 arguments, got 2"},
    };
    for (const ErrorCase &c : cases) {
        std::string_view src(c.src);
        // The name is the text before the parenthesis. For the bare word zeros, find gives npos
        // and substr takes the whole string, which fits: a bare name is a call with no arguments.
        std::string name(src.substr(0, src.find('(')));
        EXPECT_EQ(fails(c.src), "t:1:1: " + name + ": " + c.message + "\n") << c.src;
    }
}

TEST_F(InterpreterTest, ErrorStopsTheRestButKeepsWhatRan) {
    EXPECT_EQ(fails("x = 1\ndisp(x)\ny\nx = 2"), "t:3:1: Undefined variable or function: y\n");
    EXPECT_EQ(out.str(), "x  =\n   1\n   1\n");
    EXPECT_EQ(in.variable("x")->real, std::vector<double>{1});
    // A syntax error anywhere stops the text before anything of it runs.
    EXPECT_EQ(fails("x = 5\nx = (\n"), "t:2:5: unterminated '('\n");
    // Still 1: the valid first line x = 5 was not carried out either, which shows that the whole
    // text is parsed before execution starts.
    EXPECT_EQ(in.variable("x")->real, std::vector<double>{1});
}

TEST_F(InterpreterTest, InteractiveErrorsGiveTheColumn) {
    // With an empty origin the message has neither a file name nor a line, just the column.
    EXPECT_EQ(fails("1 + nope", ""), "column 5: Undefined variable or function: nope\n");
}

TEST_F(InterpreterTest, DeepAndLargeInputsAreRefusedOrRunNotCrashed) {
    const std::string limit = "expression nested too deeply (more than 256 levels)\n";
    // None of these inputs is ever closed, yet the depth message is expected, not one about an
    // unterminated bracket. The parser must therefore give up at the limit and not recurse through
    // all 100000 levels, which could exhaust the stack.
    for (const char *open : {"(", "[", "-", "sum(", "+"}) {
        std::string src;
        for (int i = 0; i < 100000; ++i) src += open;
        src += "1";
        std::string message = fails(src);
        // Searched for and not compared whole, since the position in front of the message depends
        // on the opener.
        EXPECT_NE(message.find(limit), std::string::npos) << open << ": " << message;
    }
    // Nesting just below the limit works.
    EXPECT_EQ(ok(std::string(200, '(') + "7" + std::string(200, ')')), "ans  =\n   7\n");
    // Long flat chains are not nesting.
    std::string sum = "1", power = "1";
    // The sum is 1 + 100000 = 100001. The power chain groups to the right, so its exponent soon
    // overflows to inf, but 1 raised to inf is still 1 under the IEEE rules for pow.
    for (int i = 0; i < 100000; ++i) sum += "+1", power += "^2";
    EXPECT_EQ(ok(sum), "ans  =\n   100001\n");
    EXPECT_EQ(ok(power), "ans  =\n   1\n");
    std::string row = "x = [";
    for (int i = 0; i < 100000; ++i) row += "1 ";
    // The space left before the closing bracket adds no element, so x is 1 by 100000. The display
    // is 3 + 6 = 9 characters per column.
    EXPECT_EQ(ok(row + "]; size(x)"), "ans  =\n        1   100000\n");
}

TEST_F(InterpreterTest, ToolboxCallsPassArgumentsAndOutputCounts) {
    EXPECT_EQ(ok("[a, b, c] = tb_count(1, 'two', [3 4])"), "a  =\n   1\nb  =\n   2\nc  =\n   3\n");
    // Fatal on failure, as the lines below index into the list.
    ASSERT_EQ(toolboxes.calls.size(), 1u);
    // A reference into the vector: later runs append to it and may move its elements, so it must
    // not be used after this group of checks.
    const auto &call = toolboxes.calls[0];
    EXPECT_EQ(call.nout, 3);
    ASSERT_EQ(call.args.size(), 3u);
    EXPECT_EQ(call.args[0].real, std::vector<double>{1});
    EXPECT_EQ(call.args[1].kind, Value::Kind::String);
    EXPECT_EQ(call.args[1].text, "two");
    EXPECT_EQ(call.args[2].cols, 2);
    // Expression statements, single assignments and nested calls ask for one output.
    EXPECT_EQ(ok("x = tb_count; tb_count(), y = 1 + tb_echo(tb_count);"), "ans  =\n   1\n");
    // One call from above plus four here: the two plain tb_count calls, the nested tb_count and
    // the tb_echo around it. Only the statement ended by a comma shows its value.
    ASSERT_EQ(toolboxes.calls.size(), 5u);
    for (std::size_t i = 1; i < 5; ++i) EXPECT_EQ(toolboxes.calls[i].nout, 1);
    // The inner tb_count gives 1, tb_echo hands it back, and 1 + 1 = 2.
    EXPECT_EQ(in.variable("y")->real, std::vector<double>{2});
    // Arguments are evaluated left to right.
    toolboxes.calls.clear();
    ok("tb_echo(tb_count(1), tb_count(2));");
    // The two tb_count calls come first and tb_echo last, because arguments are evaluated before
    // the call that takes them.
    ASSERT_EQ(toolboxes.calls.size(), 3u);
    EXPECT_EQ(toolboxes.calls[0].args[0].real, std::vector<double>{1});
    EXPECT_EQ(toolboxes.calls[1].args[0].real, std::vector<double>{2});
}

TEST_F(InterpreterTest, ToolboxOutputsThatWereNotSet) {
    // An expression statement whose call bound nothing shows and stores nothing.
    ok("ans = 5;");
    // An unset output is no error here, since nobody uses the value. The cases below do need one:
    // an assignment, an output list and an operand each turn it into a failure.
    EXPECT_EQ(ok("tb_none(1)"), "");
    EXPECT_EQ(in.variable("ans")->real, std::vector<double>{5});
    EXPECT_EQ(fails("x = tb_none(1)"), "t:1:5: tb_none: output 1 was not set\n");
    // Output 1 is bound to 42, so the message names the second.
    EXPECT_EQ(fails("[p, q] = tb_first()"), "t:1:10: tb_first: output 2 was not set\n");
    EXPECT_EQ(in.variable("p"), nullptr);  // nothing is assigned when an output is missing
    EXPECT_EQ(fails("1 + tb_none"), "t:1:5: tb_none: output 1 was not set\n");
    // The same function succeeds once only its first output is asked for.
    EXPECT_EQ(ok("p = tb_first()"), "p  =\n   42\n");
}

TEST_F(InterpreterTest, ToolboxErrorsAreShownAsRaisedThenWhere) {
    // A toolbox failure has its own form: the toolbox's text comes first, unprefixed, and the
    // place follows on a line of its own, with no column.
    EXPECT_EQ(fails("disp(1); tb_fail(1)"), "tb_fail: went wrong\nat line 1 of t\n");
    EXPECT_EQ(out.str(), "   1\n");
    // The line reported is that of the failing call inside the block, not of the if. The toolbox
    // text already ends in a newline here and must not gain a second one, whereas tb_fail's text
    // above gets the one it lacks.
    EXPECT_EQ(fails("x = 1\nif x\n  tb_fail_nl\nend"), "line one\nline two\nat line 3 of t\n");
    // Interactively the line is the one just typed.
    EXPECT_EQ(fails("tb_fail(1)", ""), "tb_fail: went wrong\n");
}

TEST_F(InterpreterTest, NamesResolveToVariablesThenBuiltinsThenToolboxes) {
    EXPECT_EQ(ok("sum([1 2])"), "ans  =\n   3\n");  // the builtin, though a toolbox has the name too
    // Once the name is a variable, the parentheses index it: element 2 of [7 8 9] is 8. A call
    // would have echoed 2.
    EXPECT_EQ(ok("tb_echo = [7 8 9]; tb_echo(2)"), "ans  =\n   8\n");
    // A variable hides a builtin as well: element 1 of the scalar 4 is 4, whereas the builtin
    // would give 1.
    EXPECT_EQ(ok("sum = 4; sum(1)"), "ans  =\n   4\n");
    // Covers all three runs above, as the list is not cleared between them.
    EXPECT_TRUE(toolboxes.calls.empty());
}

// Random token soup: every input must end as success or a reported error.
TEST_F(InterpreterTest, RandomInputNeverCrashes) {
    // Mixes whole tokens with fragments such as a lone quote, an open call or a control character,
    // so that both the lexer and the parser meet broken input.
    const std::vector<std::string> pieces = {
        "1",      "2.5",   "x",    "y", "=",    "+",     "-",   " -",   "*",        "/",       "^",
        ":",      "(",     ")",    "[", "]",    ",",     ";",   "\n",   " ",        "'s'",     "\"",
        "'",      "%nan",  "%inf", "%", "size", "zeros", "sum", "disp", "tb_count", "tb_none", "tb_fail",
        "format", "1e400", "//",   "#", "\x01", "0",     "a(",  "eye(", "[p, q] =", "help"};
    // A fixed seed, and the output of mt19937 is set by the C++ standard, so a failing program
    // comes up again on the next run.
    std::mt19937 rng(12345);
    for (int n = 0; n < 3000; ++n) {
        std::string src;
        // From 0 to 24 pieces, so the empty program is included.
        const int len = static_cast<int>(rng() % 25);
        for (int i = 0; i < len; ++i) src += pieces[rng() % pieces.size()];
        out.str("");
        err.str("");
        Interpreter::Status s = in.run(src, "t");
        ASSERT_NE(s, Interpreter::Status::Exit) << src;  // `exit` is not among the pieces
        if (s == Interpreter::Status::Error) {
            EXPECT_NE(err.str(), "") << src;
        }
        // The soup can contain format calls that change the display digits; this sets them back
        // before the next program.
        in.run("format(10);", "t");
    }
}

}  // namespace

namespace {

TEST_F(InterpreterTest, AnInterruptStopsAtTheNextStatementAndKeepsTheVariables) {
    // The flag is raised in the pass where x is 3. That pass ends and the loop is stopped before x
    // becomes 4, so the position is that of the while and not of the call.
    EXPECT_EQ(fails("x = 0;\nwhile 1\n  x = x + 1;\n  if x == 3, tb_interrupt(); end\nend"), "t:2:1: interrupted\n");
    EXPECT_EQ(in.variable("x")->real, std::vector<double>{3});
    // A loop takes it at the next iteration; its range is not built, however long.
    EXPECT_EQ(fails("for i = 1:1e12, if i == 5, tb_interrupt(); end, end"), "t:1:1: interrupted\n");
    EXPECT_EQ(in.variable("i")->real, std::vector<double>{5});
    // The flag is taken once: the next run goes on normally.
    EXPECT_FALSE(tessel::interrupt_requested);
    EXPECT_EQ(ok("x"), "x  =\n   3\n");
}

TEST_F(InterpreterTest, RefusedAssignmentsChangeNothing) {
    ok("x = [1 2 3];");
    EXPECT_EQ(fails("x(0) = 5"), "t:1:3: index 0 is not a positive integer\n");
    // The counts have to match: three values for two positions. The column is that of the value on
    // the right.
    EXPECT_EQ(fails("x([1 2]) = [4 5 6]"), "t:1:12: cannot assign 3 elements to 2 positions of 'x'\n");
    EXPECT_EQ(fails("x(2) = 'a'"), "t:1:8: cannot put a string into the matrix 'x'\n");
    // Checked after all three refusals: a partly applied assignment would have altered some
    // element.
    EXPECT_EQ(in.variable("x")->real, (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(fails("y = nothing_here"), "t:1:5: Undefined variable or function: nothing_here\n");
    // An indexed assignment to an unknown name must not create the variable before its right side
    // has been evaluated; the null check for w below depends on that.
    EXPECT_EQ(fails("w(2) = nothing_here"), "t:1:8: Undefined variable or function: nothing_here\n");
    EXPECT_EQ(in.variable("y"), nullptr);
    EXPECT_EQ(in.variable("w"), nullptr);
}

TEST_F(InterpreterTest, LogicalMasksDifferFromIndexVectors) {
    ok("x = [5 6 7];");
    // Plain numbers are positions, so this reads element 1 three times.
    EXPECT_EQ(ok("x([1 1 1])"), "ans  =\n   5   5   5\n");
    // The comparison yields a mask of three true entries, which selects each element once.
    EXPECT_EQ(ok("x([1 1 1] == 1)"), "ans  =\n   5   6   7\n");
    // The mask is true, false, true, so only the 5 and the 7 are overwritten.
    EXPECT_EQ(ok("x(x ~= 6) = 0"), "x  =\n   0   6   0\n");
    // Arithmetic on a mask gives numbers again.
    EXPECT_EQ(fails("x((x > 1) + 0)"), "t:1:4: index 0 is not a positive integer\n");
}

TEST_F(InterpreterTest, CommandSyntaxPassesWordsAsStrings) {
    EXPECT_EQ(ok("disp hello"), "   hello\n");
    EXPECT_EQ(ok("format long; x = 1/3"), "x  =\n   0.3333333333333333\n");
    // The words long and short are names for digit counts, 16 and 10.
    EXPECT_EQ(in.digits(), 16);
    ok("format short");
    EXPECT_EQ(in.digits(), 10);
    EXPECT_EQ(fails("format wide"), "t:1:8: format: expected long, short or a number of digits, got 'wide'\n");
    // An operator after the name makes an expression: `a -1` subtracts.
    EXPECT_EQ(ok("a = 3; a -1"), "ans  =\n   2\n");
}

TEST_F(InterpreterTest, ThreeDotsContinueALine) {
    // Whatever follows the dots on their line is ignored, so the comment text needs no marker.
    EXPECT_EQ(ok("y = 1 + ...  a comment\n  2"), "y  =\n   3\n");
    EXPECT_EQ(ok("[1, ...\n 2]"), "ans  =\n   1   2\n");
    // Lines keep their numbers for the errors after them.
    EXPECT_EQ(fails("x = 1 + ...\n 2;\nz = nope"), "t:3:5: Undefined variable or function: nope\n");
}

TEST(InterpreterInput, UnfinishedTextAwaitsMoreLines) {
    // Text is unfinished while a block, bracket or function is still open. In the last case the
    // end closes the inner if, which leaves the while open.
    for (const char *text :
         {"for i = 1:3", "if 1\n  x = [1 2", "function y = f(x)\n  y = x;", "x = (1 +", "while 1, if 0, end"})
        EXPECT_TRUE(Interpreter::unfinished(text)) << text;
    // More lines would not be awaited for these: they are complete, empty or already wrong. An
    // operator without its right operand counts as an error, not as a reason to wait, unless a
    // parenthesis is open as in the list above.
    for (const char *text : {"for i = 1:3, end", "x = 1 +", "x = )", "end", "", "if 1, x = 2 end"})
        EXPECT_FALSE(Interpreter::unfinished(text)) << text;
}

TEST_F(InterpreterTest, FunctionsStayDefinedBetweenRuns) {
    ok("function y = half(x)\n  y = x / 2;\nend");
    EXPECT_EQ(ok("half(9)"), "ans  =\n   4.5\n");
    // The parameter x was set to 9 during the call but must not appear among the caller's
    // variables.
    EXPECT_EQ(in.variable("x"), nullptr);  // its variables stayed in its own frame
}

// Adds a scratch directory to the interpreter fixture, so that function files can be placed beside
// a pretended script.
class FunctionFileTest : public InterpreterTest {
protected:
    // The address of the fixture keeps apart fixtures that exist at the same time in one process;
    // the seed is added to tell test runs apart.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("tessel_functions_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
         std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    void SetUp() override { std::filesystem::create_directories(dir); }
    // GoogleTest also runs this after a failed assertion in the test body, so the directory does
    // not pile up.
    void TearDown() override { std::filesystem::remove_all(dir); }
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the interpreter reads it.
    void write(const std::string &name, const std::string &text) { std::ofstream(dir / name) << text; }
    // No test here writes main.tsl: the text is handed to run() directly, and the path serves as
    // the origin whose directory is searched.
    std::string script() const { return (dir / "main.tsl").string(); }
};

TEST_F(FunctionFileTest, ANameIsLookedUpInAFileBesideTheScript) {
    write("cube.tsl", "function y = cube(x)\n  y = x .^ 3;\nend\n");
    // ok() cannot be used because it passes "t" as the origin, which has no link to the directory;
    // hence the manual clearing.
    out.str("");
    ASSERT_EQ(in.run("cube([1 2])", script()), Interpreter::Status::Ok) << err.str();
    EXPECT_EQ(out.str(), "ans  =\n   1   8\n");
}

TEST_F(FunctionFileTest, ErrorsInAFunctionFileNameThatFile) {
    write("bad.tsl", "function y = bad(x)\n  y = x + nope;\nend\n");
    // The file name matches the call, but the function defined inside has another name.
    write("other.tsl", "function y = something_else(x)\n  y = x;\nend\n");
    write("loose.tsl", "x = 1;\n");
    const std::string d = dir.string();
    // The three failures are placed differently: an error while the body runs and a stray
    // statement are reported at their line in the function file, while a file without the expected
    // function is reported at the call in the script.
    EXPECT_EQ(fails("bad(1)", script()), d + "/bad.tsl:2:11: Undefined variable or function: nope\n");
    EXPECT_EQ(fails("other(1)", script()), script() + ":1:1: " + d + "/other.tsl does not define the function other\n");
    EXPECT_EQ(fails("loose(1)", script()), d + "/loose.tsl:1:1: a function file holds only function definitions\n");
}

}  // namespace

namespace {

// Random soup of the statements too, with an interrupt every millisecond so that a loop that
// never ends is stopped as a user would stop it: every run ends as success or a reported error.
TEST_F(InterpreterTest, RandomProgramsNeverCrashOrHang) {
    // Weighted towards block keywords and indexed forms, some with their brackets complete, so
    // that more programs get past the parser and actually run.
    const std::vector<std::string> pieces = {"1",         "0",      "x",           "y",
                                             "=",         "+",      "-",           "*",
                                             "'",         ".*",     "./",          ".^",
                                             ":",         "(",      ")",           "[",
                                             "]",         ",",      ";",           "\n",
                                             " ",         "if ",    "elseif ",     "else",
                                             "end",       "for ",   "while ",      "break",
                                             "continue",  "return", "function ",   "==",
                                             "~",         "!=",     "<",           ">=",
                                             "&",         "|",      "&&",          "||",
                                             "x(end)",    "x(:)",   "x(2) = ",     "x(:, 1) = []",
                                             "x(x > 0)",  "1:3",    "...",         "f(",
                                             "[a, b] = ", "disp ",  "format long", "sum",
                                             "max",       "sort",   "find",        "printf(\"%d\", ",
                                             "tb_count"};
    std::atomic<bool> done{false};
    // Raises the flag over and over, because a run that takes it clears it. An interrupted run
    // ends as an error with a message, so the checks in the loop hold for it too.
    std::thread interrupter([&] {
        while (!done) {
            tessel::interrupt_requested = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    std::mt19937 rng(2024);
    for (int n = 0; n < 3000; ++n) {
        std::string src;
        const int len = static_cast<int>(rng() % 30);
        for (int i = 0; i < len; ++i) src += pieces[rng() % pieces.size()];
        out.str("");
        err.str("");
        Interpreter::Status s = in.run(src, "t");
        // Must stay EXPECT: a failing ASSERT would return from the test with the thread still
        // joinable, and destroying a joinable std::thread ends the process.
        EXPECT_NE(s, Interpreter::Status::Exit) << src;
        if (s == Interpreter::Status::Error) {
            EXPECT_NE(err.str(), "") << src;
        }
    }
    // The order matters. Only after the join is it certain that the thread will not raise the flag
    // again, so clearing it any earlier could leave it set for the next test.
    done = true;
    interrupter.join();
    tessel::interrupt_requested = false;
}

}  // namespace
