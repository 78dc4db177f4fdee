// FNV-1a over the bits of a run of values, 64 bits: the digest tables' hash.
#pragma once

#include <bit>
#include <cstdint>

namespace kelvo_test {

class Digest {
public:
    void add(double v) { add_bits(std::bit_cast<uint64_t>(v)); }
    void add_integer(int v) { add_bits(static_cast<uint64_t>(static_cast<int64_t>(v))); }
    uint64_t value() const { return hash_; }

private:
    void add_bits(uint64_t bits) {
        for (int k = 0; k < 8; ++k) {
            hash_ ^= (bits >> (8 * k)) & 0xffu;
            hash_ *= 0x100000001b3ull;
        }
    }
    uint64_t hash_ = 0xcbf29ce484222325ull;
};

}  // namespace kelvo_test
