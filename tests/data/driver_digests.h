// Written by tests/cdf/driver_digest_test.cpp (KELVO_WRITE_DRIVER_DIGESTS); do not edit.
// FNV-1a digests of every driver's answers over its grid, per which.
#pragma once

#include <cstdint>

namespace kelvo_test {

struct DriverDigest {
    const char *driver;
    int which;
    int points;
    uint64_t digest;
};

inline constexpr DriverDigest kDriverDigests[] = {
    {"cdfbet", 1, 441, 0x047801b426bd1d20ull},
    {"cdfbet", 2, 441, 0x5061d3a50e717b10ull},
    {"cdfbet", 3, 441, 0x3b59bf7ad1c73160ull},
    {"cdfbet", 4, 441, 0x83e8f4fff58ef5a1ull},
    {"cdfbin", 1, 180, 0xb78372b0ca3e3940ull},
    {"cdfbin", 2, 180, 0x1a7f95e0a6fdfc35ull},
    {"cdfbin", 3, 180, 0x63bc6b79836c35c4ull},
    {"cdfbin", 4, 180, 0xda7685fb1b98cc06ull},
    {"cdfchi", 1, 72, 0x26610675eeb9d5e8ull},
    {"cdfchi", 2, 72, 0x4f97e2be33f5375dull},
    {"cdfchi", 3, 72, 0xd92761f4329df345ull},
    {"cdfchn", 1, 225, 0x640703548d27982cull},
    {"cdfchn", 2, 225, 0xba0c2b5eb4e4e6f9ull},
    {"cdfchn", 3, 225, 0xdcb6169f45b80857ull},
    {"cdfchn", 4, 225, 0x06951fa0606a3c1aull},
    {"cdff", 1, 240, 0x60d6b142a48f8650ull},
    {"cdff", 2, 240, 0x86b12c4684a30b97ull},
    {"cdff", 3, 240, 0xd36854c863a339a4ull},
    {"cdff", 4, 240, 0x4d0a8008a5914951ull},
    {"cdffnc", 1, 216, 0x0b1da026bfb892f2ull},
    {"cdffnc", 2, 216, 0x1c7610dfbbc42e5aull},
    {"cdffnc", 3, 216, 0xad1e006cd37e2adaull},
    {"cdffnc", 4, 216, 0x6737a15f87f156ceull},
    {"cdffnc", 5, 216, 0x283fa4bfc5bdafc6ull},
    {"cdfgam", 1, 168, 0xeb2b3db0fbedcfedull},
    {"cdfgam", 2, 168, 0x57ba5fc5e34c0303ull},
    {"cdfgam", 3, 168, 0x89ad8aa4fe2a7affull},
    {"cdfgam", 4, 168, 0xda6bf4184f189449ull},
    {"cdfnbn", 1, 80, 0xd941480f6fb4b53bull},
    {"cdfnbn", 2, 80, 0x2f514e3a956b346cull},
    {"cdfnbn", 3, 80, 0xfa830978e554286bull},
    {"cdfnbn", 4, 80, 0x2b6d7b217cd78b63ull},
    {"cdfnor", 1, 99, 0xb83d927f577fcecbull},
    {"cdfnor", 2, 99, 0x433cc70e95b441a8ull},
    {"cdfnor", 3, 99, 0x527cc37b257d2f9full},
    {"cdfnor", 4, 99, 0xe0dec9f5f49a1d35ull},
    {"cdfpoi", 1, 64, 0xf22f8bc1c6c2ca4full},
    {"cdfpoi", 2, 64, 0x848beba5c7004530ull},
    {"cdfpoi", 3, 64, 0x5f23f691f3c6d0a2ull},
    {"cdft", 1, 70, 0xe681a391c9915654ull},
    {"cdft", 2, 70, 0xde148dc3d59270f6ull},
    {"cdft", 3, 70, 0xac2b2172b794724cull},
};

}  // namespace kelvo_test
