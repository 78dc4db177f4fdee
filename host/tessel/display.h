// How values are shown.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include <tessel/host_runtime.h>

namespace tessel {

// `%.<digits>g`, except that every NaN prints as "nan" and infinities as "inf" / "-inf".
std::string format_number(double x, int digits);

// Writes `name  =` (when name is not empty) and then the value: one line per matrix row with
// every element right-aligned to the widest one and preceded by three spaces, `   []` for an
// empty matrix, or the text of a string preceded by three spaces.
void display(std::ostream& out, const Value& v, int digits, std::string_view name);

}  // namespace tessel
