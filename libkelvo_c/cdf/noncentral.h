// What the noncentral chi-square and noncentral F drivers share with their kernels: the
// kernels with a memo that lives for one driver call, and the tails at the points one search
// has evaluated, kept for the rest of that search.
#pragma once

#include <array>

#include "recent_values.h"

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
        return weights_.find({Weights::bits(lambda), Weights::bits(j)}, compute);
    }

    template <class Compute>
    Central central(const FamilyKey &family, double j, Compute &&compute) {
        Centrals::Key key{};
        for (unsigned i = 0; i < family.size(); ++i) key[i] = Centrals::bits(family[i]);
        key[5] = Centrals::bits(j);
        return centrals_.find(key, compute);
    }

private:
    using Weights = RecentValues<2, double, 4>;
    using Centrals = RecentValues<6, Central, 4>;
    Weights weights_;
    Centrals centrals_;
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
        const std::array<double, 2> tails = recent_.find({Points::bits(at)}, [&] {
            std::array<double, 2> computed;
            kernel(computed[0], computed[1]);
            return computed;
        });
        cum = tails[0];
        ccum = tails[1];
    }

private:
    // The search returns to a point at most two evaluations after leaving it.
    using Points = RecentValues<1, std::array<double, 2>, 4>;
    Points recent_;
};

}  // namespace kelvo::cdf

#pragma GCC visibility pop
