// The host-global API context pointer. Whoever needs a context allocates it.
#include "host_interface.h"

extern "C" {
void *pvApiCtx = nullptr;
}
