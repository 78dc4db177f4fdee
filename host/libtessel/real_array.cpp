// Buffers of interpreter matrices: heap memory, or page blocks for large ones.
#include "tessel/real_array.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>

namespace tessel {

// Returns true only when the elements are known to read as zeros. Old contents survive only if the
// buffer is kept.
bool RealArray::reallocate(std::size_t count) {
    // With capacity 100, counts from 50 to 100 keep the buffer; 49 or 101 replace it.
    if (count <= capacity_ && count >= capacity_ / 2) {
        size_ = count;
        return false;
    }
    // Releasing first avoids holding both buffers and leaves the array empty if allocation throws.
    release();
    if (count == 0) return false;
    if (count > SIZE_MAX / sizeof(double)) throw std::bad_alloc();
    std::size_t bytes = count * sizeof(double);
    bool zeroed = false;
    if (bytes >= pages::kLargeBuffer) {
        block_ = pages::map_block(bytes, zeroed);
        if (!block_.base) throw std::bad_alloc();
        data_ = static_cast<double *>(block_.base);
    } else {
        data_ = static_cast<double *>(::operator new(bytes));
    }
    size_ = count;
    capacity_ = count;
    return zeroed;
}

// Negative zero equals 0.0 but has its sign bit set, so it is still written.
void RealArray::assign(std::size_t count, double value) {
    // A new mapping already reads as zeros: writing them would only commit its pages.
    if (reallocate(count) && value == 0.0 && !std::signbit(value)) return;
    std::fill(data_, data_ + size_, value);
}

void RealArray::grow_to(std::size_t count) {
    if (count <= size_) return;
    if (count > capacity_) {
        if (count > SIZE_MAX / sizeof(double)) throw std::bad_alloc();
        // From capacity 100, a count of 101 makes room for 150.
        std::size_t room = std::max(count, capacity_ + capacity_ / 2);
        if (room > SIZE_MAX / sizeof(double)) room = count;
        RealArray wider;
        wider.reallocate(room);
        std::copy(begin(), end(), wider.data_);
        // `wider` has size `room`, so the true size must be restored after the move.
        std::size_t kept = size_;
        *this = std::move(wider);
        size_ = kept;
    }
    // Spare capacity may hold old values.
    std::fill(data_ + size_, data_ + count, 0.0);
    size_ = count;
}

// The array now owns the block and releases it.
RealArray RealArray::adopt(pages::Block block, std::size_t count) noexcept {
    RealArray array;
    array.block_ = block;
    array.data_ = static_cast<double *>(block.base);
    array.size_ = count;
    array.capacity_ = count;
    return array;
}

void RealArray::release() noexcept {
    if (block_.base)
        pages::release_block(block_);
    else
        ::operator delete(data_);
    data_ = nullptr;
    size_ = capacity_ = 0;
    block_ = {};
}

// Frees nothing, so this array must hold no buffer of its own beforehand.
void RealArray::take(RealArray &other) noexcept {
    data_ = other.data_;
    size_ = other.size_;
    capacity_ = other.capacity_;
    block_ = other.block_;
    other.data_ = nullptr;
    other.size_ = other.capacity_ = 0;
    other.block_ = {};
}

// The size test comes first, so `b` is read only when the counts match. NaN elements compare
// unequal.
bool RealArray::equal(const RealArray &a, const double *b, std::size_t count) {
    return a.size_ == count && std::equal(a.begin(), a.end(), b);
}

}  // namespace tessel
