// CSV files through the interpreter: exact round trips, the forms a hand-made file may use,
// and the errors for files that are not a matrix of numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "interpreter.h"

namespace {

using tessel::Interpreter;

// gtest builds a new fixture object for each test, so every test has its own interpreter and its
// own directory, while variables last from one run() to the next within a test.
class CsvFiles : public testing::Test {
protected:
    std::filesystem::path dir;
    std::ostringstream out, err;
    // Declared after out and err because members are initialised in declaration order and the
    // interpreter is built from both streams.
    Interpreter in{out, err};

    void SetUp() override {
        // mkdtemp writes the generated name over the X's, so this has to be a writable array and
        // not a pointer to a literal.
        char name[] = "/tmp/tessel-csv-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string path(const char *name) const { return (dir / name).string(); }
    void write_file(const char *name, const std::string &text) const {
        // The temporary stream is closed at the end of the statement, so the whole text is in the
        // file before the interpreter opens it. Binary mode keeps the line ends exactly as given.
        std::ofstream(path(name), std::ios::binary) << text;
    }
    // Runs `src`; gives its error text, empty when it succeeded.
    std::string run(const std::string &src) {
        // Cleared first so that the result holds the errors of this run alone.
        err.str("");
        in.run(src, "t");
        return err.str();
    }
    // An unknown name records a failure but does not stop the test; the empty static value keeps
    // the returned reference valid in that case.
    const tessel::Value &var(const char *name) {
        const tessel::Value *v = in.variable(name);
        EXPECT_NE(v, nullptr) << name;
        static const tessel::Value none;
        return v ? *v : none;
    }
};

// Comparing bytes tells -0 from 0, which == would not. Two NaNs count as the same whatever their
// sign or payload bits.
bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b)); }

TEST_F(CsvFiles, RoundTripsEveryDoubleExactly) {
    // Values whose shortest exact form needs 17 digits, subnormals, the extremes, signed zero.
    const std::string f = path("x.csv");
    ASSERT_EQ(run("x = [0.1, 1/3, -0, 2^-1074; 2.2250738585072014e-308, 1.7976931348623157e308, %pi, -1e-320; "
                  "%nan, %inf, -%inf, 123456789012345678];"
                  "writecsv(\"" +
                  f + "\", x); y = readcsv(\"" + f + "\");"),
              "");
    const tessel::Value &x = var("x"), &y = var("y");
    // These stop the test on a wrong shape, since the loop below indexes y by the size of x.
    ASSERT_EQ(y.rows, 3);
    ASSERT_EQ(y.cols, 4);
    for (std::size_t k = 0; k < x.real.size(); ++k) EXPECT_TRUE(same_bits(x.real[k], y.real[k])) << k;
    // Values are stored column by column, so zero-based row 0, column 2 of three rows is at 0 + 3
    // * 2 = 6. The loop only compares y with x and would pass if both had lost the sign.
    EXPECT_TRUE(std::signbit(y.real[3 * 2]));  // -0 at row 1, column 3
}

TEST_F(CsvFiles, EmptyMatrixIsAnEmptyFile) {
    const std::string f = path("e.csv");
    ASSERT_EQ(run("writecsv(\"" + f + "\", []); e = readcsv(\"" + f + "\");"), "");
    EXPECT_EQ(std::filesystem::file_size(f), 0u);
    EXPECT_EQ(var("e").rows, 0);
    EXPECT_EQ(var("e").cols, 0);
}

TEST_F(CsvFiles, ReadsTheFormsOfHandMadeFiles) {
    // Blanks around cells, CRLF line ends, signs and any case for Inf and NaN, numbers beyond
    // the double range, blank lines at the end.
    write_file("h.csv", " 1 , +Inf\r\n-infinity,nan\r\n1e400, -1e-400\n.5,7.\n\n\n");
    ASSERT_EQ(run("h = readcsv(\"" + path("h.csv") + "\");"), "");
    const tessel::Value &h = var("h");
    ASSERT_EQ(h.rows, 4);
    ASSERT_EQ(h.cols, 2);
    const double inf = INFINITY;
    // Column by column: the first cells of the four lines, then the second cells. 1e400 overflows
    // to infinity and -1e-400 underflows to -0.
    const double expected[] = {1, -inf, inf, 0.5, inf, NAN, -0.0, 7};
    for (std::size_t k = 0; k < 8; ++k) EXPECT_TRUE(same_bits(h.real[k], expected[k])) << k;
}

TEST_F(CsvFiles, RefusesWhatIsNotAMatrixOfNumbers) {
    struct Case {
        const char *text;
        const char *error;  // after "t:1:1: readcsv: FILE: "
    };
    // A trailing comma opens one more cell, so "1,2," fails at column 3. A blank line is an error
    // only when more rows follow it.
    const Case cases[] = {
        {"1,2,3\n4,5,abc\n", "row 2, column 3: 'abc' is not a number"},
        {"1,,3\n", "row 1, column 2: empty cell"},
        {"1,2,\n", "row 1, column 3: empty cell"},
        {"1,2\n3\n", "row 2 has 1 column, the rows before it 2 columns"},
        {"1\n2,3,4\n", "row 2 has 3 columns, the rows before it 1 column"},
        {"1\n\n2\n", "line 2 is empty"},
        {"1 2\n", "row 1, column 1: '1 2' is not a number"},
        {"0x10\n", "row 1, column 1: '0x10' is not a number"},
        {"1e5e\n", "row 1, column 1: '1e5e' is not a number"},
        {"--1\n", "row 1, column 1: '--1' is not a number"},
    };
    for (const Case &c : cases) {
        write_file("bad.csv", c.text);
        const std::string f = path("bad.csv");
        // "y = " takes four characters, so the call and its error position start at column 5.
        EXPECT_EQ(run("y = readcsv(\"" + f + "\");"), "t:1:5: readcsv: " + f + ": " + c.error + "\n") << c.text;
        // One interpreter serves all the cases, so this also shows that no earlier refused file
        // left a value in y.
        EXPECT_EQ(in.variable("y"), nullptr) << c.text;
    }
}

TEST_F(CsvFiles, NamesTheFileThatCannotBeUsed) {
    const std::string missing = path("missing.csv"), nowhere = path("no/such/dir.csv");
    EXPECT_EQ(run("readcsv(\"" + missing + "\")"),
              "t:1:1: readcsv: cannot read " + missing + ": No such file or directory\n");
    EXPECT_EQ(run("writecsv(\"" + nowhere + "\", 1)"),
              "t:1:1: writecsv: cannot write " + nowhere + ": No such file or directory\n");
    // "readcsv(" is eight characters long, so column 9 is the argument itself and not the call.
    EXPECT_EQ(run("readcsv(3)"), "t:1:9: readcsv: argument 1 must be a file name (a string)\n");
    EXPECT_NE(run("writecsv(\"" + path("s.csv") + "\", \"text\")"), "");
    // The refused value must not leave even an empty file behind.
    EXPECT_FALSE(std::filesystem::exists(path("s.csv")));
}

}  // namespace
