// How numbers and values are written.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "display.h"

namespace {

using tessel::Value;

TEST(FormatNumber, UsesSignificantDigitsAndFixedSpecialNames) {
    EXPECT_EQ(tessel::format_number(std::acos(-1.0), 10), "3.141592654");
    EXPECT_EQ(tessel::format_number(std::acos(-1.0), 17), "3.1415926535897931");
    EXPECT_EQ(tessel::format_number(0.1, 1), "0.1");
    EXPECT_EQ(tessel::format_number(1e20, 10), "1e+20");
    EXPECT_EQ(tessel::format_number(123456, 3), "1.23e+05");
    EXPECT_EQ(tessel::format_number(-std::nan(""), 10), "nan");  // never "-nan"
    EXPECT_EQ(tessel::format_number(-INFINITY, 10), "-inf");
    EXPECT_EQ(tessel::format_number(INFINITY, 10), "inf");
}

std::string shown(const Value& v, const char* name = "x") {
    std::ostringstream out;
    tessel::display(out, v, 10, name);
    return out.str();
}

TEST(Display, AlignsEveryElementToTheWidestOfTheMatrix) {
    Value m{Value::Kind::Real, 2, 2, {1, -250, 0.5, NAN}, {}};  // column-major
    EXPECT_EQ(shown(m), "x  =\n      1    0.5\n   -250    nan\n");
    EXPECT_EQ(shown(m, ""), "      1    0.5\n   -250    nan\n");
}

TEST(Display, EmptyMatricesAndStrings) {
    EXPECT_EQ(shown(Value{Value::Kind::Real, 0, 3, {}, {}}), "x  =\n   []\n");
    EXPECT_EQ(shown(Value::string("hello there")), "x  =\n   hello there\n");
    EXPECT_EQ(shown(Value::string(""), ""), "   \n");
}

}  // namespace
