// PNG pictures written through gnuplot: valid files of the size asked for, names that need
// quoting, the errors when gnuplot is missing or cannot write; and the terminal histogram's
// counts and bars.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "interpreter.h"

namespace {

using tessel::Interpreter;

// A default-made value, with valid false and both sizes 0, is the answer for a file that cannot be
// read or does not open as a PNG.
struct PngSize {
    bool valid = false;
    uint32_t width = 0, height = 0;
};

// The signature and the IHDR chunk that must open every PNG file.
PngSize png_size(const std::string &file) {
    std::ifstream f(file, std::ios::binary);
    // Reaches just to the end of the height: signature at 0, chunk length at 8, chunk type at 12,
    // width at 16, height at 20. A shorter file fails the read below.
    unsigned char b[24] = {};
    if (!f.read(reinterpret_cast<char *>(b), sizeof b)) return {};
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!std::equal(signature, signature + 8, b) || std::string(b + 12, b + 16) != "IHDR") return {};
    // PNG stores its integers with the highest byte first: bytes 0, 0, 2, 128 give 2 * 256 + 128 =
    // 640. The bytes are widened to uint32_t before the shift, since one of 128 or more moved 24
    // places would not fit an int.
    auto be32 = [&](int at) {
        return uint32_t{b[at]} << 24 | uint32_t{b[at + 1]} << 16 | uint32_t{b[at + 2]} << 8 | b[at + 3];
    };
    return {true, be32(16), be32(20)};
}

class Pictures : public testing::Test {
protected:
    std::filesystem::path dir;
    std::ostringstream out, err;
    // Must stay below out and err: members are built in the order they are declared, and the
    // interpreter is given both streams.
    Interpreter in{out, err};

    void SetUp() override {
        // A writable array, not a pointer to a literal, because mkdtemp puts the name it chose
        // over the X's.
        char name[] = "/tmp/tessel-png-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string path(const char *name) const { return (dir / name).string(); }
    // Empties both streams first, so the text returned holds the errors of this call alone, and ""
    // means there were none. The interpreter itself lives on through the test, so a variable set
    // in one run can be used in the next. The "t" is the name that opens each error message.
    std::string run(const std::string &src) {
        out.str("");
        err.str("");
        in.run(src, "t");
        return err.str();
    }
};

TEST_F(Pictures, WritesPngFilesOfTheSizeAskedFor) {
    struct Case {
        const char *file;
        const char *call;  // with F for the file name
        uint32_t width, height;
    };
    const Case cases[] = {
        {"draws.png", "hist(x, 10, F)", 640, 480},
        {"small.png", "hist(x, 5, F, [300 200])", 300, 200},
        {"curve.png", "plot(1:50, sqrt(1:50), F, [800 600])", 800, 600},
        // A quote, blanks and a semicolon stay part of the name.
        {"it's a \"plot\"; rm.png", "plot([1 2 3], [3 1 2], F)", 640, 480},
    };
    // Nine finite values and a NaN: the histograms below must be drawn in spite of it.
    ASSERT_EQ(run("x = [1 2 2 3 3 3 4 4 5 %nan];"), "");
    for (const Case &c : cases) {
        std::string quoted;  // the name as a tessel string: doubled double quotes
        // The literal is opened by a double quote, so only double quotes are doubled; the
        // apostrophe in "it's" goes in as it is.
        for (char ch : path(c.file)) quoted += ch == '"' ? std::string("\"\"") : std::string(1, ch);
        std::string call = c.call;
        call.replace(call.find('F'), 1, "\"" + quoted + "\"");
        ASSERT_EQ(run(call), "") << call;
        const PngSize size = png_size(path(c.file));
        EXPECT_TRUE(size.valid) << c.file;
        EXPECT_EQ(size.width, c.width) << c.file;
        EXPECT_EQ(size.height, c.height) << c.file;
    }
    // One file for each case and nothing else: a name broken up at its quotes or semicolon, or a
    // leftover working file, would change the count.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 4);
}

TEST_F(Pictures, SaysWhenGnuplotIsMissingOrCannotWrite) {
    const char *saved = std::getenv("PATH");
    // Copied before setenv, which may invalidate the pointer getenv returned.
    const std::string path_before = saved ? saved : "";
    // The test's directory is still empty, so a search of this PATH finds no gnuplot. The old
    // value is put back before the checks, so that the second half can start gnuplot again.
    setenv("PATH", dir.c_str(), 1);
    const std::string missing = run("plot(1:3, 1:3, \"" + path("c.png") + "\")");
    setenv("PATH", path_before.c_str(), 1);
    EXPECT_EQ(missing, "t:1:1: plot: gnuplot was not found; PNG pictures need it (Debian package gnuplot-nox)\n");
    EXPECT_FALSE(std::filesystem::exists(path("c.png")));

    const std::string nowhere = path("no/such/dir.png");
    const std::string refused = run("hist(1:3, 2, \"" + nowhere + "\")");
    // rfind from position 0 can match only at the start, so this checks the prefix and leaves the
    // rest of the message free.
    EXPECT_EQ(refused.rfind("t:1:1: hist: gnuplot could not write " + nowhere, 0), 0u) << refused;
}

TEST_F(Pictures, RefusesArgumentsItCannotDraw) {
    struct Case {
        const char *src;
        const char *error;
    };
    // The column says what is at fault: in "hist(1:3, 0)" the 0 is the 11th character, hence
    // t:1:11. Errors that concern x and y together point at the call itself, column 1.
    const Case cases[] = {
        {"hist(1:3, 0)", "t:1:11: hist: argument 2 must be a number of bins from 1 to 1000\n"},
        {"hist(1:3, 2.5)", "t:1:11: hist: argument 2 must be a number of bins from 1 to 1000\n"},
        {"hist([%nan %inf], 2)", "t:1:6: hist: no finite values to count\n"},
        {"hist([], 2)", "t:1:6: hist: no finite values to count\n"},
        {"hist(1:3, 2, \"h.png\", [10 10])",
         "t:1:23: hist: argument 4 must be [width height] in pixels, each from 16 to 10000\n"},
        {"hist(1:3, 2, \"h.png\", [100 100 1])",
         "t:1:23: hist: argument 4 must be [width height] in pixels, each from 16 to 10000\n"},
        {"plot(1:3, 1:2, \"p.png\")", "t:1:1: plot: x and y must have as many elements (1x3 and 1x2)\n"},
        {"plot(1:2, [%nan %nan], \"p.png\")", "t:1:1: plot: no point with finite x and y to draw\n"},
        {"plot(1:2, 1:2, 3)", "t:1:16: plot: argument 3 must be a file name (a string)\n"},
    };
    for (const Case &c : cases) EXPECT_EQ(run(c.src), c.error) << c.src;
}

}  // namespace
