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

std::string shown(const Value &v, const char *name = "x") {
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

namespace {

Value row_of(std::size_t n, double scale = 1) {
    Value v{Value::Kind::Real, 1, static_cast<int>(n), {}, {}};
    v.real.assign(n, 0.0);
    for (std::size_t i = 0; i < n; ++i) v.real[i] = static_cast<double>(i + 1) * scale;
    return v;
}

std::string shown_in(const Value &v, int columns, const char *name = "x") {
    std::ostringstream out;
    tessel::display(out, v, 10, name, columns);
    return out.str();
}

TEST(Display, RowsWiderThanTheLineComeInBlocksOfColumns) {
    // Cells of "   10": five characters each, so 4 fit in 20 columns and 5 do not.
    EXPECT_EQ(shown_in(row_of(10), 20),
              "x  =\n"
              "  columns 1 to 4\n    1    2    3    4\n\n"
              "  columns 5 to 8\n    5    6    7    8\n\n"
              "  columns 9 to 10\n    9   10\n");
    EXPECT_EQ(shown_in(row_of(5), 20), "x  =\n   1   2   3   4   5\n");  // exactly the width: one block
    EXPECT_EQ(shown_in(row_of(6), 20), "x  =\n  columns 1 to 5\n   1   2   3   4   5\n\n  column 6\n   6\n");
    // A cell wider than the line still gets a block of its own.
    EXPECT_EQ(shown_in(row_of(2, 1e10), 5), "x  =\n  column 1\n   1e+10\n\n  column 2\n   2e+10\n");
    // Every row of a matrix is cut at the same columns.
    Value m{Value::Kind::Real, 2, 3, {1, -1, 2, -2, 3, -3}, {}};
    EXPECT_EQ(shown_in(m, 10), "x  =\n  columns 1 to 2\n    1    2\n   -1   -2\n\n  column 3\n    3\n   -3\n");
}

TEST(Display, LargeResultsShowTheirSizeAndFirstRowsUnlessDisplayedWithDisp) {
    const std::size_t n = tessel::kFullDisplayElements;
    Value column{Value::Kind::Real, static_cast<int>(n + 1), 1, {}, {}};
    column.real.assign(n + 1, 7.0);
    std::string lines = "x  =\n   5001x1 matrix (5001 elements); its first 20 rows:\n";
    for (int r = 0; r < tessel::kSummaryRows; ++r) lines += "   7\n";
    EXPECT_EQ(shown_in(column, 80), lines + "   ... disp(x) shows all of it\n");

    // A long row keeps the columns that fit one line.
    EXPECT_EQ(shown_in(row_of(n + 1, 1000), 24, "ans"),
              "ans  =\n   1x5001 matrix (5001 elements); its first row and 3 columns:\n"
              "   1000   2000   3000\n   ... disp(ans) shows all of it\n");
    // At the limit, or without a name, everything is shown.
    EXPECT_EQ(shown_in(row_of(n), 1 << 20).size(), std::string("x  =\n").size() + n * 7 + 1);
    const std::string all = shown_in(column, 80, "");
    EXPECT_EQ(all.size(), (n + 1) * 5);
    EXPECT_EQ(all.find("disp"), std::string::npos);
}

}  // namespace
