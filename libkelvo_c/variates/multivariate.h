// Vector-valued deviates and the random permutation over a uniform source.
//
// Multivariate normal: mean + R^T z with z standard normal, R the upper Cholesky factor packed
// with the mean into a parameter vector (setgmn_). Multinomial: conditional binomial draws,
// one category after the other.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "uniform_source.h"
#include "deviate_caches.h"
#include "discrete.h"
#include "normal_exponential_gamma.h"

// Nothing here is exported: the library's instances stay inside it.
#pragma GCC visibility push(hidden)

namespace kelvo::variates {

// Position (1-based) of R(j, i), j <= i, in the parameter vector of dimension p: the upper
// triangle follows p and the mean, row by row.
inline long factor_position(int p, int j, int i) {
    return p + 1 + static_cast<long>(j - 1) * p - static_cast<long>(j - 1) * (j - 2) / 2 + (i - j + 1);
}

// genmn_: one draw x (p values) from parm, with work (p values) as scratch.
template <class U>
void multivariate_normal_deviate(U &source, DeviateCaches &caches, const double *parm, double *x, double *work) {
    int p = static_cast<int>(parm[0]);
    for (int i = 0; i < p; ++i) work[i] = standard_normal(source, caches);
    for (int i = 1; i <= p; ++i) {
        double s = 0.0;
        for (int j = 1; j <= i; ++j) s += parm[factor_position(p, j, i) - 1] * work[j - 1];
        x[i - 1] = s + parm[i];
    }
}

namespace multinomial_detail {

// The counts ix (ncat values) of n trials; binomial(category, trials) draws one conditional
// count, called for the categories in order.
template <class Binomial>
void counts(int n, int ncat, int *ix, Binomial &&binomial) {
    if (ncat < 1) return;  // no category to count into
    int ntot = n;
    for (int i = 0; i < ncat; ++i) ix[i] = 0;
    for (int icat = 0; icat < ncat - 1; ++icat) {
        ix[icat] = binomial(icat, ntot);
        ntot -= ix[icat];
        if (ntot <= 0) return;
    }
    ix[ncat - 1] = ntot;
}

// The conditional probabilities p[i] / (1 - p[0] - ... - p[i - 1]), one category after the
// other.
struct Conditional {
    const double *p;
    double sum = 1.0;

    double next(int icat) {
        double prob = p[icat] / sum;
        // Rounding in the running remainder can push the conditional probability just past 1.
        if (prob > 1.0) prob = 1.0;
        sum -= p[icat];
        return prob;
    }
};

// What a run of multinomial vectors shares: the conditional probabilities, the same in every
// vector, and binomial set-ups for the remaining counts, which vary. Each of the first
// kCategories categories keeps its probability and kSlots set-ups, by remaining count modulo
// kSlots; the later categories continue from the remainder after them, with the caches. The
// memo is bounded by kCategories whatever the number of categories and the counts.
struct Memo {
    static constexpr int kSlots = 16;
    static constexpr int kCategories = 256;
    std::vector<double> probability;
    std::vector<BinomialSetup> setups;
    Conditional rest;  // at category kCategories

    Memo(const double *p, int ncat)
        : probability(static_cast<size_t>(std::clamp(ncat - 1, 0, kCategories))),
          setups(probability.size() * kSlots),
          rest{p} {
        for (size_t icat = 0; icat < probability.size(); ++icat) probability[icat] = rest.next(static_cast<int>(icat));
    }
};

}  // namespace multinomial_detail

// genmul_: the counts ix (ncat values) of n trials; p holds the first ncat - 1 probabilities.
// Nothing is written when ncat < 1.
template <class U>
void multinomial_deviate(U &source, DeviateCaches &caches, int n, const double *p, int ncat, int *ix) {
    multinomial_detail::Conditional conditional{p};
    multinomial_detail::counts(n, ncat, ix, [&](int icat, int trials) {
        return binomial_deviate(source, caches, trials, conditional.next(icat));
    });
}

// count vectors of multinomial_deviate, vector j at ix + j ncat: the same draws and counts as
// count calls, with each conditional binomial set-up computed once per category and count.
template <class U>
void multinomial_deviates(U &source, DeviateCaches &caches, int n, const double *p, int ncat, int *ix, int64_t count) {
    if (ncat < 1 || count <= 0) return;
    using multinomial_detail::Memo;
    Memo memo(p, ncat);
    multinomial_detail::Conditional rest = memo.rest;
    auto binomial = [&](int icat, int trials) {
        if (icat >= Memo::kCategories) {
            if (icat == Memo::kCategories) rest = memo.rest;  // a new vector
            return binomial_deviate(source, caches, trials, rest.next(icat));
        }
        double prob = memo.probability[static_cast<size_t>(icat)];
        if (!(prob >= 0.0 && prob <= 1.0) || trials < 0) return kOutsideDomain;
        BinomialSetup &b = memo.setups[static_cast<size_t>(icat) * Memo::kSlots + (trials % Memo::kSlots)];
        if (b.n != trials) binomial_detail::set_up(b, prob, trials);  // the category fixes prob
        return binomial_detail::draw(source, b, nullptr);
    };
    for (int64_t j = 0; j < count; ++j) multinomial_detail::counts(n, ncat, ix + j * ncat, binomial);
}

// genprm_: permutes array (n values) in place, every order equally likely.
template <class U>
void permutation(U &source, DeviateCaches &, double *array, int n) {
    double high = n;
    for (int i = 1; i <= n; ++i) {
        double low = i;
        double drawn = uniform_integer(source, low, high);
        if (!(drawn >= low && drawn <= high)) return;  // a range that cannot be drawn from
        int j = static_cast<int>(drawn);
        double t = array[j - 1];
        array[j - 1] = array[i - 1];
        array[i - 1] = t;
    }
}

}  // namespace kelvo::variates

#pragma GCC visibility pop
