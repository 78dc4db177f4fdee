// Large real inputs lent to host storage for a call instead of copied into it: the pages of
// the interpreter value move into storage, read-only, and move back when the call ends, so
// that a call holds its inputs once. A gateway that writes into an input it was lent takes a
// fault; the handler gives the pages back to their value at once and leaves a private copy
// in storage in their place, writable, so the write goes on into that copy and the caller's
// value stays as it was. Other faults go to the handler that was there before.
#include "call_state.h"
#include "host_interface.h"
#include "tessel/host_pages.h"

#include <signal.h>
#include <sys/mman.h>

#include <array>
#include <cstdint>
#include <cstring>

namespace tessel::detail {
namespace {

struct Lent {
    char *storage = nullptr;  // where the pages are during the call
    char *home = nullptr;     // where they belong, in the interpreter value
    std::size_t length = 0;   // whole huge pages
    bool copied = false;      // written to: the pages are home, storage holds a copy
};

// Written only outside the handler while it is not installed, or by the handler itself.
std::array<Lent, kMaxPositions> lent;
int lent_count = 0;
struct sigaction previous_action {};
bool handler_installed = false;

// Gives the pages of `l` back to their value and puts a writable copy in storage.
bool copy_back(Lent &l) {
    void *copy = mmap(nullptr, l.length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (copy == MAP_FAILED) return false;
    std::memcpy(copy, l.storage, l.length);
    if (mremap(l.storage, l.length, l.length, MREMAP_MAYMOVE | MREMAP_FIXED | MREMAP_DONTUNMAP, l.home) == MAP_FAILED) {
        munmap(copy, l.length);
        return false;
    }
    mprotect(l.home, l.length, PROT_READ | PROT_WRITE);
    if (mremap(copy, l.length, l.length, MREMAP_MAYMOVE | MREMAP_FIXED, l.storage) == MAP_FAILED) return false;
    l.copied = true;
    return true;
}

void on_fault(int signal, siginfo_t *info, void *context) {
    char *address = static_cast<char *>(info->si_addr);
    for (int k = 0; k < lent_count; ++k) {
        Lent &l = lent[static_cast<std::size_t>(k)];
        if (!l.copied && address >= l.storage && address < l.storage + l.length && copy_back(l)) return;
    }
    // Not ours: the fault recurs under the handler that was there before.
    sigaction(SIGSEGV, &previous_action, nullptr);
    handler_installed = false;
    (void)signal;
    (void)context;
}

bool install_handler() {
    if (handler_installed) return true;
    struct sigaction action {};
    action.sa_sigaction = on_fault;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    if (sigaction(SIGSEGV, &action, &previous_action) != 0) return false;
    handler_installed = true;
    return true;
}

Lent *lent_at(const char *home) {
    for (int k = 0; k < lent_count; ++k)
        if (lent[static_cast<std::size_t>(k)].home == home) return &lent[static_cast<std::size_t>(k)];
    return nullptr;
}

}  // namespace

const double *input_elements(const RealArray &values) {
    const Lent *l = lent_at(reinterpret_cast<const char *>(values.data()));
    return l && !l->copied ? reinterpret_cast<const double *>(l->storage) : values.data();
}

bool lend_input(const RealArray &values, std::size_t &offset) {
    auto *home = const_cast<char *>(reinterpret_cast<const char *>(values.data()));
    if (const Lent *l = lent_at(home)) {
        // Fetched again (after an integer fetch): the same pages, unless written to.
        offset = static_cast<std::size_t>(l->storage - reinterpret_cast<char *>(stack_.Stk));
        return !l->copied;
    }
    if (!values.in_page_block() || lent_count == kMaxPositions) return false;
    const std::size_t length = pages::rounded_to_huge_pages(values.size() * sizeof(double));
    if (reinterpret_cast<std::uintptr_t>(home) % pages::kHugePage != 0 || !install_handler()) return false;
    if (!storage_take_range(length, offset)) return false;
    char *storage = reinterpret_cast<char *>(stack_.Stk) + offset;
    if (mremap(home, length, length, MREMAP_MAYMOVE | MREMAP_FIXED | MREMAP_DONTUNMAP, storage) == MAP_FAILED)
        return false;
    if (mprotect(storage, length, PROT_READ) != 0) {
        // Unprotected, a write would reach the caller's value: the pages go home, and the
        // caller copies.
        mremap(storage, length, length, MREMAP_MAYMOVE | MREMAP_FIXED | MREMAP_DONTUNMAP, home);
        return false;
    }
    lent[static_cast<std::size_t>(lent_count++)] = Lent{storage, home, length, false};
    return true;
}

void return_lent_inputs() {
    for (int k = 0; k < lent_count; ++k) {
        Lent &l = lent[static_cast<std::size_t>(k)];
        if (!l.copied) {
            // Each range was moved once and is moved back once; a refusal here would leave
            // the value reading zeros, so the value's own range is the target in every case.
            mremap(l.storage, l.length, l.length, MREMAP_MAYMOVE | MREMAP_FIXED | MREMAP_DONTUNMAP, l.home);
            mprotect(l.home, l.length, PROT_READ | PROT_WRITE);
        }
        mprotect(l.storage, l.length, PROT_READ | PROT_WRITE);
    }
    lent_count = 0;
    if (handler_installed) {
        sigaction(SIGSEGV, &previous_action, nullptr);
        handler_installed = false;
    }
}

}  // namespace tessel::detail
