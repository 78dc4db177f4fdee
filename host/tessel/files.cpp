// CSV files: a row per line, cells separated by commas. Numbers are written with %.17g, which
// identifies every double, and read with std::from_chars, which rounds correctly, so a matrix
// survives the round trip bit for bit (signed zeros included).
#include "files.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>

#include "values.h"

namespace tessel {

namespace {

std::string file_arg(const std::vector<Value> &args, const Expr &call) {
    // Reads the first argument and, for the error position, its expression, so the call must have
    // at least one argument.
    if (args[0].kind != Value::Kind::String || args[0].text.empty())
        throw Error(call.text + ": argument 1 must be a file name (a string)", call.args[0]->where);
    return args[0].text;
}

std::string cell_text(double x) {
    // NaN and infinities are spelled out here because the spelling printf gives them varies, a
    // sign on NaN included. The longest finite text, such as -1.7976931348623157e+308, has 24
    // characters and fits the buffer.
    if (std::isnan(x)) return "NaN";
    if (std::isinf(x)) return x > 0 ? "Inf" : "-Inf";
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", x);
    return text;
}

// The result is a view into the caller's characters and must not outlive them. Text made of blanks
// and tabs gives an empty view.
std::string_view trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// Only `a` is lowered, so `b` must be given in lower case. The cast keeps negative char values
// away from tolower, which is undefined for them.
bool equals_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
    return true;
}

// A whole cell as a number: a decimal or exponent form, NaN, Inf or Infinity (any case, with
// an optional sign).
std::optional<double> parse_cell(std::string_view cell) {
    std::string_view body = cell;
    double sign = 1;
    // The sign is taken off by hand because from_chars accepts no leading '+'. Multiplying by it
    // at the end also keeps "-0" a negative zero.
    if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
        sign = body[0] == '-' ? -1 : 1;
        body.remove_prefix(1);
    }
    if (equals_ignoring_case(body, "nan")) return std::nan("");
    if (equals_ignoring_case(body, "inf") || equals_ignoring_case(body, "infinity")) return sign * INFINITY;
    // Requiring a digit or a point here turns away a second sign, as in "+-5", which from_chars
    // would take as -5.
    if (body.empty() || !(std::isdigit(static_cast<unsigned char>(body[0])) || body[0] == '.')) return std::nullopt;
    double x = 0;
    const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), x);
    // Out of range: from_chars leaves x alone, the way strtod would not; overflow is infinite
    // and underflow zero, with the sign given.
    if (ec == std::errc::result_out_of_range && end == body.data() + body.size()) {
        const std::string text(cell);
        return std::strtod(text.c_str(), nullptr);
    }
    // The number must use up the whole cell: "12abc" parses as 12 but stops early, so it is
    // refused.
    if (ec != std::errc{} || end != body.data() + body.size()) return std::nullopt;
    return sign * x;
}

std::string columns(std::size_t n) { return std::to_string(n) + (n == 1 ? " column" : " columns"); }

}  // namespace

std::vector<std::optional<Value>> builtin_writecsv(Interpreter &, std::vector<Value> &args, int, const Expr &call) {
    const std::string file = file_arg(args, call);
    const Value &x = args[1];
    require_real(x, call.text, call.args[1]->where);
    // Opening truncates an existing file, so the arguments are checked before this point.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) throw Error(call.text + ": cannot write " + file + ": " + std::strerror(errno), call.where);
    std::string line;
    for (int i = 0; i < x.rows; ++i) {
        line.clear();
        for (int j = 0; j < x.cols; ++j) {
            if (j > 0) line += ',';
            // Storage goes by columns and lines go by rows: for a 2-by-3 matrix, the first line
            // takes elements 0, 2 and 4.
            line += cell_text(x.real[static_cast<std::size_t>(j) * x.rows + i]);
        }
        line += '\n';
        out << line;
    }
    // Closing flushes the buffer, so a write that fails late, on a full disk for instance, shows
    // in the test that follows.
    out.close();
    if (!out) throw Error(call.text + ": writing " + file + " failed", call.where);
    return {};
}

std::vector<std::optional<Value>> builtin_readcsv(Interpreter &, std::vector<Value> &args, int, const Expr &call) {
    const std::string file = file_arg(args, call);
    std::ifstream in(file, std::ios::binary);
    if (!in) throw Error(call.text + ": cannot read " + file + ": " + std::strerror(errno), call.where);
    // Values are gathered in file order because the number of rows is known only at the end.
    std::vector<double> by_rows;
    std::size_t rows = 0, cols = 0, blank_lines = 0;
    std::string line;
    for (std::size_t number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Blank lines may end the file; between rows they would be rows without cells.
        if (trimmed(line).empty()) {
            ++blank_lines;
            continue;
        }
        if (blank_lines > 0)
            throw Error(call.text + ": " + file + ": line " + std::to_string(number - blank_lines) + " is empty",
                        call.where);
        std::size_t count = 0;
        for (std::size_t start = 0;; ++count) {
            // Without a further comma the cell runs to the end of the line. A trailing comma, as
            // in "1,2,", therefore leaves an empty third cell, which is an error.
            const std::size_t comma = std::min(line.find(',', start), line.size());
            const std::string_view cell = trimmed(std::string_view(line).substr(start, comma - start));
            const std::optional<double> x = parse_cell(cell);
            if (!x)
                throw Error(
                    call.text + ": " + file + ": row " + std::to_string(rows + 1) + ", column " +
                        std::to_string(count + 1) + ": " +
                        (cell.empty() ? std::string("empty cell") : "'" + std::string(cell) + "' is not a number"),
                    call.where);
            if (by_rows.size() >= kMaxElements)
                throw Error(call.text + ": " + file + " has more than " + std::to_string(kMaxElements) + " numbers",
                            call.where);
            by_rows.push_back(*x);
            if (comma == line.size()) break;
            start = comma + 1;
        }
        // The break skips the loop's own increment: "1,2,3" leaves the loop with count 2.
        ++count;
        if (rows > 0 && count != cols)
            throw Error(call.text + ": " + file + ": row " + std::to_string(rows + 1) + " has " + columns(count) +
                            ", the rows before it " + columns(cols),
                        call.where);
        cols = count;
        ++rows;
    }
    // bad() and not fail(), since getline sets the fail bit at the ordinary end of a file.
    if (in.bad()) throw Error(call.text + ": reading " + file + " failed", call.where);
    Value x = make_matrix(rows, cols, call.where);
    // From row order to column order: in a 2-by-3 matrix, element (1, 0) moves from index 3 to
    // index 1.
    for (std::size_t i = 0; i < rows; ++i)
        for (std::size_t j = 0; j < cols; ++j) x.real[j * rows + i] = by_rows[i * cols + j];
    std::vector<std::optional<Value>> result;
    result.push_back(std::move(x));
    return result;
}

}  // namespace tessel
