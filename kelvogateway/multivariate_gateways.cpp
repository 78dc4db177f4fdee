// kelvo_grandmul, kelvo_grandmn and kelvo_grandmarkov: draws that are vectors, one column
// (multinomial, multivariate normal) or one row (Markov chain path) per draw.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "call_messages.h"
#include "gateway_common.h"
#include "gateways.h"
#include "kelvo/kelvo.h"

namespace {

using namespace kelvo::gateway;

// Raises error 999 with a translated printf-style message.
template <typename... Args>
void raise_formatted(const char *message, Args... args) {
    Tesselerror(999, gettext(message), args...);
}

struct Matrix {
    int rows = 0, cols = 0, index = 0;
};

bool fetch(int position, const char *code, Matrix &m) {
    return getrhsvar_(&position, const_cast<char *>(code), &m.rows, &m.cols, &m.index, 1);
}

constexpr int64_t kUniformBlock = 512;

// The smallest state q (1-based) with u < cumulative[q - 1], or the last state np when u is at
// least the row's total. The cumulative values never decrease, so that state is one more than
// the number of values not above u: counted without branches for a few states, found by
// binary search for many.
inline int next_state(const double *cumulative, int np, double u) {
    int below = 0;
    if (np <= 32) {
        for (int q = 0; q < np; ++q) below += cumulative[q] <= u;
    } else {
        below = static_cast<int>(std::upper_bound(cumulative, cumulative + np, u) - cumulative);
    }
    return below == np ? np : below + 1;
}

}  // namespace

