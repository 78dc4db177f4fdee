// What the noncentral chi-square and noncentral F drivers share with their kernels: the
// kernels with a memo that lives for one driver call, and the tails at the points one search
// has evaluated, kept for the rest of that search.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#pragma GCC visibility push(hidden)

namespace kelvo::cdf {

// Values a search reuses across its evaluations of the noncentral sums, each with the bits
// computing it again would give: the Poisson weight at an anchor index (same lambda) and the
// central tails and increment at an anchor (same central family, whose parameters are the
// key). A few entries each, overwritten in turn; a search over the noncentrality keeps the
// family, one over a variate or the degrees of freedom keeps lambda.
class SumMemo {
public:
    using FamilyKey = std::array<double, 5>;  // a tag for the family, then its parameters
    struct Central {
        double p, q, d;
    };

    template <class Compute>
    double weight(double lambda, double j, Compute &&compute) {
        const std::array<std::uint64_t, 2> key{bits(lambda), bits(j)};
        for (unsigned i = 0; i < weights_filled_; ++i)
            if (weights_[i].key == key) return weights_[i].w;
        const double w = compute();
        weights_[next_weight_] = {key, w};
        next_weight_ = (next_weight_ + 1) % kEntries;
        if (weights_filled_ < kEntries) ++weights_filled_;
        return w;
    }

    template <class Compute>
    Central central(const FamilyKey &family, double j, Compute &&compute) {
        std::array<std::uint64_t, 6> key{};
        for (unsigned i = 0; i < family.size(); ++i) key[i] = bits(family[i]);
        key[5] = bits(j);
        for (unsigned i = 0; i < centrals_filled_; ++i)
            if (centrals_[i].key == key) return centrals_[i].value;
        const Central value = compute();
        centrals_[next_central_] = {key, value};
        next_central_ = (next_central_ + 1) % kEntries;
        if (centrals_filled_ < kEntries) ++centrals_filled_;
        return value;
    }

private:
    static constexpr unsigned kEntries = 4;
    static std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }
    struct WeightEntry {
        std::array<std::uint64_t, 2> key;
        double w;
    };
    struct CentralEntry {
        std::array<std::uint64_t, 6> key;
        Central value;
    };
    std::array<WeightEntry, kEntries> weights_;
    std::array<CentralEntry, kEntries> centrals_;
    unsigned weights_filled_ = 0, next_weight_ = 0, centrals_filled_ = 0, next_central_ = 0;
};

// cumchn_ and cumfnc_ with the caller's memo, or none (a single evaluation).
int noncentral_chi_square(double *x, double *df, double *pnonc, double *cum, double *ccum, SumMemo *memo);
int noncentral_f(double *f, double *dfn, double *dfd, double *pnonc, double *cum, double *ccum, SumMemo *memo);

// The last few points of one search and both tails there. A bracketing search comes back to
// the two points where it saw the sign change; the kernels are pure, so the tails found
// there before are the ones a new evaluation would give, bit for bit. Points are matched by
// their bits (0 and -0 apart, as the kernels could tell them apart).
class RecentTails {
public:
    template <class Kernel>
    void evaluate(double at, Kernel &&kernel, double &cum, double &ccum) {
        const std::uint64_t key = std::bit_cast<std::uint64_t>(at);
        for (unsigned i = 0; i < filled_; ++i)
            if (entries_[i].key == key) {
                cum = entries_[i].cum;
                ccum = entries_[i].ccum;
                return;
            }
        kernel(cum, ccum);
        entries_[next_] = {key, cum, ccum};
        next_ = (next_ + 1) % kSize;
        if (filled_ < kSize) ++filled_;
    }

private:
    // The search returns to a point at most two evaluations after leaving it.
    static constexpr unsigned kSize = 4;
    struct Entry {
        std::uint64_t key;
        double cum, ccum;
    };
    std::array<Entry, kSize> entries_{};
    unsigned filled_ = 0, next_ = 0;
};

}  // namespace kelvo::cdf

#pragma GCC visibility pop
