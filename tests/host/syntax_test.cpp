// Reading scripts: every literal form of a number reads as strtod reads the same text, quoted
// strings come back with their doubled quotes undone, look aheads longer than the token buffer,
// and scripts read once or twice (small ones, or many statements) behave the same.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "interpreter.h"
#include "lexer.h"

namespace {

using tessel::Interpreter;

using tessel::Lexer;
using tessel::Tok;

TEST(Lexer, NumbersReadAsStrtodReadsThem) {
    const std::string long_digits(800, '7');
    const std::vector<std::string> texts = {
        "0", "7", "00012", "123456789", "999999999999999", "9999999999999999", "9007199254740993", "123456789012345678901234567890",
        "1.", "1.5", ".5", "0.1", "0.30000000000000004", "1.e3", ".5e-3", "1e5", "1E5", "1e+5", "1e-5", "0e0",
        "1e0000000000000000000005",
        // The ends of the range: the largest finite, the first that overflows, subnormals,
        // the halfway point below the least subnormal, and what underflows to 0.
        "1.7976931348623157e308", "1.7976931348623158e308", "1.7976931348623159e308", "1e309", "1e400",
        "1e99999999999", "2.2250738585072011e-308", "2.2250738585072014e-308", "4.9e-324", "5e-324",
        "2.4703282292062327e-324", "2.4703282292062328e-324", "1e-400", "1e-99999999999",
        // More digits than a double holds, before and after the point.
        long_digits, "0." + long_digits, long_digits + "e-900", "1." + long_digits + "e308"};
    for (const std::string &text : texts) {
        Lexer lexer(text);
        const tessel::Token t = lexer.next();
        ASSERT_EQ(t.kind, Tok::Number) << text;
        EXPECT_EQ(t.text, text);
        const double expected = std::strtod(text.c_str(), nullptr);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(t.number), std::bit_cast<std::uint64_t>(expected)) << text;
        EXPECT_EQ(lexer.next().kind, Tok::End) << text;
    }
}

TEST(Lexer, NumberStopsBeforeAnElementwiseOperator) {
    Lexer lexer("2.^x 3.'");
    const tessel::Token two = lexer.next();
    EXPECT_EQ(two.text, "2");
    EXPECT_EQ(two.number, 2);
    EXPECT_EQ(lexer.next().kind, Tok::DotCaret);
    EXPECT_EQ(lexer.next().text, "x");
    EXPECT_EQ(lexer.next().text, "3");
}

TEST(Lexer, StringsUndoDoubledQuotesAndStayValid) {
    Lexer lexer(R"('it''s' "say ""hi""" '' 'plain' '''')");
    std::vector<tessel::Token> tokens;
    for (tessel::Token t = lexer.next(); t.kind != Tok::End; t = lexer.next()) tokens.push_back(t);
    // Read after the whole text is lexed: each string stays where its token points.
    const std::vector<std::string> expected = {"it's", "say \"hi\"", "", "plain", "'"};
    ASSERT_EQ(tokens.size(), expected.size());
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        EXPECT_EQ(tokens[i].kind, Tok::String);
        EXPECT_EQ(tokens[i].text, expected[i]);
    }
}

struct Outcome {
    Interpreter::Status status;
    std::string out, err;
};

Outcome run(const std::string &src) {
    std::ostringstream out, err;
    Interpreter in(out, err);
    const Interpreter::Status status = in.run(src, "t");
    return {status, out.str(), err.str()};
}

std::string repeated(const std::string &piece, int times) {
    std::string text;
    for (int k = 0; k < times; ++k) text += piece;
    return text;
}

TEST(Parser, LookAheadsLongerThanTheTokenBuffer) {
    // Whether `x(...)` and `[...]` are assigned to is known only at their closing bracket.
    Outcome r = run("x(1" + repeated(" + 1", 300) + ") = 7; disp(size(x)); disp(x(301))");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "     1   301\n   7\n");
    std::string names, body;
    for (int k = 0; k < 100; ++k) {
        const std::string name = 'a' + std::to_string(k);
        if (k > 0) names += ", ";
        names += name;
        body += name;
        body += " = ";
        body += std::to_string(k);
        body += ";\n";
    }
    r = run("function [" + names + "] = many()\n" + body + "end\n[" + names + "] = many(); disp(a99 - a3)");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "   96\n");
}

TEST(Parser, ScriptsOfManyStatementsRunAsShortOnes) {
    // Forty thousand statements make more nodes than a script read once may keep: it is read
    // twice, and must behave as a short script does.
    for (int statements : {10, 40000}) {
        const std::string body = repeated("k = k + 1;\n", statements);
        // A function defined at the end is called at the start.
        Outcome r = run("k = twice(0);\n" + body + "disp(k)\nfunction y = twice(x)\ny = 2 * x;\nend\n");
        EXPECT_EQ(r.err, "") << statements;
        EXPECT_EQ(r.out, "   " + std::to_string(statements) + "\n");
        // A syntax error on the last line runs nothing, and says where it is.
        r = run("disp(1)\nk = 0;\n" + body + "k = (k +\n");
        EXPECT_EQ(r.status, Interpreter::Status::Error);
        EXPECT_EQ(r.out, "") << statements;
        EXPECT_EQ(r.err, "t:" + std::to_string(statements + 3) + ":5: unterminated '('\n");
        // `return` at the top level ends the script.
        r = run("k = 0;\n" + body + "disp(k)\nreturn\ndisp(-1)\n");
        EXPECT_EQ(r.out, "   " + std::to_string(statements) + "\n");
    }
}

}  // namespace
