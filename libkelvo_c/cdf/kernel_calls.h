// How a driver reaches its distribution's kernel: directly (the exported per-element drivers)
// or through a table of the kernel's values met so far in one call over many elements (the
// array functions). Each driver body is written once, as a template over the way it calls its
// kernel, and instantiated for both in its own source.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <utility>

#include "kelvo/kelvo.h"
#include "noncentral.h"

namespace kelvo::special {
class BetaShapeMemo;
}

namespace kelvo::cdf {

// cumt_ and cumf_ with the shape terms of the beta ratio kept in the caller's memo, or none
// (a single evaluation): a search over t or f keeps the ratio's shapes fixed.
[[gnu::visibility("hidden")]] int t_tails(double *t, double *df, double *cum, double *ccum,
                                          special::BetaShapeMemo *memo);
[[gnu::visibility("hidden")]] int f_tails(double *f, double *dfn, double *dfd, double *cum, double *ccum,
                                          special::BetaShapeMemo *memo);

// Calls the kernel itself.
template <auto Kernel>
struct DirectKernel {
    template <class... Pointers>
    void operator()(Pointers... arguments) const {
        Kernel(arguments...);
    }
};

// Calls the kernel (Inputs inputs, then cum and ccum, then whatever else it takes, such as the
// noncentral sums' memo, which changes no value) through a fixed table of its values,
// keyed by the exact bits of the inputs: a kernel is a function of its inputs alone, so a
// value taken from the table has the bits of the value computed again. Direct-mapped by a hash
// of those bits, a collision overwriting the older entry, so that its size never grows. It
// belongs to one array call, on that call's stack: the element-by-element searches of one call
// meet the same points again (the range ends, the start value, the first steps), and so do
// calls over recurring arguments.
template <auto Kernel, size_t Inputs>
class CachedKernel {
public:
    template <class... Arguments>
    void operator()(Arguments... arguments) {
        static_assert(sizeof...(Arguments) >= Inputs + 2, "the inputs, then cum and ccum");
        const std::tuple<Arguments...> all{arguments...};
        double *pointer[Inputs + 2];
        [&]<size_t... I>(std::index_sequence<I...>) { ((pointer[I] = std::get<I>(all)), ...); }
        (std::make_index_sequence<Inputs + 2>{});
        Key key;
        for (size_t i = 0; i < Inputs; ++i) key[i] = std::bit_cast<uint64_t>(*pointer[i]);
        const size_t slot = slot_of(key);
        Entry &entry = entries_[slot];
        const uint64_t filled_bit = uint64_t{1} << (slot % 64);
        if ((filled_[slot / 64] & filled_bit) != 0 && entry.key == key) {
            *pointer[Inputs] = entry.cum;
            *pointer[Inputs + 1] = entry.ccum;
            return;
        }
        Kernel(arguments...);
        entry.key = key;
        entry.cum = *pointer[Inputs];
        entry.ccum = *pointer[Inputs + 1];
        filled_[slot / 64] |= filled_bit;
    }

    static constexpr size_t kSlots = 256;

private:
    using Key = std::array<uint64_t, Inputs>;
    struct Entry {
        Key key;
        double cum, ccum;
    };

    // Multiplying carries every bit of the key into the top bits, which pick the slot.
    static size_t slot_of(const Key &key) {
        uint64_t h = 0;
        for (uint64_t k : key) h = (h ^ k) * 0x9E3779B97F4A7C15u;
        return static_cast<size_t>(h >> (64 - std::countr_zero(kSlots)));
    }

    static_assert(std::has_single_bit(kSlots) && kSlots % 64 == 0);
    std::array<uint64_t, kSlots / 64> filled_{};  // entries are read only once written
    std::array<Entry, kSlots> entries_;
};

// The driver bodies, each over its kernel called through `Kernel` (DirectKernel or
// CachedKernel of that kernel); the arguments and results are those of the exported driver.
// Internal to the library, so that its calls to them bind within it and can be inlined.
template <class Kernel>
[[gnu::visibility("hidden")]] int beta_driver(Kernel &cumbet, int *which, double *p, double *q, double *x, double *y,
                                              double *a, double *b, int *status, double *bound);
template <class Kernel>
[[gnu::visibility("hidden")]] int binomial_driver(Kernel &cumbin, int *which, double *p, double *q, double *s,
                                                  double *xn, double *pr, double *ompr, int *status, double *bound);
template <class Kernel>
[[gnu::visibility("hidden")]] int negative_binomial_driver(Kernel &cumnbn, int *which, double *p, double *q, double *s,
                                                           double *xn, double *pr, double *ompr, int *status,
                                                           double *bound);
template <class Kernel>
[[gnu::visibility("hidden")]] int chi_square_driver(Kernel &cumchi, int *which, double *p, double *q, double *x,
                                                    double *df, int *status, double *bound);
template <class Kernel>
[[gnu::visibility("hidden")]] int f_driver(Kernel &cumf, int *which, double *p, double *q, double *f, double *dfn,
                                           double *dfd, int *status, double *bound);
template <class Kernel>
[[gnu::visibility("hidden")]] int gamma_driver(Kernel &cumgam, int *which, double *p, double *q, double *x,
                                               double *shape, double *rate, int *status, double *bound);
template <class Kernel>
[[gnu::visibility("hidden")]] int poisson_driver(Kernel &cumpoi, int *which, double *p, double *q, double *s,
                                                 double *xlam, int *status, double *bound);
template <class Kernel>
[[gnu::visibility("hidden")]] int noncentral_chi_square_driver(Kernel &cumchn, int *which, double *p, double *q,
                                                               double *x, double *df, double *pnonc, int *status,
                                                               double *bound);
template <class Kernel>
[[gnu::visibility("hidden")]] int noncentral_f_driver(Kernel &cumfnc, int *which, double *p, double *q, double *f,
                                                      double *dfn, double *dfd, double *pnonc, int *status,
                                                      double *bound);
template <class Kernel>
[[gnu::visibility("hidden")]] int t_driver(Kernel &cumt, int *which, double *p, double *q, double *t, double *df,
                                           int *status, double *bound);

// The cached kernels the array functions use; the drivers' sources instantiate their bodies
// for them (and for DirectKernel, for the exported drivers, where they are used).
using CachedBeta = CachedKernel<cumbet_, 4>;
using CachedBinomial = CachedKernel<cumbin_, 4>;
using CachedNegativeBinomial = CachedKernel<cumnbn_, 4>;
using CachedChiSquare = CachedKernel<cumchi_, 2>;
using CachedF = CachedKernel<f_tails, 3>;
using CachedGamma = CachedKernel<cumgam_, 2>;
using CachedPoisson = CachedKernel<cumpoi_, 2>;
using CachedT = CachedKernel<t_tails, 2>;
using CachedNoncentralChiSquare = CachedKernel<noncentral_chi_square, 3>;
using CachedNoncentralF = CachedKernel<noncentral_f, 4>;

}  // namespace kelvo::cdf
