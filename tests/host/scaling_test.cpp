// Work in proportion to the input: matrices grown one element at a time keep their elements
// in place, and expressions of a million terms parse and evaluate.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "interpreter.h"

namespace {

using tessel::Interpreter;

struct Session {
    std::ostringstream out, err;
    Interpreter in{out, err};

    std::string run(const std::string &src) {
        out.str("");
        err.str("");
        Interpreter::Status s = in.run(src, "t");
        EXPECT_EQ(s, Interpreter::Status::Ok) << err.str();
        return out.str();
    }
};

TEST(Growth, GrownMatricesKeepTheirElementsAndZeroTheNewOnes) {
    struct Case {
        const char *src;
        const char *shown;
    };
    const Case cases[] = {
        // A row, one element at a time, then a gap past its end.
        {"x = []; for k = 1:1000, x(end+1) = k; end; x(1003) = -1; disp(size(x)); disp(x(998:1003))",
         "      1   1003\n    998    999   1000      0      0     -1\n"},
        // A column keeps its shape.
        {"c = [1; 2]; for k = 3:6, c(end+1) = k * k; end; c(8) = 1; disp(c')",
         "    1    2    9   16   25   36    0    1\n"},
        // Columns added to a matrix, and a row, which moves every element.
        {"m = [1; 2]; for k = 2:4, m(:, end+1) = [k; -k]; end; m(3, 2) = 9; disp(m)",
         "    1    2    3    4\n    2   -2   -3   -4\n    0    9    0    0\n"},
        // After a deletion, growth again gives zeros, never an earlier element.
        {"x = []; for k = 1:100, x(end+1) = k; end; x(50:100) = []; x(52) = 7; disp(x(48:52))",
         "   48   49    0    0    7\n"},
        // A grown comparison result stays a mask only while what is put in is logical.
        {"t = [1 2] > 1; t(3) = 1 > 0; disp(sum(t)); x = [5 6 7]; disp(x(t))", "   2\n   6   7\n"},
    };
    for (const Case &c : cases) {
        Session s;
        EXPECT_EQ(s.run(c.src), c.shown) << c.src;
    }
}

TEST(Growth, AHundredThousandAppendsGiveTheRange) {
    Session s;
    EXPECT_EQ(s.run("x = []; for k = 1:100000, x(end+1) = k; end; disp(size(x)); disp(sum(abs(x - (1:100000))))"),
              "        1   100000\n   0\n");
}

// `first op term op term ...` with `terms` terms after the first.
std::string long_expression(const std::string &first, const std::string &op_term, int terms) {
    std::string text = first;
    text.reserve(first.size() + op_term.size() * static_cast<size_t>(terms));
    for (int k = 0; k < terms; ++k) text += op_term;
    return text;
}

TEST(LongExpressions, AMillionTermsEvaluateLeftToRight) {
    Session s;
    EXPECT_EQ(s.run("x = " + long_expression("1", "+1", 999999) + "; disp(x)"), "   1000000\n");
    // Subtractions and additions alternate from the left: 2 - 2 + 2 - ... ends where it began.
    EXPECT_EQ(s.run("a = 2; y = " + long_expression("a", "-a+a", 500000) + "; disp(y)"), "   2\n");
    // Products inside the sum bind first.
    EXPECT_EQ(s.run("z = " + long_expression("0", "+2*3", 1000000) + "; disp(z)"), "   6000000\n");
    // Matrix operands go the same way.
    EXPECT_EQ(s.run("v = [1 2]; w = " + long_expression("v", "+v", 9999) + "; disp(w)"), "   10000   20000\n");
}

}  // namespace
