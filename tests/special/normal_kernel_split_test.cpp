// The normal kernel's Gaussian factor from its table of exp(-k^2/2) against the same factor
// with both exponentials evaluated: the same bits at every truncation point k = n/1.6 the
// middle range and the tails reach, on both sides of each and of the range ends, for either
// sign; and the kernel itself at the range ends.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "normal_kernel.h"
#include "kelvo/kelvo.h"

namespace {

namespace normal = kelvo::special::normal;

// v and its eight neighbours on either side, for v and -v.
std::vector<double> around(double v) {
    std::vector<double> out;
    for (double sign : {1.0, -1.0}) {
        double up = sign * v, down = sign * v;
        for (int i = 0; i < 9; ++i) {
            out.push_back(up);
            out.push_back(down);
            up = std::nextafter(up, INFINITY);
            down = std::nextafter(down, -INFINITY);
        }
    }
    return out;
}

TEST(NormalKernelSplit, TableGivesTheDirectFactorAtEveryTruncationPoint) {
    std::vector<double> points = around(normal::kFirstRangeEnd);
    for (double v : around(normal::kSecondRangeEnd)) points.push_back(v);
    for (double v : around(std::nextafter(normal::kNoTail, 0.0))) points.push_back(v);
    for (int n = 1; n < normal::kSplitPoints; ++n)
        for (double v : around(n / 1.6)) points.push_back(v);
    // Factors r as the kernel passes them: of order 1 in the middle, 1/|z| in the tails.
    for (double v : points) {
        if (!(std::fabs(v) < normal::kNoTail)) continue;
        for (double r : {0.3989422804014327, 1.0 / std::fabs(v)})
            EXPECT_EQ(normal::gaussian_times(v, r), normal::gaussian_times_direct(v, r))
                << std::hexfloat << "v = " << v << ", r = " << r;
    }
    EXPECT_TRUE(std::isnan(normal::gaussian_times(std::nan(""), 1.0)));
}

// At the range ends the kernel continues across the change of approximation (Cody's
// functions agree there to about 1e-15) and keeps P + Q = 1.
TEST(NormalKernelSplit, KernelIsContinuousAcrossTheRangeEnds) {
    for (double end : {normal::kFirstRangeEnd, normal::kSecondRangeEnd}) {
        for (double sign : {1.0, -1.0}) {
            double at = sign * end, past = std::nextafter(at, sign * INFINITY);
            double p_at, q_at, p_past, q_past;
            cumnor_(&at, &p_at, &q_at);
            cumnor_(&past, &p_past, &q_past);
            EXPECT_NEAR(p_past / p_at, 1.0, 1e-14) << at;
            EXPECT_NEAR(q_past / q_at, 1.0, 1e-14) << at;
            EXPECT_NEAR(p_at + q_at, 1.0, 1e-15) << at;
        }
    }
}

}  // namespace
