// The last few values of a pure computation within one call, by the exact bits of what it
// depends on: a value found here is the one computing it again would give, bit for bit (0
// and -0 apart, as the computation could tell them apart). A few entries, overwritten in
// turn; it lives on the stack of the call that owns it.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace kelvo {

template <std::size_t KeyWords, class Value, unsigned Entries>
class RecentValues {
public:
    using Key = std::array<std::uint64_t, KeyWords>;
    static std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }

    template <class Compute>
    Value find(const Key &key, Compute &&compute) {
        for (unsigned i = 0; i < filled_; ++i)
            if (entries_[i].key == key) return entries_[i].value;
        const Value value = compute();
        entries_[next_] = {key, value};
        next_ = (next_ + 1) % Entries;
        if (filled_ < Entries) ++filled_;
        return value;
    }

private:
    struct Entry {
        Key key;
        Value value;
    };
    std::array<Entry, Entries> entries_;  // read only once written
    unsigned filled_ = 0, next_ = 0;
};

}  // namespace kelvo
