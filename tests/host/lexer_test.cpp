// The lexer's numbers and strings: every literal form it accepts reads as strtod reads the same
// text, and quoted strings come back with their doubled quotes undone.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "lexer.h"

namespace {

using tessel::Lexer;
using tessel::Tok;

TEST(Lexer, NumbersReadAsStrtodReadsThem) {
    const std::string long_digits(800, '7');
    const std::vector<std::string> texts = {
        "0", "7", "00012", "123456789", "9007199254740993", "123456789012345678901234567890",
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

}  // namespace
