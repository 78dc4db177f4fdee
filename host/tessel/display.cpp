/*
 * Turns values into console text, with the cells of a matrix padded to one common width. `display`
 * picks the form (string, empty, full matrix or summary), and both matrix forms end in
 * `write_block_rows`, which cuts wide rows into blocks of columns. Elements are stored column by
 * column: element (r, c) is at c * rows + r. The caller passes the line width, for which
 * `display_columns` supplies a value.
 */
#include "display.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <vector>

namespace tessel {

std::string format_number(double x, int digits) {
    if (std::isnan(x)) return "nan";
    if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*g", digits, x);
    return buf;
}

int display_columns(const std::ostream &out) {
    winsize size{};
    // The address comparison tells whether `out` is the standard stream object itself. A terminal
    // may report 0 columns, and that falls back to 80 as well.
    if (&out == &std::cout && isatty(STDOUT_FILENO) && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}

namespace {

constexpr std::size_t kCellGap = 3;

// Rows 0..rows-1 and columns 0..cols-1 of v, in blocks of columns that fit `columns`.
void write_block_rows(std::ostream &out, const Value &v, int digits, std::size_t rows, std::size_t cols, int columns) {
    std::vector<std::string> cells(rows * cols);
    std::size_t width = 0;
    for (std::size_t c = 0; c < cols; ++c)
        for (std::size_t r = 0; r < rows; ++r) {
            std::string &cell = cells[c * rows + r];
            // The stride is v.rows, not `rows`, because a summary passes fewer rows: with 6000
            // rows of which 20 are shown, element (2, 1) is read at 6002 and kept at 22.
            cell = format_number(v.real[c * static_cast<std::size_t>(v.rows) + r], digits);
            width = std::max(width, cell.size());
        }
    // With 80 columns and width 12 this is 80 / 15 = 5. It is at least 1, or a cell wider than the
    // line would keep the loop below from advancing.
    const std::size_t per_block = std::max<std::size_t>(1, static_cast<std::size_t>(columns) / (kCellGap + width));
    std::string line;
    for (std::size_t first = 0; first < cols; first += per_block) {
        const std::size_t last = std::min(cols, first + per_block);
        if (per_block < cols) {
            if (first > 0) out << '\n';
            if (last - first == 1)
                out << "  column " << first + 1 << '\n';
            else
                out << "  columns " << first + 1 << " to " << last << '\n';
        }
        for (std::size_t r = 0; r < rows; ++r) {
            line.clear();
            for (std::size_t c = first; c < last; ++c) {
                const std::string &cell = cells[c * rows + r];
                line.append(kCellGap + width - cell.size(), ' ');
                line += cell;
            }
            line += '\n';
            out << line;
        }
    }
}

}  // namespace

void display(std::ostream &out, const Value &v, int digits, std::string_view name, int columns) {
    if (!name.empty()) out << name << "  =\n";
    if (v.kind == Value::Kind::String) {
        out << "   " << v.text << '\n';
        return;
    }
    if (v.real.empty()) {
        out << "   []\n";
        return;
    }
    const auto rows = static_cast<std::size_t>(v.rows), cols = static_cast<std::size_t>(v.cols);
    if (name.empty() || v.real.size() <= kFullDisplayElements) {
        write_block_rows(out, v, digits, rows, cols, columns);
        return;
    }
    // Too many to read: the rows at the top, and as many columns as fit one block.
    const std::size_t shown_rows = std::min<std::size_t>(rows, kSummaryRows);
    std::size_t width = 0, shown_cols = 0;
    // Adds columns while they all fit at the widest cell so far: at 80 columns and width 12, five
    // take 75 and a sixth would need 90. The first is taken even when it is too wide.
    // `write_block_rows` then finds the same width, so the summary is one block without a heading.
    for (; shown_cols < cols; ++shown_cols) {
        std::size_t w = width;
        for (std::size_t r = 0; r < shown_rows; ++r)
            w = std::max(w, format_number(v.real[shown_cols * rows + r], digits).size());
        if (shown_cols > 0 && (shown_cols + 1) * (kCellGap + w) > static_cast<std::size_t>(columns)) break;
        width = w;
    }
    out << "   " << rows << "x" << cols << " matrix (" << v.real.size() << " elements); its first ";
    if (shown_rows == 1)
        out << "row";
    else
        out << shown_rows << " rows";
    if (shown_cols < cols) out << " and " << shown_cols << (shown_cols == 1 ? " column" : " columns");
    out << ":\n";
    write_block_rows(out, v, digits, shown_rows, shown_cols, columns);
    out << "   ... disp(" << name << ") shows all of it\n";
}

}  // namespace tessel
