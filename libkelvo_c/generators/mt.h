// Bulk draws of mt for the library's own array fills.
#pragma once

#include <cstdint>

namespace kelvo {

// out[i] := draw * scale * width + low for count successive mt draws, rounded as written.
void mt_fill_scaled(double *out, int64_t count, double scale, double width, double low);

}  // namespace kelvo
