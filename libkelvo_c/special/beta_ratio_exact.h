// The incomplete beta ratio and its prefactors at a variable given to double-double length:
// x = x.hi + x.lo and y = y.hi + y.lo with x + y = 1 exactly in that sense. A caller that
// forms x as a quotient (the F and t distributions: dfd/(dfd + dfn f), df/(df + t^2)) loses
// up to an ulp of x in rounding it, and at large shapes the ratio moves by up to (a + b) times
// that; with the rounding error passed as the low part, the offset from the mode, the
// logarithms and the power terms are formed at the exact x. With zero low parts each entry
// gives exactly the results of its double-precision counterpart (bratio_, brcomp_, brcmp1_).
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "recent_values.h"
#include "special_support.h"

namespace kelvo::special {

// The part of x^a y^b / B(a, b) that depends on the shapes alone, for min(a, b) < 8, in the
// form both the power series and the prefactor of the recurrence build on: ln of the beta
// function's remaining factor, and the factors left in front of the exponential. The ratio
// often needs both at the same shapes and forms these once for the two.
struct BetaShapeTerms {
    double log_part = 0.0;      // subtracted from the exponent a ln x + b ln y
    double gamma_factor = 1.0;  // max(a, b) <= 1: Gamma(1 + a + b)/(Gamma(1 + a) Gamma(1 + b));
                                // 1 < max(a, b) < 8: 1 + gam1(c - 1), c the lowered max
    double sum_factor = 1.0;    // 1 < max(a, b) < 8: 1/Gamma(1 + min(a, b) + c - 1)
};
[[gnu::visibility("hidden")]] BetaShapeTerms beta_shape_terms(double a, double b);

// The factors of the expansion for large a and small b (bgrat_) that depend on the shapes
// alone: b/Gamma(b) in front of e^-z z^b, and the exponent ln(Gamma(a + b)/Gamma(a)) - b ln nu
// of its prefactor, with nu = a + (b - 1)/2.
struct GammaExpansionTerms {
    double b_over_gamma_b;
    double log_prefactor;
};
[[gnu::visibility("hidden")]] GammaExpansionTerms gamma_expansion_terms(double a, double b);

// The coefficients d_n (n = 1 .. 30) of that expansion's series, which depend on b alone:
// formed in order as the series asks for them, each from the ones before it.
class GammaSeriesCoefficients {
public:
    static constexpr int kTerms = 30;
    explicit GammaSeriesCoefficients(double b = 0.0) { reset(b); }
    void reset(double b) {
        b_ = b;
        formed_ = 0;
        cn_ = 1.0;
        n2_ = 0.0;
    }
    double b() const { return b_; }
    double d(int n) {
        while (formed_ < n) extend();
        return d_[n];
    }

private:
    void extend() {
        const int n = ++formed_;
        n2_ += 2.0;
        cn_ /= n2_ * (n2_ + 1.0);
        c_[n] = cn_;
        double s = 0.0;
        double coef = b_ - n;
        for (int i = 1; i <= n - 1; ++i) {
            s += coef * c_[i] * d_[n - i];
            coef += b_;
        }
        d_[n] = ((b_ - 0.5) - 0.5) * cn_ + s / n;
    }
    double b_, cn_, n2_;
    int formed_;
    double c_[kTerms + 1], d_[kTerms + 1];  // indexed from 1, as the expansion is written
};

// The factors 1 - b/n of the terms of the power series of I_x(a, b), formed in order as the
// series asks for them: the first kTerms of them (the longest series over the reference grid
// has 93 terms), any later ones left to the series itself.
class PowerSeriesFactors {
public:
    static constexpr int kTerms = 128;
    static double factor(double b, double n) { return 0.5 + (0.5 - b / n); }
    void reset(double b) {
        b_ = b;
        formed_ = 0;
    }
    double b() const { return b_; }
    // Term n, 1 <= n <= kTerms.
    double at(int n) {
        if (n > formed_) {
            factors_[n] = factor(b_, n);
            formed_ = n;
        }
        return factors_[n];
    }

private:
    double b_ = 0.0;
    int formed_ = 0;
    double factors_[kTerms + 1];  // indexed from 1; read only once formed, in order
};

// The shape terms met so far in one search, for its later evaluations: a search over the
// variable of the ratio keeps the shapes fixed (those of the t and F laws move with their
// degrees of freedom only) and meets the same few pairs again at every step. Each value is
// the one computing it again would give, bit for bit, keyed by the exact bits of the shapes;
// a few entries each, overwritten in turn. It belongs to one driver call, on its stack.
class BetaShapeMemo {
public:
    // beta_shape_terms is symmetric in its shapes, bit for bit (it orders them first, and
    // its one product of a factor of each is commutative), so a pair is kept once for both
    // orders. Shapes that are not NaN.
    BetaShapeTerms shape_terms(double a, double b) {
        const double small = std::min(a, b), large = std::max(a, b);
        return find(shape_terms_, small, large, [&] { return beta_shape_terms(small, large); });
    }
    GammaExpansionTerms gamma_expansion(double a, double b) {
        return find(gamma_expansion_, a, b, [&] { return gamma_expansion_terms(a, b); });
    }
    // Valid until the next call.
    PowerSeriesFactors &power_series(double b) { return power_series_.find(b); }
    GammaSeriesCoefficients &gamma_series(double b) { return gamma_series_.find(b); }

private:
    // Two pairs at most within one search of the t or F laws (the recurrence lowers one
    // shape by an integer that depends on which side of 1/2 the variable lies).
    template <class Value>
    using Table = RecentValues<2, Value, 4>;
    template <class Value, class Compute>
    static Value find(Table<Value> &table, double a, double b, Compute &&compute) {
        return table.find({Table<Value>::bits(a), Table<Value>::bits(b)}, compute);
    }
    // The factors or coefficients of a series (formed as far as it went) by the shape b they
    // depend on; two entries, the two series of the pairs a search meets.
    template <class Series>
    class SeriesTable {
    public:
        Series &find(double b) {
            const std::uint64_t key = std::bit_cast<std::uint64_t>(b);
            for (unsigned i = 0; i < filled_; ++i)
                if (std::bit_cast<std::uint64_t>(entries_[i].b()) == key) return entries_[i];
            Series &entry = entries_[next_];
            entry.reset(b);
            next_ = (next_ + 1) % kEntries;
            if (filled_ < kEntries) ++filled_;
            return entry;
        }

