// The cumulative kernels by name, each taking a reference table's arguments and giving {P, Q}
// (the complement of x or pr formed as 1 - x, exact for every row of the tables).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "kelvo/kelvo.h"

namespace kelvo_test {

using KernelArgs = std::vector<double>;

// Maps a kernel's name to a callable with one common signature, so a test can pick the kernel by a
// table row's function name and hand over the row's numbers in their order. Each entry works on
// its own copy of the arguments and returns a new vector with P first and Q second. The argument
// count is not checked, so a row must hold as many values as its kernel indexes.
inline const std::map<std::string, std::function<KernelArgs(KernelArgs)>> &cumulative_kernels() {
    using Args = KernelArgs;
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid; being const, the map is read with find or at, not operator[].
    static const std::map<std::string, std::function<Args(Args)>> kernels = {
        {"cumnor",
         [](Args a) {
             Args r(2);
             cumnor_(&a[0], &r[0], &r[1]);
             return r;
         }},
        {"cumgam",
         [](Args a) {
             Args r(2);
             cumgam_(&a[0], &a[1], &r[0], &r[1]);
             return r;
         }},
        {"cumchi",
         [](Args a) {
             Args r(2);
             cumchi_(&a[0], &a[1], &r[0], &r[1]);
             return r;
         }},
        {"cumpoi",
         [](Args a) {
             Args r(2);
             cumpoi_(&a[0], &a[1], &r[0], &r[1]);
             return r;
         }},
        {"cumbet",
         [](Args a) {
             Args r(2);
             // A row 0.25, 2, 3 gives y = 0.75, passed right after x and before the other two.
             double y = 1 - a[0];
             cumbet_(&a[0], &y, &a[1], &a[2], &r[0], &r[1]);
             return r;
         }},
        {"cumbin",
         [](Args a) {
             Args r(2);
             // Here the complement belongs to the third argument: 3, 10, 0.25 gives om = 0.75.
             double om = 1 - a[2];
             cumbin_(&a[0], &a[1], &a[2], &om, &r[0], &r[1]);
             return r;
         }},
        {"cumnbn",
         [](Args a) {
             Args r(2);
             // A named local, because the call needs an address to pass.
             double om = 1 - a[2];
             cumnbn_(&a[0], &a[1], &a[2], &om, &r[0], &r[1]);
             return r;
         }},
        {"cumf",
         [](Args a) {
             Args r(2);
             cumf_(&a[0], &a[1], &a[2], &r[0], &r[1]);
             return r;
         }},
        {"cumt",
         [](Args a) {
             Args r(2);
             cumt_(&a[0], &a[1], &r[0], &r[1]);
             return r;
         }},
        {"cumchn",
         [](Args a) {
             Args r(2);
             cumchn_(&a[0], &a[1], &a[2], &r[0], &r[1]);
             return r;
         }},
        {"cumfnc",
         [](Args a) {
             Args r(2);
             cumfnc_(&a[0], &a[1], &a[2], &a[3], &r[0], &r[1]);
             return r;
         }},
    };
    return kernels;
}

}  // namespace kelvo_test
