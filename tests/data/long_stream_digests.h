// Written by tests/variates/stream_digest_test.cpp (KELVO_WRITE_LONG_STREAM_DIGESTS); do not
// edit. FNV-1a digests of 200,000 draws from mt of each case.
#pragma once

#include <cstdint>

namespace kelvo_test {

struct LongStreamDigest {
    const char *draws;
    uint64_t digest;
};

inline constexpr LongStreamDigest kLongStreamDigests[] = {
    {"genbet(0.5, 0.5)", 0xf0651652487e1811ull},
    {"genbet(30, 20)", 0x2aef95934df15d05ull},
    {"ignbin(100, 0.4)", 0x8c6f0b5429433f8aull},
    {"ignbin(1000, 0.7)", 0x92e5e09a2d91d6fdull},
    {"ignbin(60, 0.5)", 0x51c03d8ee80f8d42ull},
    {"ignpoi(1e6)", 0xd66b51ad927fd7b5ull},
    {"ignpoi(20)", 0xef7dc3bbeeb2b460ull},
    {"ignpoi(5)", 0x8663911f4225e49eull},
    {"sexpo", 0x241255656220eac8ull},
    {"sgamma(0.3)", 0x0f78fe34f5db02acull},
    {"sgamma(200)", 0x09340bb8b63c785full},
    {"sgamma(3.686)", 0xc143f5aaa2317379ull},
    {"snorm", 0x182cbead71efede0ull},
};

}  // namespace kelvo_test
