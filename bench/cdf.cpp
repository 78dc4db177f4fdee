// Distribution functions, nanoseconds per element: ours through the whole host call
// (kelvo_cdf*(option, ...) over 10^5 varied elements: arguments into host storage, dispatch,
// checks, the driver per element, the results back to interpreter values) and the driver
// called directly per element, against Boost.Math (in double, promote_double<false>) and GSL
// (gsl_cdf_*) where they have the same function. Contenders run in turn for several rounds;
// the best round of each is kept and compared with the fastest peer.
#include <benchmark/benchmark.h>

#include <gsl/gsl_cdf.h>
#include <gsl/gsl_errno.h>

#include <boost/math/distributions/beta.hpp>
#include <boost/math/distributions/binomial.hpp>
#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/gamma.hpp>
#include <boost/math/distributions/negative_binomial.hpp>
#include <boost/math/distributions/non_central_chi_squared.hpp>
#include <boost/math/distributions/non_central_f.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/poisson.hpp>
#include <boost/math/distributions/students_t.hpp>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench_common.h"
#include "kelvo/kelvo.h"
#include "tessel/host_runtime.h"

namespace {

namespace bm = boost::math;
using Policy = bm::policies::policy<bm::policies::promote_double<false>>;

// One number ties the program together: the length of the input columns, the loop bound in
// per_element, the column count of the host values and the divisor given to the reporter. A
// changed value therefore keeps the figures per element.
constexpr int kCount = 100000;
// Each contender is registered once per round, so this is also the number of timings from which
// its best is taken.
constexpr int kRounds = 5;

// Varied inputs: probabilities in (0.01, 0.99) and a variate spread around each
// distribution's bulk, fixed by a simple congruential sequence.
std::vector<double> spread(double low, double high, unsigned seed) {
    // The same seed gives the same column on every run, so the host call, the library and the
    // peers are timed on identical data.
    std::vector<double> v(kCount);
    unsigned s = seed;
    for (double &x : v) {
        // Unsigned arithmetic wraps around on overflow, and that wrap is the modulus of the
        // sequence. From seed 1 the first s is 1664525 + 1013904223 = 1015568748.
        s = s * 1664525u + 1013904223u;
        // The shift drops the low 8 bits, the least random ones of such a sequence, and leaves 24
        // bits, so the fraction runs from 0 to just under 1. For seed 1 it is 3967065 / 2^24 =
        // 0.2365, and with the range 0.01 to 0.99 the first x is about 0.2417.
        x = low + (high - low) * (s >> 8) / double(1u << 24);
    }
    return v;
}
// Flooring spread(0, 30, ...) gives whole counts from 0 to 29; the upper end itself does not
// occur. The values are not negative, so the GSL peers can convert them to unsigned without loss.
std::vector<double> integers(std::vector<double> v) {
    for (double &x : v) x = std::floor(x);
    return v;
}

// This must stay above kQ: namespace-scope variables of one source file are initialized in the
// order they are defined, and kQ's initializer reads kP.
const std::vector<double> kP = spread(0.01, 0.99, 1);
// The drivers take a probability together with its complement, so the complements are worked out
// here once and stay out of the timed loops.
const std::vector<double> kQ = [] {
    std::vector<double> q(kP.size());
    for (size_t i = 0; i < q.size(); ++i) q[i] = 1.0 - kP[i];
    return q;
}();
// A fixed parameter is passed to the host as a full column too, so the inputs of a case share one
// length.
std::vector<double> constant(double c) { return std::vector<double>(kCount, c); }

// Results are summed into this global so that the compiler cannot drop the calls being timed. Its
// value is not printed, so an infinite or NaN result from a contender does no harm here.
double sink = 0;

// One row of the report, with the same problem stated several times: as columns for the host, and
// as functions of an element index for the library and the peers. These statements must agree on
// data and parameters or the ratios compare different work.
struct Case {
    // The key under which timings are found again: main registers "NAME ours library" or "NAME
    // boost" and later looks up the same strings. Two cases with one name would merge their
    // timings.
    std::string name;
    std::string function, option;             // the interpreter call
    // The order is that of the interpreter call, which can differ from the driver's. For "normal
    // X" the host gets 0, 1, P, Q, while the driver gets P, Q, the result, 0, 1.
    std::vector<std::vector<double>> inputs;  // its inputs after the option
    std::function<double(size_t)> library;    // our driver for element i
    // May be empty; the report then shows "-" and no ratios.
    std::vector<std::pair<std::string, std::function<double(size_t)>>> peers;
    // Only printed beside the measured ratios; missing it does not fail the run.
    double target;  // largest ratio to the fastest peer aimed for (0: no peer)
};

// The library and the peers both pass through this loop and the same std::function call, so that
// overhead is part of both figures and favours neither.
void per_element(benchmark::State &state, const std::function<double(size_t)> &f) {
    for (auto _ : state) {
        double total = 0;
        // Adding up the results makes each call count; an unused result could let the optimizer
        // remove an inlined peer.
        for (size_t i = 0; i < kCount; ++i) total += f(i);
        sink += total;
        benchmark::DoNotOptimize(sink);
    }
}

// Our drivers per element: the inputs of the option in driver order, the result read back.
template <class Driver, class... Args>
double drive(Driver d, int which, double *result, Args... args) {
    // The driver's argument list ends with these two outputs, so they need storage, but only
    // *result is handed back.
    int status = 0;
    double bound = 0;
    // The driver takes its arguments by address, including the selector. `result` must be one of
    // the pointers in `args`, namely the one in the position that `which` asks for; otherwise the
    // value returned would not be the one computed.
    d(&which, args..., &status, &bound);
    return *result;
}

// Builds the whole table before anything is timed. The functions in it run long after this call
// has returned, so they may refer only to statics, globals or captured copies.
std::vector<Case> cases() {
    // Static because the lambdas use these columns by name without capturing them. A [=] lambda
    // copies the Boost distribution it needs but still reads the one shared column. Each column
    // has its own seed, so the cases do not share a sequence.
    static auto x_norm = spread(-3, 3, 2), x_chi = spread(0.2, 12, 3), x_gam = spread(0.2, 8, 4),
                x_bet = spread(0.02, 0.98, 5), f_f = spread(0.1, 5, 6), t_t = spread(-4, 4, 7),
                s_bin = integers(spread(0, 30, 8)), s_poi = integers(spread(0, 25, 9)),
                s_nbn = integers(spread(0, 20, 10)), x_chn = spread(0.5, 20, 11), f_fnc = spread(0.1, 6, 12),
                p_t = spread(0.55, 0.95, 13), q_t = [] {
                    // p_t has to be declared before q_t, which is computed from it. For example,
                    // 0.55 becomes 0.45.
                    auto v = p_t;
                    for (double &x : v) x = 1 - x;
                    return v;
                }();
    // Tail depths of the normal quantile: probabilities within a factor 1.5 of 1e-10 and of
    // 1e-300, with their complements.
    static auto p_e10 = spread(0.5e-10, 1.5e-10, 14), p_e300 = spread(0.5e-300, 1.5e-300, 15);
    // Near 1 a double resolves steps of about 1e-16, so 1 - 1e-10 differs from 1 but keeps only
    // about six digits of the small probability. The accurate figure is the one in p_e10.
    static auto q_e10 =
                    [] {
                        auto v = p_e10;
                        for (double &x : v) x = 1 - x;
                        return v;
                    }(),
                q_e300 = [] {
                    auto v = p_e300;
                    // Here the subtraction rounds to exactly 1.0, since 1e-300 is far below the
                    // spacing of doubles near 1. The tail is then described by the small member of
                    // the pair alone.
                    for (double &x : v) x = 1 - x;
                    return v;
                }();
    // Scratch arguments shared by the library lambdas, since the drivers need addresses. Each
    // lambda loads its inputs again before its call, and the letters change meaning from row to
    // row. The sharing also means that these lambdas must not run on several threads at once.
    static double a, b, c, d, e, f;
    using bm::cdf;
    using bm::quantile;
    // The distributions are built once and copied into the lambdas, so constructing them is not
    // timed. Their parameters are written again in the host columns, the library lambda and the
    // GSL call of a row; a change has to be made in all of them.
    const bm::normal_distribution<double, Policy> normal(0, 1);
    const bm::chi_squared_distribution<double, Policy> chi(3.7);
    // With a second parameter of 1, a scale and a rate are the same number, so the gamma rows
    // describe one distribution whichever of the two a library expects.
    const bm::gamma_distribution<double, Policy> gam(2.5, 1);
    const bm::beta_distribution<double, Policy> beta(2.5, 3.5);
    const bm::fisher_f_distribution<double, Policy> fd(3, 7.5);
    const bm::students_t_distribution<double, Policy> t(5.3);
    const bm::binomial_distribution<double, Policy> bin(50, 0.3);
    const bm::poisson_distribution<double, Policy> poi(10);
    const bm::negative_binomial_distribution<double, Policy> nbn(5, 0.3);
    const bm::non_central_chi_squared_distribution<double, Policy> chn(3, 2);
    const bm::non_central_f_distribution<double, Policy> fnc(3, 7.5, 2);
    // The order of the rows here is the order in which they run within a round and the order in
    // which they are printed.
    return {
        // P and Q.
        {"normal P",
         "kelvo_cdfnor",
         "PQ",
         {x_norm, constant(0), constant(1)},
         [](size_t i) {
             a = x_norm[i], b = 0, c = 1;
             // With selector 1 the driver computes the probabilities: P goes to d, which is also
             // the result pointer, and Q goes to e. That is why &d appears twice in a row, once
             // for drive and once for the driver.
             return drive(cdfnor_, 1, &d, &d, &e, &a, &b, &c);
         },
         {{"boost", [=](size_t i) { return cdf(normal, x_norm[i]); }},
          {"gsl", [](size_t i) { return gsl_cdf_ugaussian_P(x_norm[i]); }}},
         1.0},
        {"chi-square(3.7) P",
         "kelvo_cdfchi",
         "PQ",
         {x_chi, constant(3.7)},
         [](size_t i) {
             a = x_chi[i], b = 3.7;
             return drive(cdfchi_, 1, &d, &d, &e, &a, &b);
         },
         {{"boost", [=](size_t i) { return cdf(chi, x_chi[i]); }},
          {"gsl", [](size_t i) { return gsl_cdf_chisq_P(x_chi[i], 3.7); }}},
         1.5},
        {"gamma(2.5) P",
         "kelvo_cdfgam",
         "PQ",
         {x_gam, constant(2.5), constant(1)},
         [](size_t i) {
             a = x_gam[i], b = 2.5, c = 1;
             return drive(cdfgam_, 1, &d, &d, &e, &a, &b, &c);
         },
         {{"boost", [=](size_t i) { return cdf(gam, x_gam[i]); }},
          {"gsl", [](size_t i) { return gsl_cdf_gamma_P(x_gam[i], 2.5, 1); }}},
         1.5},
        {"beta(2.5, 3.5) P",
         "kelvo_cdfbet",
         "PQ",
         {x_bet,
          [&] {
              // The host needs 1 - x as a column of its own, built here while the table is made.
              // The library lambda does the same subtraction per element inside the timed loop.
              auto y = x_bet;
              for (double &v : y) v = 1 - v;
              return y;
          }(),
          constant(2.5), constant(3.5)},
         [](size_t i) {
             a = x_bet[i], b = 1 - a, c = 2.5, d = 3.5;
             // Four inputs fill a to d, so the outputs move on to e and f. An output that shared a
             // variable with an input would overwrite it.
             return drive(cdfbet_, 1, &e, &e, &f, &a, &b, &c, &d);
         },
         {{"boost", [=](size_t i) { return cdf(beta, x_bet[i]); }},
          {"gsl", [](size_t i) { return gsl_cdf_beta_P(x_bet[i], 2.5, 3.5); }}},
         1.0},
        {"F(3, 7.5) P",
         "kelvo_cdff",
         "PQ",
         {f_f, constant(3), constant(7.5)},
         [](size_t i) {
             a = f_f[i], b = 3, c = 7.5;
             return drive(cdff_, 1, &d, &d, &e, &a, &b, &c);
         },
         {{"boost", [=](size_t i) { return cdf(fd, f_f[i]); }},
          {"gsl", [](size_t i) { return gsl_cdf_fdist_P(f_f[i], 3, 7.5); }}},
         1.0},
        {"t(5.3) P",
         "kelvo_cdft",
         "PQ",
         {t_t, constant(5.3)},
         [](size_t i) {
             a = t_t[i], b = 5.3;
             return drive(cdft_, 1, &d, &d, &e, &a, &b);
         },
         {{"boost", [=](size_t i) { return cdf(t, t_t[i]); }},
          {"gsl", [](size_t i) { return gsl_cdf_tdist_P(t_t[i], 5.3); }}},
         1.0},
        {"binomial(50, 0.3) P",
         "kelvo_cdfbin",
         "PQ",
         {s_bin, constant(50), constant(0.3), constant(0.7)},
         [](size_t i) {
             // Both 0.3 and its complement 0.7 are inputs of our driver. GSL takes the probability
             // before the number of trials, the reverse of our order, so the arguments cannot be
             // copied across as they stand.
             a = s_bin[i], b = 50, c = 0.3, d = 0.7;
             return drive(cdfbin_, 1, &e, &e, &f, &a, &b, &c, &d);
         },
         {{"boost", [=](size_t i) { return cdf(bin, s_bin[i]); }},
          {"gsl", [](size_t i) { return gsl_cdf_binomial_P(unsigned(s_bin[i]), 0.3, 50); }}},
         1.0},
        {"Poisson(10) P",
         "kelvo_cdfpoi",
         "PQ",
         {s_poi, constant(10)},
         [](size_t i) {
             a = s_poi[i], b = 10;
             return drive(cdfpoi_, 1, &d, &d, &e, &a, &b);
         },
         {{"boost", [=](size_t i) { return cdf(poi, s_poi[i]); }},
          {"gsl", [](size_t i) { return gsl_cdf_poisson_P(unsigned(s_poi[i]), 10); }}},
         1.0},
        {"negative binomial(5, 0.3) P",
         "kelvo_cdfnbn",
         "PQ",
         {s_nbn, constant(5), constant(0.3), constant(0.7)},
         [](size_t i) {
             // The counts run from 0 to 19 and stand for failures before the fifth success, the
             // convention that Boost and GSL share.
             a = s_nbn[i], b = 5, c = 0.3, d = 0.7;
             return drive(cdfnbn_, 1, &e, &e, &f, &a, &b, &c, &d);
         },
         {{"boost", [=](size_t i) { return cdf(nbn, s_nbn[i]); }},
          {"gsl", [](size_t i) { return gsl_cdf_negative_binomial_P(unsigned(s_nbn[i]), 0.3, 5); }}},
         1.0},
        {"noncentral chi-square P",
         "kelvo_cdfchn",
         "PQ",
         {x_chn, constant(3), constant(2)},
         [](size_t i) {
             // GSL has no noncentral distribution functions, so Boost is the only peer and the
             // ratio is to it alone.
             a = x_chn[i], b = 3, c = 2;
             return drive(cdfchn_, 1, &d, &d, &e, &a, &b, &c);
         },
         {{"boost", [=](size_t i) { return cdf(chn, x_chn[i]); }}},
         1.0},
        {"noncentral F P",
         "kelvo_cdffnc",
         "PQ",
         {f_fnc, constant(3), constant(7.5), constant(2)},
         [](size_t i) {
             a = f_fnc[i], b = 3, c = 7.5, d = 2;
             return drive(cdffnc_, 1, &e, &e, &f, &a, &b, &c, &d);
         },
         {{"boost", [=](size_t i) { return cdf(fnc, f_fnc[i]); }}},
         1.0},
        // Variates.
        {"normal X",
         "kelvo_cdfnor",
         "X",
         {constant(0), constant(1), kP, kQ},
         [](size_t i) {
             a = kP[i], b = kQ[i], c = 0, d = 1;
             // With selector 2 the probabilities become inputs and the third position becomes the
             // output, so e is both the result pointer and the driver's third data argument.
             return drive(cdfnor_, 2, &e, &a, &b, &e, &c, &d);
         },
         {{"boost", [=](size_t i) { return quantile(normal, kP[i]); }},
          {"gsl", [](size_t i) { return gsl_cdf_ugaussian_Pinv(kP[i]); }}},
         5.0},
        {"normal X at P 1e-10",
         "kelvo_cdfnor",
         "X",
         {constant(0), constant(1), p_e10, q_e10},
         [](size_t i) {
             a = p_e10[i], b = q_e10[i], c = 0, d = 1;
             return drive(cdfnor_, 2, &e, &a, &b, &e, &c, &d);
         },
         {{"boost", [=](size_t i) { return quantile(normal, p_e10[i]); }},
          {"gsl", [](size_t i) { return gsl_cdf_ugaussian_Pinv(p_e10[i]); }}},
         3.0},
        {"normal X at P 1e-300",
         "kelvo_cdfnor",
         "X",
         {constant(0), constant(1), p_e300, q_e300},
         [](size_t i) {
             // b is exactly 1.0 here, so a solution worked from the complement alone would find no
             // tail at all; the expected value is near -37.
             a = p_e300[i], b = q_e300[i], c = 0, d = 1;
             return drive(cdfnor_, 2, &e, &a, &b, &e, &c, &d);
         },
         {{"boost", [=](size_t i) { return quantile(normal, p_e300[i]); }},
          {"gsl", [](size_t i) { return gsl_cdf_ugaussian_Pinv(p_e300[i]); }}},
         3.0},
        {"normal X at Q 1e-300",
         "kelvo_cdfnor",
         "X",
         {constant(0), constant(1), q_e300, p_e300},
         [](size_t i) {
             // The mirror image of the row above: P is exactly 1.0 and the information sits in Q.
             // The peers are therefore asked through their upper-tail forms, complement and Qinv,
             // with the small number; given P = 1 they would face an infinite quantile.
             a = q_e300[i], b = p_e300[i], c = 0, d = 1;
             return drive(cdfnor_, 2, &e, &a, &b, &e, &c, &d);
         },
         {{"boost", [=](size_t i) { return quantile(complement(normal, p_e300[i])); }},
          {"gsl", [](size_t i) { return gsl_cdf_ugaussian_Qinv(p_e300[i]); }}},
         3.0},
        {"chi-square(3.7) X",
         "kelvo_cdfchi",
         "X",
         {constant(3.7), kP, kQ},
         [](size_t i) {
             a = kP[i], b = kQ[i], c = 3.7;
             return drive(cdfchi_, 2, &e, &a, &b, &e, &c);
         },
         {{"boost", [=](size_t i) { return quantile(chi, kP[i]); }},
          {"gsl", [](size_t i) { return gsl_cdf_chisq_Pinv(kP[i], 3.7); }}},
         5.0},
        {"gamma(2.5) X",
         "kelvo_cdfgam",
         "X",
         {constant(2.5), constant(1), kP, kQ},
         [](size_t i) {
             a = kP[i], b = kQ[i], c = 2.5, d = 1;
             return drive(cdfgam_, 2, &e, &a, &b, &e, &c, &d);
         },
         {{"boost", [=](size_t i) { return quantile(gam, kP[i]); }},
          {"gsl", [](size_t i) { return gsl_cdf_gamma_Pinv(kP[i], 2.5, 1); }}},
         5.0},
        {"beta(2.5, 3.5) X",
         "kelvo_cdfbet",
         "XY",
         {constant(2.5), constant(3.5), kP, kQ},
         [](size_t i) {
             a = kP[i], b = kQ[i], c = 2.5, d = 3.5;
             // Selector 2 yields x and 1 - x together, in e and f. Only e is read back, but f must
             // be there to receive the other.
             return drive(cdfbet_, 2, &e, &a, &b, &e, &f, &c, &d);
         },
         {{"boost", [=](size_t i) { return quantile(beta, kP[i]); }},
          {"gsl", [](size_t i) { return gsl_cdf_beta_Pinv(kP[i], 2.5, 3.5); }}},
         5.0},
        {"F(3, 7.5) F",
         "kelvo_cdff",
         "F",
         {constant(3), constant(7.5), kP, kQ},
         [](size_t i) {
             a = kP[i], b = kQ[i], c = 3, d = 7.5;
             return drive(cdff_, 2, &e, &a, &b, &e, &c, &d);
         },
         {{"boost", [=](size_t i) { return quantile(fd, kP[i]); }},
          {"gsl", [](size_t i) { return gsl_cdf_fdist_Pinv(kP[i], 3, 7.5); }}},
         5.0},
        {"t(5.3) T",
         "kelvo_cdft",
         "T",
         {constant(5.3), kP, kQ},
         [](size_t i) {
             a = kP[i], b = kQ[i], c = 5.3;
             return drive(cdft_, 2, &e, &a, &b, &e, &c);
         },
         {{"boost", [=](size_t i) { return quantile(t, kP[i]); }},
          {"gsl", [](size_t i) { return gsl_cdf_tdist_Pinv(kP[i], 5.3); }}},
         5.0},
        {"t(5.3) T at P = 1e-300",
         "kelvo_cdft",
         "T",
         {constant(5.3), constant(1e-300), constant(1.0)},
         [](size_t) {
             // The index is ignored, so all elements repeat one problem. The tail falls like t to
             // the power -5.3, which puts the answer near -10^57 (300 / 5.3 is about 57), well
             // within the range of a double.
             a = 1e-300, b = 1.0, c = 5.3;
             return drive(cdft_, 2, &e, &a, &b, &e, &c);
         },
         // Neither peer reaches this tail: Boost overflows (an error reported through errno here,
         // not thrown) and GSL's inverse does not converge (its error handler off for the call).
         {{"boost",
           [](size_t) {
               using Quiet = bm::policies::policy<bm::policies::promote_double<false>,
                                                  bm::policies::overflow_error<bm::policies::errno_on_error>>;
               // This row needs its own policy because Boost's default for overflow is to throw,
               // and an exception would end the run. The distribution is built inside the timed
               // call, unlike those of the other quantile rows.
               return quantile(bm::students_t_distribution<double, Quiet>(5.3), 1e-300);
           }},
          {"gsl",
           [](size_t) {
               // GSL's default handler aborts the program on an error. It is switched off only
               // around this call and put back afterwards, so the other GSL rows keep the normal
               // handling; the two switches are part of the time measured.
               gsl_error_handler_t *handler = gsl_set_error_handler_off();
               const double x = gsl_cdf_tdist_Pinv(1e-300, 5.3);
               gsl_set_error_handler(handler);
               return x;
           }}},
         5.0},
        {"binomial(50, 0.3) S",
         "kelvo_cdfbin",
         "S",
         {constant(50), constant(0.3), constant(0.7), kP, kQ},
         [](size_t i) {
             // e is skipped when the inputs are loaded because it receives the result, so the
             // fifth input goes to f. GSL offers no inverse for the discrete distributions, which
             // leaves Boost as the peer.
             a = kP[i], b = kQ[i], c = 50, d = 0.3, f = 0.7;
             return drive(cdfbin_, 2, &e, &a, &b, &e, &c, &d, &f);
         },
         {{"boost", [=](size_t i) { return quantile(bin, kP[i]); }}},
         5.0},
        {"Poisson(10) S",
         "kelvo_cdfpoi",
         "S",
         {constant(10), kP, kQ},
         [](size_t i) {
             a = kP[i], b = kQ[i], c = 10;
             return drive(cdfpoi_, 2, &e, &a, &b, &e, &c);
         },
         {{"boost", [=](size_t i) { return quantile(poi, kP[i]); }}},
         5.0},
        {"negative binomial(5, 0.3) S",
         "kelvo_cdfnbn",
         "S",
         {constant(5), constant(0.3), constant(0.7), kP, kQ},
         [](size_t i) {
             a = kP[i], b = kQ[i], c = 5, d = 0.3, f = 0.7;
             return drive(cdfnbn_, 2, &e, &a, &b, &e, &c, &d, &f);
         },
         {{"boost", [=](size_t i) { return quantile(nbn, kP[i]); }}},
         5.0},
        {"noncentral chi-square X",
         "kelvo_cdfchn",
         "X",
         {constant(3), constant(2), kP, kQ},
         [](size_t i) {
             a = kP[i], b = kQ[i], c = 3, d = 2;
             return drive(cdfchn_, 2, &e, &a, &b, &e, &c, &d);
         },
         {{"boost", [=](size_t i) { return quantile(chn, kP[i]); }}},
         5.0},
        {"noncentral F F",
         "kelvo_cdffnc",
         "F",
         {constant(3), constant(7.5), constant(2), kP, kQ},
         [](size_t i) {
             a = kP[i], b = kQ[i], c = 3, d = 7.5, f = 2;
             // Five inputs use up the letters around e: c, d and f hold 3, 7.5 and 2, in the order
             // the driver takes them after its output.
             return drive(cdffnc_, 2, &e, &a, &b, &e, &c, &d, &f);
         },
         {{"boost", [=](size_t i) { return quantile(fnc, kP[i]); }}},
         5.0},
        // Parameter solves: Boost's own solvers where it has them.
        {"noncentral chi-square Pnonc",
         "kelvo_cdfchn",
         "Pnonc",
         {kP, kQ, constant(20), constant(3)},
         [](size_t i) {
             // A solution exists for each P in the column: with 3 degrees of freedom and no
             // noncentrality the probability at 20 is above 0.999, and adding noncentrality lowers
             // it through the whole range down to 0.01.
             a = kP[i], b = kQ[i], c = 20, d = 3;
             return drive(cdfchn_, 4, &e, &a, &b, &c, &d, &e);
         },
         {{"boost",
           [](size_t i) {
               // Boost's solver is a static member that takes the degrees of freedom, then x, then
               // P, so no distribution object is needed.
               return bm::non_central_chi_squared_distribution<double, Policy>::find_non_centrality(3.0, 20.0, kP[i]);
           }}},
         1.0},
        {"noncentral chi-square Df",
         "kelvo_cdfchn",
         "Df",
         {constant(2), kP, kQ, constant(20)},
         [](size_t i) {
             a = kP[i], b = kQ[i], c = 20, d = 2;
             // Selector 3 solves for the parameter between x and the noncentrality, so &e stands
             // between &c and &d. The host call lists the same data as 2, P, Q, 20.
             return drive(cdfchn_, 3, &e, &a, &b, &c, &e, &d);
         },
         {{"boost",
           [](size_t i) {
               return bm::non_central_chi_squared_distribution<double, Policy>::find_degrees_of_freedom(2.0, 20.0,
                                                                                                        kP[i]);
           }}},
         1.0},
        {"beta A",
         "kelvo_cdfbet",
         "A",
         {constant(3.5), kP, kQ, constant(0.4), constant(0.6)},
         [](size_t i) {
             a = kP[i], b = kQ[i], c = 0.4, d = 0.6, f = 3.5;
             // The point is given as the pair 0.4 and 0.6, which must add up to 1. The unknown
             // comes next, in e, followed by the known 3.5.
             return drive(cdfbet_, 3, &e, &a, &b, &c, &d, &e, &f);
         },
         {{"boost", [](size_t i) { return bm::beta_distribution<double, Policy>::find_alpha(3.5, 0.4, kP[i]); }}},
         1.0},
        {"chi-square Df",
         "kelvo_cdfchi",
         "Df",
         {kP, kQ, constant(5)},
         [](size_t i) {
             a = kP[i], b = kQ[i], c = 5;
             // With only three inputs, d is free to be the output. The empty peer list and the
             // target 0 go together: the report prints times without ratios.
             return drive(cdfchi_, 3, &d, &a, &b, &c, &d);
         },
         {},
         0},
        {"gamma Shape",
         "kelvo_cdfgam",
         "Shape",
         {constant(1), kP, kQ, constant(3)},
         [](size_t i) {
             a = kP[i], b = kQ[i], c = 3, d = 1;
             return drive(cdfgam_, 3, &e, &a, &b, &c, &e, &d);
         },
         {},
         0},
        {"t Df",
         "kelvo_cdft",
         "Df",
         {p_t, q_t, constant(2.2)},
         [](size_t i) {
             // These probabilities lie between 0.55 and 0.95 for a reason. At t = 2.2 the
             // probability moves from 0.5 for tiny degrees of freedom to the normal limit of about
             // 0.986, so a P outside that interval, such as 0.3, would have no solution.
             a = p_t[i], b = q_t[i], c = 2.2;
             return drive(cdft_, 3, &d, &a, &b, &c, &d);
         },
         {},
         0},
        {"binomial Xn",
         "kelvo_cdfbin",
         "Xn",
         {constant(0.3), constant(0.7), kP, kQ, constant(5)},
         [](size_t i) {
             a = kP[i], b = kQ[i], c = 5, d = 0.3, f = 0.7;
             // The unknown sits between the count 5 and the pair 0.3, 0.7, so the result pointer e
             // goes there.
             return drive(cdfbin_, 3, &e, &a, &b, &c, &e, &d, &f);
         },
         {},
         0},
        {"Poisson Xlam",
         "kelvo_cdfpoi",
         "Xlam",
         {kP, kQ, constant(4)},
         [](size_t i) {
             a = kP[i], b = kQ[i], c = 4;
             return drive(cdfpoi_, 3, &d, &a, &b, &c, &d);
         },
         {},
         0},
    };
}

}  // namespace

