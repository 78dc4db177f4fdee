// The host allocator. The source name and line are bookkeeping only.
#include "host_interface.h"

#include <cstdlib>

extern "C" void *MyHeapAlloc(size_t size, const char * /*source_file*/, int /*source_line*/) {
    return std::malloc(size == 0 ? 1 : size);
}
