// What the noncentral chi-square and noncentral F drivers share with their kernels: the
// tails at the points one search has evaluated, kept for the rest of that search.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

namespace kelvo::cdf {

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
