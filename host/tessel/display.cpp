#include "display.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace tessel {

std::string format_number(double x, int digits) {
    if (std::isnan(x)) return "nan";
    if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*g", digits, x);
    return buf;
}

void display(std::ostream& out, const Value& v, int digits, std::string_view name) {
    if (!name.empty()) out << name << "  =\n";
    if (v.kind == Value::Kind::String) {
        out << "   " << v.text << '\n';
        return;
    }
    if (v.real.empty()) {
        out << "   []\n";
        return;
    }
    std::vector<std::string> cells;
    cells.reserve(v.real.size());
    std::size_t width = 0;
    for (double x : v.real) {
        cells.push_back(format_number(x, digits));
        width = std::max(width, cells.back().size());
    }
    std::string line;
    for (int r = 0; r < v.rows; ++r) {
        line.clear();
        for (int c = 0; c < v.cols; ++c) {
            const std::string& cell = cells[static_cast<std::size_t>(c) * v.rows + r];
            line.append(3 + width - cell.size(), ' ');
            line += cell;
        }
        line += '\n';
        out << line;
    }
}

}  // namespace tessel
