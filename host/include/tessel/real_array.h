// The elements of an interpreter matrix. It reads and writes like a std::vector<double>; its
// buffer is heap memory, or for large matrices a page block, which lets a toolbox call hand
// over the output a gateway wrote in host storage without copying it.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <vector>

#include "tessel/host_pages.h"

namespace tessel {

class RealArray {
public:
    using value_type = double;
    using size_type = std::size_t;
    using reference = double &;
    using const_reference = const double &;
    using iterator = double *;
    using const_iterator = const double *;

    RealArray() noexcept = default;
    RealArray(std::initializer_list<double> values) { assign(values.begin(), values.end()); }
    RealArray(const RealArray &other) { assign(other.begin(), other.end()); }
    RealArray(RealArray &&other) noexcept { take(other); }
    ~RealArray() { release(); }

    RealArray &operator=(const RealArray &other) {
        if (this != &other) assign(other.begin(), other.end());
        return *this;
    }
    RealArray &operator=(RealArray &&other) noexcept {
        if (this != &other) {
            release();
            take(other);
        }
        return *this;
    }
    RealArray &operator=(std::initializer_list<double> values) {
        assign(values.begin(), values.end());
        return *this;
    }
    // Assignment only, no converting constructor: `ok ? array : std::vector<double>{}` has
    // then one meaning, the vector.
    RealArray &operator=(const std::vector<double> &values) {
        assign(values.begin(), values.end());
        return *this;
    }
    operator std::vector<double>() const { return std::vector<double>(begin(), end()); }

    void assign(std::size_t count, double value);
    template <class Iterator>
    void assign(Iterator first, Iterator last) {
        auto count = static_cast<std::size_t>(std::distance(first, last));
        reallocate(count);
        for (double *out = data_; first != last; ++first, ++out) *out = static_cast<double>(*first);
    }

    // Lengthens to `count` elements, keeping the present ones and zeroing the new; the buffer
    // grows by half again at least, so a matrix grown one element at a time is copied only
    // a logarithmic number of times.
    void grow_to(std::size_t count);

    // Takes over a page block that holds `count` doubles from its start.
    static RealArray adopt(pages::Block block, std::size_t count) noexcept;
    // Whether the elements live in a page block.
    bool in_page_block() const noexcept { return block_.base != nullptr; }

    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    double *data() noexcept { return data_; }
    const double *data() const noexcept { return data_; }
    double *begin() noexcept { return data_; }
    double *end() noexcept { return data_ + size_; }
    const double *begin() const noexcept { return data_; }
    const double *end() const noexcept { return data_ + size_; }
    double &operator[](std::size_t i) noexcept { return data_[i]; }
    const double &operator[](std::size_t i) const noexcept { return data_[i]; }
    double &front() noexcept { return data_[0]; }
    double &back() noexcept { return data_[size_ - 1]; }
    const double &front() const noexcept { return data_[0]; }
    const double &back() const noexcept { return data_[size_ - 1]; }

    friend bool operator==(const RealArray &a, const RealArray &b) { return equal(a, b.begin(), b.size()); }
    friend bool operator==(const RealArray &a, const std::vector<double> &b) { return equal(a, b.data(), b.size()); }

private:
    // Room for `count` elements, contents unspecified, in the present buffer when it fits
    // without wasting half of it. True when the room is a new mapping, which reads as zeros.
    bool reallocate(std::size_t count);
    void release() noexcept;
    void take(RealArray &other) noexcept;
    static bool equal(const RealArray &a, const double *b, std::size_t count);

    double *data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    pages::Block block_;  // empty when data_ is heap memory
};

}  // namespace tessel
