// The drivers' variate searches know the signs at their range ends from bounds on the tails
// and skip evaluating the kernel there. A sign taken wrongly would change the search's
// direction or its verdict on the range, so each driver's answer (value, status and bound)
// must equal, bit for bit, that of the plain search of the exported routines with the same
// set-up, which evaluates the kernel at every point. The cases sit on both sides of where the
// bounds decide: targets of 0, tiny targets, parameters past the bounds' limits, and answers
// outside the range.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "kelvo/kelvo.h"

namespace {

struct Solved {
    int status = -9;
    double x = 0, bound = 0;
};

// The search of the exported routines over tail(v) - target, with the drivers' set-up; its
// verdict as the drivers report it (status 1 or 2 with the range end as bound).
Solved plain_search(const std::function<double(double)> &value, double start, double small, double big) {
    double abs_step = 0.5, rel_step = 0.5, factor = 5, rel_tol = 1e-13,
           abs_tol = rel_tol * std::numeric_limits<double>::min();
    dstinv_(&small, &big, &abs_step, &rel_step, &factor, &abs_tol, &rel_tol);
    Solved r;
    int status = 0, below = 0, above = 0;
    double x = start, fval = 0;
    dinvr_(&status, &x, &fval, &below, &above);
    for (int n = 0; status == 1 && n < 100000; ++n) {
        fval = value(x);
        dinvr_(&status, &x, &fval, &below, &above);
    }
    r.x = x;
    r.status = status == -1 ? (below ? 1 : 2) : status;
    if (status == -1) r.bound = below ? small : big;
    return r;
}

void expect_same(const Solved &driver, const Solved &plain) {
    EXPECT_EQ(driver.status, plain.status);
    EXPECT_EQ(driver.x, plain.x);
    if (plain.status != 0) {
        EXPECT_EQ(driver.bound, plain.bound);
    }
}

// The kernel's tail on the side the drivers solve on (the smaller), minus its target.
double tail_minus_target(double p, double q, double cum, double ccum) { return p <= q ? cum - p : ccum - q; }

// Targets as (P, Q) pairs: lower tails 0 (where allowed), tiny and moderate, and upper ones.
struct Pair {
    double p, q;
};

TEST(SearchEnds, TQuantile) {
    const Pair pairs[] = {{0.3, 0.7}, {1e-10, 1 - 1e-10}, {1e-300, 1}, {1e-320, 1}, {0.7, 0.3}, {1, 1e-300}};
    for (double df : {0.7, 1.0, 2.0, 2.2, 5.3, 1e3, 1e9, 1e11}) {
        for (const Pair &pq : pairs) {
            SCOPED_TRACE(testing::Message() << "df " << df << " p " << pq.p << " q " << pq.q);
            double p = pq.p, q = pq.q, d = df;
            const double start = dt1_(&p, &q, &d);
            if (!(std::fabs(start) <= 1e150)) {
                ADD_FAILURE() << "start " << start << " outside the search range";
                continue;
            }
            Solved driver;
            int two = 2;
            cdft_(&two, &p, &q, &driver.x, &d, &driver.status, &driver.bound);
            const Solved plain = plain_search(
                [&](double t) {
                    double cum, ccum;
                    cumt_(&t, &d, &cum, &ccum);
                    return tail_minus_target(p, q, cum, ccum);
                },
                start, -1e150, 1e150);
            expect_same(driver, plain);
        }
    }
}

TEST(SearchEnds, ChiSquareQuantile) {
    const Pair pairs[] = {{0, 1}, {1e-300, 1}, {0.05, 0.95}, {0.5, 0.5}, {0.95, 0.05}, {1, 1e-300}};
    for (double df : {1e-3, 0.5, 3.7, 1e4, 1e10, 1e11}) {
        for (const Pair &pq : pairs) {
            SCOPED_TRACE(testing::Message() << "df " << df << " p " << pq.p << " q " << pq.q);
            double p = pq.p, q = pq.q, d = df;
            Solved driver;
            int two = 2;
            cdfchi_(&two, &p, &q, &driver.x, &d, &driver.status, &driver.bound);
            const Solved plain = plain_search(
                [&](double x) {
                    double cum, ccum;
                    cumchi_(&x, &d, &cum, &ccum);
                    return tail_minus_target(p, q, cum, ccum);
                },
                5.0, 0.0, 1e300);
            expect_same(driver, plain);
        }
    }
}

TEST(SearchEnds, PoissonCount) {
    const Pair pairs[] = {{0, 1}, {1e-8, 1 - 1e-8}, {0.3, 0.7}, {0.7, 0.3}, {1 - 1e-12, 1e-12}};
    // Means around where e^(-XLAM) meets the targets (3 e^(-XLAM) = 0.3 at XLAM 2.3), past
    // the underflow of e^(-XLAM), and past the bound's limit.
    for (double xlam : {0.0, 1e-3, 2.0, 2.3, 10.0, 20.0, 800.0, 1e10, 1e11}) {
        for (const Pair &pq : pairs) {
            SCOPED_TRACE(testing::Message() << "xlam " << xlam << " p " << pq.p << " q " << pq.q);
            double p = pq.p, q = pq.q, lam = xlam;
            Solved driver;
            int two = 2;
            cdfpoi_(&two, &p, &q, &driver.x, &lam, &driver.status, &driver.bound);
            const Solved plain = plain_search(
                [&](double s) {
                    double cum, ccum;
                    cumpoi_(&s, &lam, &cum, &ccum);
                    return tail_minus_target(p, q, cum, ccum);
                },
                5.0, 0.0, 1e300);
            expect_same(driver, plain);
        }
    }
}

TEST(SearchEnds, BinomialCount) {
    const Pair pairs[] = {{0, 1}, {1e-30, 1}, {0.3, 0.7}, {0.7, 0.3}, {1, 1e-30}, {1, 0}};
    for (double xn : {3.0, 50.0, 1e11}) {
        for (double pr : {0.0, 0.01, 0.3, 1.0}) {
            for (const Pair &pq : pairs) {
                SCOPED_TRACE(testing::Message() << "xn " << xn << " pr " << pr << " p " << pq.p << " q " << pq.q);
                double p = pq.p, q = pq.q, n = xn, a = pr, b = 1 - pr;
                Solved driver;
                int two = 2;
                cdfbin_(&two, &p, &q, &driver.x, &n, &a, &b, &driver.status, &driver.bound);
                const Solved plain = plain_search(
                    [&](double s) {
                        double cum, ccum;
                        cumbin_(&s, &n, &a, &b, &cum, &ccum);
                        return tail_minus_target(p, q, cum, ccum);
                    },
                    xn < 5 ? xn / 2 : 5.0, 0.0, xn);
                expect_same(driver, plain);
            }
        }
    }
}

TEST(SearchEnds, FQuantile) {
    const Pair pairs[] = {{0, 1}, {0.3, 0.7}, {0.7, 0.3}, {1, 1e-300}};
    for (double dfn : {3.0, 1e10}) {
        for (double dfd : {1.5, 2.5, 7.5, 1e6, 1e11}) {
            for (const Pair &pq : pairs) {
                SCOPED_TRACE(testing::Message() << "dfn " << dfn << " dfd " << dfd << " p " << pq.p << " q " << pq.q);
                double p = pq.p, q = pq.q, m = dfn, n = dfd;
                Solved driver;
                int two = 2;
                cdff_(&two, &p, &q, &driver.x, &m, &n, &driver.status, &driver.bound);
                const Solved plain = plain_search(
                    [&](double f) {
                        double cum, ccum;
                        cumf_(&f, &m, &n, &cum, &ccum);
                        return tail_minus_target(p, q, cum, ccum);
                    },
                    5.0, 0.0, 1e300);
                expect_same(driver, plain);
            }
        }
    }
}

}  // namespace