    private:
        static constexpr unsigned kEntries = 2;
        std::array<Series, kEntries> entries_;
        unsigned filled_ = 0, next_ = 0;
    };
    Table<BetaShapeTerms> shape_terms_;
    Table<GammaExpansionTerms> gamma_expansion_;
    SeriesTable<PowerSeriesFactors> power_series_;
    SeriesTable<GammaSeriesCoefficients> gamma_series_;
};

// The shape terms of (a, b), from the memo when there is one.
inline BetaShapeTerms beta_shape_terms(double a, double b, BetaShapeMemo *memo) {
    return memo ? memo->shape_terms(a, b) : beta_shape_terms(a, b);
}

// I_x(a, b) in *w and I_y(b, a) in *w1, with the error codes and methods of bratio_.
int beta_ratio_exact(double a, double b, DoubleDouble x, DoubleDouble y, double *w, double *w1, int *ierr);
// The same, with the shape terms taken from (and kept in) the caller's memo, if any.
[[gnu::visibility("hidden")]] int beta_ratio_exact(double a, double b, DoubleDouble x, DoubleDouble y, double *w,
                                                   double *w1, int *ierr, BetaShapeMemo *memo);

// I_x(a, b) and its complement where the law is a point mass at a/(a + b) to double precision
// (both shapes above 1e34, or a sum that overflows): placed by the sign of
// x b - y a = (a + b)(x - a/(a + b)), formed exactly from two-products (fma) of the quarter
// shapes, which cannot overflow; at the mass itself 1/2. One shape infinite puts the mass at
// 0 or 1; both infinite are taken as equal, the mass at 1/2. 0 < x < 1.
[[gnu::visibility("hidden")]] void point_mass_ratio(double a, double b, double x, double y, double *w, double *w1);

// x^a y^b / B(a, b) (brcomp_) and exp(mu) x^a y^b / B(a, b) (brcmp1_); the second takes
// the shape terms of (a, b) from its caller.
[[gnu::visibility("hidden")]] double beta_prefactor_exact(double a, double b, DoubleDouble x, DoubleDouble y,
                                                         BetaShapeMemo *memo = nullptr);
[[gnu::visibility("hidden")]] double beta_prefactor_scaled_exact(int mu, double a, double b, DoubleDouble x,
                                                                 DoubleDouble y, const BetaShapeTerms &terms);

}  // namespace kelvo::special
