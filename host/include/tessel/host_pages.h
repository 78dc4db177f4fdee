// Page blocks: large buffers as their own anonymous mappings, aligned to a huge page and
// marked for transparent huge pages (used where the system allows them), so that a block
// can move between host storage and an interpreter value by remapping its pages instead of
// copying them, and a dropped block can lend its committed pages to the next one.
#pragma once

#include <cstddef>

namespace tessel::pages {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Buffers from this size on are page blocks: below it the rounding to whole huge pages
// wastes too much, and a heap copy costs little.
constexpr std::size_t kLargeBuffer = 2 * kHugePage;

struct Block {
    void *base = nullptr;
    std::size_t length = 0;  // a multiple of kHugePage
};

constexpr std::size_t rounded_to_huge_pages(std::size_t bytes) { return (bytes + kHugePage - 1) & ~(kHugePage - 1); }

// A block of at least `bytes`: a freed block of the right size when there is one (its pages
// are already committed), else a new mapping, which reads as zeros (`zeroed` tells which).
// An empty block when the system refuses.
Block map_block(std::size_t bytes, bool &zeroed);
// Keeps a block for reuse while the freed blocks stay within a bound, else unmaps it.
void release_block(Block block);
// Puts the pages of a freed block of `length` bytes at `range` (aligned, inside a mapping
// of ours), so that writing there commits nothing new. False when no freed block fits.
bool refill_from_freed(void *range, std::size_t length);
// The bound on the freed blocks kept: enough for a few large results in turn, small enough
// that a session which has dropped its large values does not go on holding much memory.
constexpr std::size_t kKeepFreed = std::size_t{256} << 20;
// Moves the pages of [from, from + length) into a new block, leaving the range mapped and
// empty (it reads as zeros afterwards). `from` and `length` are huge-page aligned. An empty
// block when the system refuses; the range is then untouched.
Block move_into_block(void *from, std::size_t length);
// Reserves `length` bytes of address space aligned to a huge page, pages committed only
// when touched; null when refused.
void *reserve_aligned(std::size_t length);

}  // namespace tessel::pages
