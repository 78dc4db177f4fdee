// What the exported deviate routines share inside the library: the templates and the one
// set of set-up caches of the process's own generators.
#pragma once

#include "deviates.h"

#pragma GCC visibility push(hidden)

namespace kelvo::variates {

extern DeviateCaches global_caches;

}  // namespace kelvo::variates

#pragma GCC visibility pop
