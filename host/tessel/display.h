// How values are shown.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

#include <tessel/host_runtime.h>

namespace tessel {

// `%.<digits>g`, except that every NaN prints as "nan" and infinities as "inf" / "-inf".
std::string format_number(double x, int digits);

// A named result with more elements than this is shown as its size and its first rows.
inline constexpr std::size_t kFullDisplayElements = 5000;
inline constexpr int kSummaryRows = 20;

// The width lines are fitted to: the terminal's when `out` is standard output and that is a
// terminal, else 80 columns.
int display_columns(const std::ostream &out);

// Writes `name  =` (when name is not empty) and then the value: one line per matrix row with
// every element right-aligned to the widest one and preceded by three spaces, `   []` for an
// empty matrix, or the text of a string preceded by three spaces. Rows wider than `columns`
// are cut into blocks of columns, each under a "columns A to B" line. A named matrix of more
// than kFullDisplayElements elements shows its size and the top-left block only, with a note
// that disp(name) shows all of it; without a name (disp) every element is shown.
void display(std::ostream &out, const Value &v, int digits, std::string_view name, int columns);
inline void display(std::ostream &out, const Value &v, int digits, std::string_view name) {
    display(out, v, digits, name, display_columns(out));
}

}  // namespace tessel