extern "C" {

int tessel_kelvo_grandmul(char *fname) {
    if (!check_counts(fname, 3, 3, 1, 1)) return 0;
    Matrix draws, trials, probs;
    if (!fetch(1, "i", draws)) return 0;
    if (int64_t{draws.rows} * draws.cols != 1) {
        raise_named("%s: Wrong value for first input argument: Must be the number of random deviate.\n", fname);
        return 0;
    }
    int n = *tessel_istk(draws.index);
    if (!fetch(2, "i", trials)) return 0;
    if (int64_t{trials.rows} * trials.cols != 1) {
        raise_formatted("%s: Wrong size for input argument: Scalar expected for %s.\n", fname, "N");
        return 0;
    }
    int total = *tessel_istk(trials.index);
    if (!fetch(3, "d", probs)) return 0;
    if (probs.cols != 1) {
        raise_named("%s: Wrong size for input argument: Column vector expected.\n", fname);
        return 0;
    }
    int ncat = probs.rows + 1;
    int out = 0;
    if (!create_output(4, "i", ncat, n, out)) return 0;

    if (total < 0) {
        raise_plain("N < 0\n");
        return 0;
    }
    if (ncat <= 1) {
        raise_plain("Ncat <= 1\n");
        return 0;
    }
    const double *p = tessel_stk(probs.index);
    double sum = 0.0;
    for (int i = 1; i < ncat; ++i) {
        double pi = p[i - 1];
        sum += pi;
        // A NaN would pass both range tests and reach the binomial draw.
        if (std::isnan(pi)) {
            raise_formatted("P(%d) is NaN\n", i);
            return 0;
        }
        if (pi < 0) {
            raise_formatted("P(%d) < 0\n", i);
            return 0;
        }
        if (pi > 1) {
            raise_formatted("P(%d) > 1\n", i);
            return 0;
        }
    }
    if (sum > 1) {
        raise_plain("Sum of P(i) > 1\n");
        return 0;
    }
    // One call for all n vectors, so that the library sets up each category's binomial once.
    fill_genmul(tessel_istk(out), n, &total, tessel_stk(probs.index), &ncat);
    bind_output(1, 4);
    return 0;
}

// Takes (n, Mean, Cov): the number of draws, then the mean column and the covariance.
int tessel_kelvo_grandmn(char *fname) {
    if (!check_counts(fname, 3, 3, 1, 1)) return 0;
    int ln = 0;
    if (!fetch_single(fname, 1, "i", ln, kFirstNotScalar)) return 0;
    int n = *tessel_istk(ln);
    Matrix mean, cov;
    if (!fetch(2, "d", mean) || !fetch(3, "d", cov)) return 0;
    if (mean.cols != 1) {
        raise_named("%s: Wrong type for input argument: Column vector expected.\n", fname);
        return 0;
    }
    int p = mean.rows;
    if (cov.rows != cov.cols) {
        raise_named("%s: Wrong type for input argument: Square matrix expected.\n", fname);
        return 0;
    }
    if (cov.rows != p) {
        raise_named("%s: Wrong type for input arguments: Mean and Cov have incompatible dimensions\n", fname);
        return 0;
    }
    // The host holds at most 2^31 elements, so p * (p + 3) / 2 + 1 fits in 32 bits here.
    int parm_length = static_cast<int>(int64_t{p} * (p + 3) / 2 + 1);
    int first = input_count() + 1;
    int out = 0, work = 0, parm = 0;
    if (!create_output(first, "d", p, n, out) || !create_output(first + 1, "d", p, 1, work) ||
        !create_output(first + 2, "d", parm_length, 1, parm))
        return 0;
    if (p <= 0) {
        raise_named("%s: Wrong size for input arguments: Mean and Cov are of null size.\n", fname);
        return 0;
    }
    int ierr = 0;
    setgmn_(tessel_stk(mean.index), tessel_stk(cov.index), &p, &p, tessel_stk(parm), &ierr);
    if (ierr == 1) {
        raise_library_refusal(fname);
        return 0;
    }
    double *x = tessel_stk(out);
    for (int64_t j = 0; j < n; ++j) genmn_(tessel_stk(parm), x + j * p, tessel_stk(work));
    bind_output(1, first);
    return 0;
}

int tessel_kelvo_grandmarkov(char *fname) {
    if (!check_counts(fname, 3, 3, 1, 1)) return 0;
    Matrix steps, trans, starts;
    if (!fetch(1, "i", steps)) return 0;
    if (int64_t{steps.rows} * steps.cols != 1) {
        raise_named("%s: Wrong value for first input argument: Must be the number of random simulation.\n", fname);
        return 0;
    }
    int n = *tessel_istk(steps.index);
    if (!fetch(2, "d", trans) || !fetch(3, "i", starts)) return 0;
    int mp = trans.rows, np = trans.cols;
    if (mp != np && mp != 1) {
        raise_named("%s: Wrong second input argument: Square matrix or row vector expected.\n", fname);
        return 0;
    }
    int cnt = static_cast<int>(int64_t{starts.rows} * starts.cols);
    if (cnt == 0) {
        raise_plain("X0 is empty\n");
        return 0;
    }
    const int *x0 = tessel_istk(starts.index);
    for (int k = 1; k <= cnt; ++k) {
        if (x0[k - 1] < 1 || x0[k - 1] > np) {
            raise_formatted("%s: X0(%d) must be in the range [1,%d]\n", fname, k, np);
            return 0;
        }
    }
    int out = 0, table = 0;
    if (!create_output(4, "i", cnt, n, out) || !create_output(5, "d", mp, np + 1, table)) return 0;

    const double *P = tessel_stk(trans.index);
    for (int r = 1; r <= mp; ++r) {
        double sum = 0.0;
        for (int q = 1; q <= np; ++q) {
            double pq = P[(r - 1) + int64_t{q - 1} * mp];
            // A NaN would pass the range tests and make every step land on the last state.
            if (std::isnan(pq)) {
                raise_formatted("P(%d,%d) is NaN\n", r, q);
                return 0;
            }
            if (pq < 0) {
                raise_formatted("P(%d,%d) < 0\n", r, q);
                return 0;
            }
            if (pq > 1) {
                raise_formatted("P(%d,%d) > 1\n", r, q);
                return 0;
            }
            sum += pq;
        }
        if (std::fabs(sum - 1) > 1e-8) {
            raise_formatted("Sum of P(%d,1:%d)=%f ~= 1\n", r, np, sum);
            return 0;
        }
    }

    // Cumulative table, one row of np + 1 values (starting at 0) per row of P, each row kept
    // contiguous so that a step is a binary search.
    double *W = tessel_stk(table);
    const int64_t width = int64_t{np} + 1;
    for (int r = 0; r < mp; ++r) {
        double *row = W + r * width;
        row[0] = 0.0;
        for (int q = 1; q <= np; ++q) row[q] = row[q - 1] + P[r + int64_t{q - 1} * mp];
    }

    // Chain by chain, step by step, one uniform a step. The uniforms come in blocks from
    // fill_ranf, which gives exactly the values of successive ranf_ calls.
    int *path = tessel_istk(out);
    double uniforms[kUniformBlock];
    for (int k = 0; k < cnt; ++k) {
        int x = x0[k];
        for (int64_t first = 0; first < n; first += kUniformBlock) {
            int64_t block = std::min<int64_t>(kUniformBlock, n - first);
            fill_ranf(uniforms, block, 1.0, 0.0);
            for (int64_t j = first; j < first + block; ++j) {
                const double *row = W + (mp == 1 ? 0 : int64_t{x - 1}) * width;
                x = next_state(row + 1, np, uniforms[j - first]);
                path[k + j * cnt] = x;
            }
        }
    }
    bind_output(1, 4);
    return 0;
}

}  // extern "C"
