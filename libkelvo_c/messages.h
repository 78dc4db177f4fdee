// Console messages of the library: translated, then printed through the host console.
#pragma once

#include <libintl.h>

#include "host_interface.h"

namespace kelvo {

inline void print_message(const char *message) { tesselprint("%s", gettext(message)); }

}  // namespace kelvo
