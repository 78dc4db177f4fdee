// What the exported deviate routines share inside the library: the templates and the one
// set of set-up caches of the process's own generators.
#pragma once

#include "variates/deviates.h"

namespace kelvo::variates {

__attribute__((visibility("hidden"))) extern DeviateCaches global_caches;

}  // namespace kelvo::variates
