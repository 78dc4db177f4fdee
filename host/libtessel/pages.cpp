// Page blocks: aligned anonymous mappings, moved with mremap.
#include "tessel/host_pages.h"

#include <sys/mman.h>

#include <cstdint>
#include <mutex>
#include <vector>

namespace tessel::pages {

void *reserve_aligned(std::size_t length) {
    // Over-reserve by one huge page, then give back the ends outside the aligned range.
    std::size_t span = length + kHugePage;
    void *raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    auto start = reinterpret_cast<std::uintptr_t>(raw);
    auto aligned = (start + kHugePage - 1) & ~std::uintptr_t{kHugePage - 1};
    if (aligned > start) munmap(raw, aligned - start);
    std::size_t tail = start + span - (aligned + length);
    if (tail > 0) munmap(reinterpret_cast<void *>(aligned + length), tail);
    auto *base = reinterpret_cast<void *>(aligned);
    // Refused where the system has no transparent huge pages, which only means small ones.
    madvise(base, length, MADV_HUGEPAGE);
    return base;
}

namespace {

// Freed blocks, oldest first. Committing and zeroing fresh pages costs almost half as much
// as the uniform fill that writes them, so a dropped result lends its pages to the next.
struct Freed {
    std::mutex lock;
    std::vector<Block> blocks;
    std::size_t bytes = 0;
};

Freed &freed() {
    static Freed *list = new Freed;  // never destroyed: values may be freed at exit
    return *list;
}

// The smallest freed block of at least `length`, the latest freed among equals (its pages
// are likeliest still cached), cut to `length`; empty when none fits.
Block take_freed(std::size_t length) {
    Freed &f = freed();
    std::lock_guard guard(f.lock);
    auto best = f.blocks.end();
    for (auto it = f.blocks.begin(); it != f.blocks.end(); ++it)
        if (it->length >= length && (best == f.blocks.end() || it->length <= best->length)) best = it;
    if (best == f.blocks.end()) return {};
    Block block = *best;
    f.blocks.erase(best);
    f.bytes -= block.length;
    if (block.length > length) munmap(static_cast<char *>(block.base) + length, block.length - length);
    return Block{block.base, length};
}

}  // namespace

Block map_block(std::size_t bytes, bool &zeroed) {
    std::size_t length = rounded_to_huge_pages(bytes);
    zeroed = false;
    if (Block block = take_freed(length); block.base) return block;
    void *base = reserve_aligned(length);
    if (!base) return {};
    zeroed = true;
    return Block{base, length};
}

void release_block(Block block) {
    if (!block.base) return;
    Freed &f = freed();
    std::lock_guard guard(f.lock);
    if (block.length > kKeepFreed) {
        munmap(block.base, block.length);
        return;
    }
    f.blocks.push_back(block);
    f.bytes += block.length;
    while (f.bytes > kKeepFreed) {
        munmap(f.blocks.front().base, f.blocks.front().length);
        f.bytes -= f.blocks.front().length;
        f.blocks.erase(f.blocks.begin());
    }
}

bool refill_from_freed(void *range, std::size_t length) {
    Block block = take_freed(length);
    if (!block.base) return false;
    if (mremap(block.base, length, length, MREMAP_MAYMOVE | MREMAP_FIXED, range) == MAP_FAILED) {
        munmap(block.base, length);
        return false;
    }
    return true;
}

Block move_into_block(void *from, std::size_t length) {
    // The destination is aligned as the source is, so that huge pages move whole.
    void *to = reserve_aligned(length);
    if (!to) return {};
    void *moved = mremap(from, length, length, MREMAP_MAYMOVE | MREMAP_FIXED | MREMAP_DONTUNMAP, to);
    if (moved == MAP_FAILED) {
        munmap(to, length);
        return {};
    }
    return Block{moved, length};
}

}  // namespace tessel::pages
