// Host storage: one anonymous mapping reserved once, so that addresses handed to a gateway
// never move while it runs. Only the pages a call touches are committed; large calls give
// theirs back when they end. The storage asks for huge pages, and a large real output gets
// whole huge pages of its own, which its result takes over.
#include "call_state.h"
#include "host_interface.h"
#include "tessel/host_pages.h"

#include <sys/mman.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

extern "C" {
TesselStorage stack_ = {nullptr};
int com_[32] = {};
int intertessel_[TESSEL_OUTPUT_BINDINGS + TESSEL_MAX_OUTPUTS] = {};
}

namespace tessel::detail {
namespace {

// Byte indexes of string variables are 32-bit, which bounds the whole storage.
constexpr size_t kCapacity = size_t{INT_MAX} - 4095;
// Committing fresh pages costs far more than reusing touched ones, so a finished call keeps
// up to this much committed for the next; a call that used more gives its pages back.
constexpr size_t kKeepCommitted = size_t{1} << 30;

size_t used = 0;
size_t high_water = 0;

void reserve_once() {
    if (stack_.Stk) return;
    void *base = pages::reserve_aligned(pages::rounded_to_huge_pages(kCapacity));
    if (!base) {
        std::fprintf(stderr, "tessel: cannot reserve host storage\n");
        std::abort();
    }
    stack_.Stk = static_cast<double *>(base);
}

}  // namespace

size_t storage_capacity() { return kCapacity; }

bool storage_take(size_t bytes, size_t &offset) {
    reserve_once();
    size_t rounded = (bytes + 7) & ~size_t{7};
    if (rounded < bytes || rounded > kCapacity - used) return false;
    offset = used;
    used += rounded;
    if (used > high_water) high_water = used;
    return true;
}

bool storage_take_range(size_t bytes, size_t &offset) {
    reserve_once();
    size_t start = pages::rounded_to_huge_pages(used);
    size_t length = pages::rounded_to_huge_pages(bytes);
    if (length < bytes || start > kCapacity || length > kCapacity - start) return false;
    offset = start;
    used = start + length;
    if (used > high_water) high_water = used;
    return true;
}

bool storage_take_pages(size_t bytes, size_t &offset) {
    if (!storage_take_range(bytes, offset)) return false;
    // Pages of a dropped result, where there are some, spare the gateway fresh ones.
    pages::refill_from_freed(reinterpret_cast<char *>(stack_.Stk) + offset, pages::rounded_to_huge_pages(bytes));
    return true;
}

void storage_release_all() {
    if (high_water > kKeepCommitted) {
        madvise(stack_.Stk, high_water, MADV_DONTNEED);
        high_water = 0;
    }
    used = 0;
}

int storage_index(VarType type, size_t offset) {
    switch (type) {
    case VarType::Real: return static_cast<int>(offset / sizeof(double)) + 1;
    case VarType::Int: return static_cast<int>(offset / sizeof(int)) + 1;
    default: return static_cast<int>(offset) + 1;
    }
}

}  // namespace tessel::detail
