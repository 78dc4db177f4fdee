// Console messages of the library: translated, then printed through the host console.
#pragma once

#include <libintl.h>

#include "host_interface.h"

namespace kelvo {

inline void print_message(const char *message) { tesselprint("%s", gettext(message)); }

// A translated format with one integer in it.
inline void print_message(const char *format, int value) { tesselprint(gettext(format), value); }

}  // namespace kelvo