int main(int argc, char **argv) {
    std::vector<std::string> errors;
    // Loading has to come before the registration loop, which looks up the toolbox functions by
    // name.
    tessel::load_toolboxes_in(tessel::default_toolbox_dir(), errors);
    for (const auto &e : errors) std::fprintf(stderr, "%s\n", e.c_str());

    // The registered lambdas hold references into this vector, so it must neither be resized nor
    // go out of scope until the benchmarks have run.
    std::vector<Case> all = cases();
    // Benchmarks run in the order of registration. With the rounds outermost, the contenders of a
    // case run close together and come back in each round, so a slow spell of the machine does not
    // hit just one of them.
    for (int round = 1; round <= kRounds; ++round) {
        // The reporter cuts the name at this marker. That also removes what the library appends
        // after it for a fixed iteration count, so all rounds fall under one key.
        std::string suffix = "/round:" + std::to_string(round);
        for (Case &c : all) {
            // The option string has to be the first argument, ahead of the numeric columns.
            std::vector<tessel::Value> args = {tessel::Value::string(c.option)};
            for (const auto &in : c.inputs) {
                tessel::Value v;
                // Each input becomes a row vector of 1 by 100000, so cols has to match the length
                // of the data copied below.
                v.rows = 1;
                v.cols = kCount;
                v.real = in;
                args.push_back(v);
            }
            // The arguments are copied into the registered benchmark, so the local vector may go
            // at the end of this pass. One iteration is one host call over the whole column.
            benchmark::RegisterBenchmark((c.name + " ours host call" + suffix).c_str(), host_call,
                                         tessel::find_toolbox_function(c.function), args)
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark((c.name + " ours library" + suffix).c_str(),
                                         [&c](benchmark::State &s) { per_element(s, c.library); })
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
            for (auto &[peer, f] : c.peers)
                benchmark::RegisterBenchmark((c.name + " " + peer + suffix).c_str(),
                                             [&f](benchmark::State &s) { per_element(s, f); })
                    ->Iterations(1)
                    ->Unit(benchmark::kMillisecond);
        }
    }
    // This reads the command-line flags, a name filter among them, so some of the registered
    // benchmarks may not run.
    benchmark::Initialize(&argc, argv);
    // Turns time per iteration into time per element: one pass of 2 ms is 2,000,000 ns, and
    // divided by 100000 that is 20 ns.
    BestOfRounds reporter(kCount);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto &best = reporter.best_ns_per_value;

    std::printf("\nbest of %d rounds, ns per element; ratios to the fastest peer\n", kRounds);
    std::printf("%-29s %9s %9s   %-18s %7s %7s  %s\n", "quantity", "host", "library", "fastest peer", "host/", "lib/",
                "target");
    for (const Case &c : all) {
        auto [fastest, fastest_ns] = reporter.fastest_peer(c.name, c.peers);
        auto host = best.find(c.name + " ours host call");
        auto library = best.find(c.name + " ours library");
        // A filter, or a host call that failed and was skipped, leaves a name without a timing.
        // Such a row is left out rather than printed with made-up numbers.
        if (host == best.end() || library == best.end()) continue;
        // True when the case lists no peers and also when none of them ran, so there is nothing to
        // divide by.
        if (fastest.empty()) {
            std::printf("%-29s %9.1f %9.1f   %-18s\n", c.name.c_str(), host->second, library->second, "-");
            continue;
        }
        char peer_text[64];
        std::snprintf(peer_text, sizeof peer_text, "%s %.1f", fastest.c_str(), fastest_ns);
        // Below 1 means faster than the peer. With 30 ns for the host, 20 for the library and 25
        // for the peer, the ratios are 1.20 and 0.80.
        std::printf("%-29s %9.1f %9.1f   %-18s %7.2f %7.2f  %.1f\n", c.name.c_str(), host->second, library->second,
                    peer_text, host->second / fastest_ns, library->second / fastest_ns, c.target);
    }
    return 0;
}
