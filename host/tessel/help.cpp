/*
 * Keeps the descriptions of the functions as tables and renders them as console help, as an
 * overview of names or as a Markdown reference. A group's id ties table entries to their group,
 * and table order is printing order. `help_builtin` is the entry from the language: without an
 * argument it lists names, otherwise it checks the name against the interpreter's lists and then
 * has `write_function_help` look it up. `calling_forms`, `write_wrapped` and `write_example` serve
 * both the console and the Markdown output, so a change in them shows in both.
 */
#include "help.h"

#include <algorithm>
#include <sstream>

#include "error.h"
#include "interpreter.h"

namespace tessel {

namespace {

// Printed between "Returns " and a full stop, so it starts in lower case and has no stop of its
// own, like the other `returns` texts. The eleven distribution functions share it.
constexpr std::string_view kCdfReturns =
    "matrices of the size of the inputs, computed element by element; a NaN input gives NaN for "
    "its element";

}  // namespace

// The order here is the order of sections in the overview and in the reference. Entries of
// `toolbox_help` refer to a group by its id, the first string. An entry whose id is not listed
// here would land under "Other" in the overview and be left out of the reference. The long
// introductions go to the reference; the console overview prints just the titles.
const std::vector<HelpGroup> &toolbox_groups() {
    // Built on the first call and kept until the program ends, so the reference returned stays
    // valid. C++ runs this initialisation once even if several threads arrive together.
    static const std::vector<HelpGroup> groups = {
        {"uniform", "Uniform deviates",
         "Every random function draws from the current base generator (at start `mt`, the Mersenne "
         "Twister, from its default seed 5489), so a script gives the same numbers on every run. The "
         "matrices are filled column by column with successive draws."},
        {"control", "Generator control",
         "Six base generators can be selected: `mt` (Mersenne Twister MT19937, the default), `kiss` "
         "(Marsaglia's KISS), `clcg4` (L'Ecuyer and Andres' combined generator, split into 101 virtual "
         "generators), `clcg2` (L'Ecuyer's combined generator), `urand` (a congruential generator modulo "
         "2^31) and `fsultra` (a subtract-with-borrow generator of Marsaglia and Zaman). Every random "
         "function draws from the current one; each keeps its own state, so switching back resumes a "
         "generator where it stopped. The last five functions work on `clcg4`'s virtual generators 0 to "
         "100, whose streams start 2^72 draws apart and are cut into segments of 2^41 draws: give each "
         "task its own virtual generator and the streams never overlap. Called while another generator "
         "is current, they print a note and still act on `clcg4`."},
        {"deviates", "Distribution deviates",
         "Each returns an m-by-n matrix of deviates of one distribution, filled column by column; the "
         "parameters after m and n are single values. Integer deviates come back as reals. A parameter "
         "out of range stops the call with a message and draws nothing; a NaN parameter that passes the "
         "checks gives NaN deviates (except for the probabilities of the binomial and negative binomial, "
         "which must lie in [0, 1])."},
        {"multivariate", "Multinomial, multivariate normal and Markov chains",
         "These return one column (or, for Markov chains, one row) per draw."},
        {"cdf", "Distribution functions",
         "Eleven functions compute any one quantity of a distribution from the others: the pair P (the "
         "lower tail, P(X <= x)) and Q = 1 - P, the variate, or one parameter. The first argument is an "
         "option word naming what to compute (case-sensitive); the other inputs are real matrices of one "
         "size (scalars are not expanded), and each output has that size, computed element by element. "
         "Where the answer needs P, both P and Q are given and must sum to 1; the solve works on the "
         "smaller of the two, so far tails keep their accuracy. Variates and parameters without a closed "
         "form are found by a bracketing search and a zero finder over the distribution function (to "
         "about 1e-13 relative); when the answer lies outside the search range the error says which end. "
         "A NaN input gives NaN outputs for its element, without an error."},
    };
    return groups;
}

// One entry per toolbox function, grouped by the id in its second string. An entry either writes
// out its calls or lists options from which `calling_forms` builds them: the distribution
// functions do the second, all others the first. Spaces inside a written-out call are kept,
// because these lines are not wrapped; the seven calls of kelvo_grandsetsd rely on that to line up
// their notes.
const std::vector<ToolboxHelp> &toolbox_help() {
    // The example outputs are fixed text that nothing here recomputes, so a change in how matrices
    // are shown has to be carried over by hand. They follow the layout of `display`, right-aligned
    // after a gap of three spaces. In the first entry the widest cell, -0.7290459918, has 13
    // characters, so 0.6294473838 with 12 gets four spaces before it.
    static const std::vector<ToolboxHelp> entries = {
        // Uniform deviates
        {"kelvo_grandunf",
         "uniform",
         "uniform reals on [low, high)",
         {"x = kelvo_grandunf(m, n, low, high)"},
         {},
         "an m-by-n matrix of reals uniform on [low, high)",
         "`low` must not exceed `high`.",
         "x = kelvo_grandunf(1, 3, -1, 1)",
         "x  =\n    0.6294473838   -0.7290459918    0.8115838682\n"},
        {"kelvo_granduin",
         "uniform",
         "uniform integers on [low, high]",
         {"x = kelvo_granduin(m, n, low, high)"},
         {},
         "an m-by-n matrix of integers uniform on [low, high], both ends included",
         "`low` and `high` must be integers with `high - low + 1 <= 2147483561`; a range holding one "
         "integer gives it without drawing.",
         "dice = kelvo_granduin(2, 5, 1, 6)",
         "dice  =\n   3   3   5   6   1\n   1   6   2   6   2\n"},
        // Generator control
        {"kelvo_grandsetgen",
         "control",
         "makes a base generator current",
         {"name = kelvo_grandsetgen(name)"},
         {},
         "the name of the generator made current",
         "The name is one of \"mt\", \"kiss\", \"clcg4\", \"clcg2\", \"urand\" and \"fsultra\", in lower "
         "case.",
         "kelvo_grandsetgen(\"kiss\"); x = kelvo_grandunf(1, 3, 0, 1)",
         "x  =\n   0.1791505739   0.1727632079   0.4938795031\n"},
        {"kelvo_grandgetsd",
         "control",
         "the state of the current generator",
         {"s = kelvo_grandgetsd()"},
         {},
         "the exact state of the current generator as a column: 625 values for `mt` (a position, then "
         "624 words), 4 for `kiss`, 4 for `clcg4` (its current virtual generator), 2 for `clcg2`, 1 for "
         "`urand`, 40 for `fsultra` (position, borrow, congruential word, 37 table words)",
         "Giving the column back to `kelvo_grandsetsd` repeats the same numbers.",
         "kelvo_grandsetgen(\"clcg2\"); s = kelvo_grandgetsd()",
         "s  =\n   1234567890\n    123456789\n"},
        {"kelvo_grandsetsd",
         "control",
         "seeds the current generator or restores its state",
         {"kelvo_grandsetsd(s)                    mt: one seed in [0, 2^32 - 1] or its 625-value state",
          "kelvo_grandsetsd(s1, s2, s3, s4)       kiss: four words in [0, 2^32 - 1]",
          "kelvo_grandsetsd(s1, s2, s3, s4)       clcg4: four seeds of the current virtual generator",
          "kelvo_grandsetsd(s1, s2)               clcg2: seeds in [1, 2147483562] and [1, 2147483398]",
          "kelvo_grandsetsd(s)                    urand: one seed in [0, 2^31 - 1]",
          "kelvo_grandsetsd(s1, s2)               fsultra: two seeds in [0, 2^32 - 1]",
          "kelvo_grandsetsd(state)                fsultra: its 40-value state column"},
         {},
         "nothing",
         "The inputs depend on the current generator. Seeding `clcg4` this way sets only its current "
         "virtual generator, with a warning that it leaves the spacing of the others. A state read by "
         "`kelvo_grandgetsd` repeats the same numbers.",
         "s = kelvo_grandgetsd(); a = kelvo_grandunf(1, 3, 0, 1), kelvo_grandsetsd(s); b = "
         "kelvo_grandunf(1, 3, 0, 1)",
         "a  =\n   0.8147236919   0.1354770041   0.9057919341\nb  =\n   0.8147236919   0.1354770041   0.9057919341\n"},
        {"kelvo_grandphr2sd",
         "control",
         "two seeds made from a phrase",
         {"s = kelvo_grandphr2sd(phrase)"},
         {},
         "a 1-by-2 row of integer seeds, the same for the same phrase on every run",
         "For seeding a generator with something easier to remember than numbers.",
         "p = kelvo_grandphr2sd(\"my experiment\"); kelvo_grandsetgen(\"clcg2\"); kelvo_grandsetsd(p(1), "
         "p(2)); x = kelvo_grandunf(1, 2, 0, 1)",
         "x  =\n    0.2812321913   0.06917479772\n"},
        {"kelvo_grandsetall",
         "control",
         "seeds all of clcg4's virtual generators",
         {"kelvo_grandsetall(s1, s2, s3, s4)"},
         {},
         "nothing",
         "Seeds virtual generator 0 and places every other one 2^72 draws after the one before; all "
         "restart at their initial seeds.",
         "kelvo_grandsetgen(\"clcg4\"); kelvo_grandsetall(1, 2, 3, 4); x = kelvo_grandunf(1, 2, 0, 1)",
         "x  =\n    0.9999289815   0.02575445642\n"},
        {"kelvo_grandsetcgn",
         "control",
         "makes a clcg4 virtual generator current",
         {"g = kelvo_grandsetcgn(g)"},
         {},
         "g",
         "g is a virtual generator from 0 to 100.",
         "kelvo_grandsetgen(\"clcg4\"); kelvo_grandsetcgn(7); x = kelvo_grandunf(1, 3, 0, 1)",
         "x  =\n   0.06279836877   0.01184932655    0.6729499016\n"},
        {"kelvo_grandgetcgn",
         "control",
         "the current clcg4 virtual generator",
         {"g = kelvo_grandgetcgn()"},
         {},
         "the current virtual generator, 0 at start",
         "",
         "kelvo_grandsetgen(\"clcg4\"); g = kelvo_grandgetcgn()",
         "g  =\n   0\n"},
        {"kelvo_grandinitgn",
         "control",
         "restarts the current clcg4 virtual generator",
         {"kelvo_grandinitgn(k)"},
         {},
         "nothing",
         "k = -1 restarts it at its initial seed, k = 0 at the start of its current segment, k = 1 at "
         "the start of its next segment.",
         "kelvo_grandsetgen(\"clcg4\"); x = kelvo_grandunf(1, 3, 0, 1), kelvo_grandinitgn(0); y = "
         "kelvo_grandunf(1, 3, 0, 1)",
         "x  =\n    0.905877185   0.4727912054   0.3684577487\ny  =\n    0.905877185   0.4727912054   0.3684577487\n"},
        {"kelvo_grandadvnst",
         "control",
         "moves the current clcg4 virtual generator ahead",
         {"kelvo_grandadvnst(k)"},
         {},
         "nothing",
         "Moves it 2^k draws ahead (k >= 1) and makes that its new initial seed.",
         "kelvo_grandsetgen(\"clcg4\"); kelvo_grandadvnst(10); x = kelvo_grandunf(1, 2, 0, 1)",
         "x  =\n   0.6375978648   0.2405852849\n"},
        // Distribution deviates
        {"kelvo_grandnor",
         "deviates",
         "normal deviates",
         {"x = kelvo_grandnor(m, n, Av, Sd)"},
         {},
         "an m-by-n matrix of normal deviates of mean Av and standard deviation Sd",
         "`Sd >= 0`; Sd = 0 gives `Av` everywhere. Ahrens and Dieter's algorithm FL, which needs no "
         "logarithm.",
         "x = kelvo_grandnor(2, 3, 10, 2)",
         "x  =\n   10.87777215   10.39586559   7.863443798\n   7.942390838    10.7667825   10.07776115\n"},
        {"kelvo_grandgam",
         "deviates",
         "gamma deviates",
         {"x = kelvo_grandgam(m, n, shape, scale)"},
         {},
         "an m-by-n matrix of gamma deviates of mean shape / scale",
         "`shape > 0` and `scale > 0`. The value given as scale acts as the rate: "
         "`kelvo_grandgam(m, n, 2, 4)` has mean 0.5.",
         "g = kelvo_grandgam(1, 4, 2, 4)",
         "g  =\n    0.521419679   0.1261466455   0.5015759191   0.1192340999\n"},
        {"kelvo_grandbet",
         "deviates",
         "beta deviates",
         {"x = kelvo_grandbet(m, n, A, B)"},
         {},
         "an m-by-n matrix of beta deviates in [0, 1]",
         "Shapes `A`, `B >= 1e-37` (Cheng's algorithms BB and BC).",
         "b = kelvo_grandbet(1, 4, 2, 5)",
         "b  =\n   0.5005467369   0.1079452502   0.6328751245   0.3589467093\n"},
        {"kelvo_grandchi",
         "deviates",
         "chi-square deviates",
         {"x = kelvo_grandchi(m, n, Df)"},
         {},
         "an m-by-n matrix of chi-square deviates",
         "`Df > 0` degrees of freedom.",
         "c = kelvo_grandchi(1, 4, 3)",
         "c  =\n    2.974082643   0.4716102709     2.84027692   0.4340528484\n"},
        {"kelvo_grandf",
         "deviates",
         "F deviates",
         {"x = kelvo_grandf(m, n, Dfn, Dfd)"},
         {},
         "an m-by-n matrix of F deviates",
         "`Dfn > 0` and `Dfd > 0` degrees of freedom. A ratio that would overflow prints a two-line "
         "notice and gives 1.0e37.",
         "f = kelvo_grandf(1, 4, 3, 7)",
         "f  =\n    2.340215943    2.309180171    1.467749226   0.2227766202\n"},
        {"kelvo_grandnch",
         "deviates",
         "noncentral chi-square deviates",
         {"x = kelvo_grandnch(m, n, Df, Xnonc)"},
         {},
         "an m-by-n matrix of noncentral chi-square deviates",
         "`Df >= 1` degrees of freedom and noncentrality `Xnonc >= 0`.",
         "x = kelvo_grandnch(1, 4, 3, 2)",
         "x  =\n    3.508248307    3.291218725    2.780867956   0.9382633048\n"},
        {"kelvo_grandnf",
         "deviates",
         "noncentral F deviates",
         {"x = kelvo_grandnf(m, n, Dfn, Dfd, Xnonc)"},
         {},
         "an m-by-n matrix of noncentral F deviates",
         "`Dfn >= 1`, `Dfd > 0` and `Xnonc >= 0`; it prints the same kind of notice as `kelvo_grandf` "
         "on overflow.",
         "x = kelvo_grandnf(1, 4, 3, 7, 2)",
         "x  =\n    1.105965194   0.4133294893    1.808749483    1.691709508\n"},
        {"kelvo_grandbin",
         "deviates",
         "binomial deviates",
         {"k = kelvo_grandbin(m, n, N, P)"},
         {},
         "an m-by-n matrix of successes in N trials of probability P",
         "`N >= 0`, truncated toward zero to an integer; `P` in [0, 1]. BTPE of Kachitvichyanukul and "
         "Schmeiser when N min(P, 1 - P) >= 30, inversion below.",
         "k = kelvo_grandbin(1, 6, 10, 0.3)",
         "k  =\n   4   1   5   4   1   6\n"},
        {"kelvo_grandnbn",
         "deviates",
         "negative binomial deviates",
         {"k = kelvo_grandnbn(m, n, N, P)"},
         {},
         "an m-by-n matrix of failures before the N-th success, of success probability P",
         "`N >= 0` and `P` in [0, 1]; drawn as a Poisson deviate of gamma mean. Counts that do not fit "
         "a 32-bit integer, always for P = 0, give 2147483647.",
         "k = kelvo_grandnbn(1, 6, 5, 0.3)",
         "k  =\n    9    8    8    9    8   42\n"},
        // Multivariate
        {"kelvo_grandmul",
         "multivariate",
         "multinomial draws",
         {"x = kelvo_grandmul(n, N, P)"},
         {},
         "an ncat-by-n matrix, one draw of N trials per column; each column sums to N",
         "`P` is a column of the first ncat - 1 category probabilities (each in [0, 1], summing to at "
         "most 1); the last category takes the rest.",
         "x = kelvo_grandmul(3, 10, [0.2; 0.3])",
         "x  =\n   3   4   1\n   1   3   6\n   6   3   3\n"},
        {"kelvo_grandmn",
         "multivariate",
         "multivariate normal draws",
         {"x = kelvo_grandmn(n, Mean, Cov)"},
         {},
         "a p-by-n matrix, one draw per column",
         "`Mean` is a column of p values, `Cov` the p-by-p covariance (positive definite; only its "
         "upper triangle is read).",
         "x = kelvo_grandmn(3, [0; 1], [1 0.5; 0.5 2])",
         "x  =\n    0.4388860747    0.1979327962    -1.068278101\n   -0.1415374972     1.606145346    0.5172951132\n"},
        {"kelvo_grandmarkov",
         "multivariate",
         "paths of a finite Markov chain",
         {"paths = kelvo_grandmarkov(n, P, X0)"},
         {},
         "one row per element of X0: the path of that chain over n steps, in the states 1 to np",
         "`P` is the np-by-np transition matrix (row r gives the probabilities of the next state from "
         "state r; each row sums to 1) or a single row used from every state. `X0` holds the starting "
         "states, one chain per element.",
         "paths = kelvo_grandmarkov(6, [0.9 0.1; 0.5 0.5], [1 2])",
         "paths  =\n   1   1   2   2   1   2\n   2   1   1   1   1   1\n"},
        // Distribution functions
        {"kelvo_cdfbet",
         "cdf",
         "the beta distribution: shapes A, B; Y = 1 - X",
         {},
         {{"PQ", "P, Q", "X, Y, A, B"},
          {"XY", "X, Y", "A, B, P, Q"},
          {"A", "A", "B, P, Q, X, Y"},
          {"B", "B", "P, Q, X, Y, A"}},
         kCdfReturns,
         "Search ranges: X and Y [0, 1], the shapes [1e-300, 1e300].",
         "[p, q] = kelvo_cdfbet(\"PQ\", 0.3, 0.7, 2.5, 3.5)",
         "p  =\n   0.2967529893\nq  =\n   0.7032470107\n"},
        {"kelvo_cdfbin",
         "cdf",
         "the binomial distribution: S successes in Xn trials, Ompr = 1 - Pr",
         {},
         {{"PQ", "P, Q", "S, Xn, Pr, Ompr"},
          {"S", "S", "Xn, Pr, Ompr, P, Q"},
          {"Xn", "Xn", "Pr, Ompr, P, Q, S"},
          {"PrOmpr", "Pr, Ompr", "P, Q, S, Xn"}},
         kCdfReturns,
         "S and Xn are not rounded: the distribution is evaluated through its continuous beta form. "
         "Search ranges: S [0, Xn], Xn [1e-300, 1e300].",
         "[p, q] = kelvo_cdfbin(\"PQ\", 2, 3, 0.5, 0.5)",
         "p  =\n   0.875\nq  =\n   0.125\n"},
        {"kelvo_cdfchi",
         "cdf",
         "the chi-square distribution",
         {},
         {{"PQ", "P, Q", "X, Df"}, {"X", "X", "Df, P, Q"}, {"Df", "Df", "P, Q, X"}},
         kCdfReturns,
         "Search ranges: X [0, 1e300], Df [1e-300, 1e300].",
         "x = kelvo_cdfchi(\"X\", 3, 0.95, 0.05)",
         "x  =\n   7.814727903\n"},
        {"kelvo_cdfchn",
         "cdf",
         "the noncentral chi-square distribution",
         {},
         {{"PQ", "P, Q", "X, Df, Pnonc"},
          {"X", "X", "Df, Pnonc, P, Q"},
          {"Df", "Df", "Pnonc, P, Q, X"},
          {"Pnonc", "Pnonc", "P, Q, X, Df"}},
         kCdfReturns,
         "Search ranges: X [0, 1e300], Df [1e-300, 1e300], Pnonc [0, 1e4]. It solves on Q when Q is "
         "the smaller tail and P + Q = 1, otherwise on P.",
         "pnonc = kelvo_cdfchn(\"Pnonc\", 0.5, 0.5, 10, 3)",
         "pnonc  =\n   7.960064015\n"},
        {"kelvo_cdff",
         "cdf",
         "the F distribution",
         {},
         {{"PQ", "P, Q", "F, Dfn, Dfd"},
          {"F", "F", "Dfn, Dfd, P, Q"},
          {"Dfn", "Dfn", "Dfd, P, Q, F"},
          {"Dfd", "Dfd", "P, Q, F, Dfn"}},
         kCdfReturns,
         "Search ranges: F [0, 1e300], Dfn and Dfd [1e-300, 1e300]. F is not monotone in its degrees of "
         "freedom: \"Dfn\" and \"Dfd\" fail where P cannot be reached from the ends of the range, "
         "although an answer may exist inside.",
         "f = kelvo_cdff(\"F\", 3, 7.5, 0.95, 0.05)",
         "f  =\n   4.194419673\n"},
        {"kelvo_cdffnc",
         "cdf",
         "the noncentral F distribution",
         {},
         {{"PQ", "P, Q", "F, Dfn, Dfd, Pnonc"},
          {"F", "F", "Dfn, Dfd, Pnonc, P, Q"},
          {"Dfn", "Dfn", "Dfd, Pnonc, P, Q, F"},
          {"Dfd", "Dfd", "Pnonc, P, Q, F, Dfn"},
          {"Pnonc", "Pnonc", "P, Q, F, Dfn, Dfd"}},
         kCdfReturns,
         "Search ranges: F [0, 1e300], Dfn and Dfd [1e-300, 1e300], Pnonc [0, 1e4]. It solves on Q when "
         "Q is the smaller tail and P + Q = 1, otherwise on P.",
         "[p, q] = kelvo_cdffnc(\"PQ\", 2.1, 3, 7.5, 2)",
         "p  =\n   0.6363236103\nq  =\n   0.3636763897\n"},
        {"kelvo_cdfgam",
         "cdf",
         "the gamma distribution: shape and rate",
         {},
         {{"PQ", "P, Q", "X, Shape, Rate"},
          {"X", "X", "Shape, Rate, P, Q"},
          {"Shape", "Shape", "Rate, P, Q, X"},
          {"Rate", "Rate", "P, Q, X, Shape"}},
         kCdfReturns,
         "Search ranges: X [0, 1e300], Shape [1e-300, 1e300].",
         "x = kelvo_cdfgam(\"X\", 1, 2, 0.5, 0.5)",
         "x  =\n   0.3465735903\n"},
        {"kelvo_cdfnbn",
         "cdf",
         "the negative binomial distribution: S failures before the Xn-th success, Ompr = 1 - Pr",
         {},
         {{"PQ", "P, Q", "S, Xn, Pr, Ompr"},
          {"S", "S", "Xn, Pr, Ompr, P, Q"},
          {"Xn", "Xn", "Pr, Ompr, P, Q, S"},
          {"PrOmpr", "Pr, Ompr", "P, Q, S, Xn"}},
         kCdfReturns,
         "S and Xn are not rounded: the distribution is evaluated through its continuous beta form. "
         "Search ranges: S [0, 1e300], Xn [1e-300, 1e300].",
         "s = kelvo_cdfnbn(\"S\", 3, 0.4, 0.6, 0.5, 0.5)",
         "s  =\n   3.340213573\n"},
        {"kelvo_cdfnor",
         "cdf",
         "the normal distribution",
         {},
         {{"PQ", "P, Q", "X, Mean, Std"},
          {"X", "X", "Mean, Std, P, Q"},
          {"Mean", "Mean", "Std, P, Q, X"},
          {"Std", "Std", "P, Q, X, Mean"}},
         kCdfReturns,
         "A standard deviation solved from \"Std\" that cannot exist (zero or negative, or any value "
         "when P = Q = 1/2) is reported as outside the range.",
         "[p, q] = kelvo_cdfnor(\"PQ\", 1.96, 0, 1)",
         "p  =\n   0.9750021049\nq  =\n   0.02499789515\n"},
        {"kelvo_cdfpoi",
         "cdf",
         "the Poisson distribution: mean Xlam",
         {},
         {{"PQ", "P, Q", "S, Xlam"}, {"S", "S", "Xlam, P, Q"}, {"Xlam", "Xlam", "P, Q, S"}},
         kCdfReturns,
         "S is not rounded: the distribution is evaluated through its continuous gamma form. Search "
         "ranges: S [0, 1e300], Xlam [0, 1e300].",
         "xlam = kelvo_cdfpoi(\"Xlam\", 0.5, 0.5, 0)",
         "xlam  =\n   0.6931471806\n"},
        {"kelvo_cdft",
         "cdf",
         "Student's t distribution",
         {},
         {{"PQ", "P, Q", "T, Df"}, {"T", "T", "Df, P, Q"}, {"Df", "Df", "P, Q, T"}},
         kCdfReturns,
         "Search ranges: T [-1e150, 1e150], Df [1e-300, 1e10].",
         "df = kelvo_cdft(\"Df\", 0.975, 0.025, 2.2)",
         "df  =\n   11.04052045\n"},
    };
    return entries;
}

// Groups for the builtin table alone, matched apart from the toolbox groups. Their introductions
// are empty because the overview prints titles only and the reference does not cover builtins.
const std::vector<HelpGroup> &builtin_groups() {
    static const std::vector<HelpGroup> groups = {
        {"matrix", "Making and measuring matrices", ""},
        {"elementwise", "Element by element", ""},
        {"reduce", "Reductions and sorting", ""},
        {"text", "Display and text", ""},
        {"files", "Files and pictures", ""},
        {"session", "The session", ""},
    };
    return groups;
}

// One line per builtin; the rows of builtins not in this build are never shown.
const std::vector<BuiltinHelp> &builtin_help() {
    // The usage stands before the summary here, though `write_function_help` prints the summary
    // first: `help rows` gives "rows: the number of rows" and "rows(x)" on the line below. A usage
    // may hold several calls separated by commas, since it is printed as one piece.
    static const std::vector<BuiltinHelp> entries = {
        {"size", "matrix", "[r, c] = size(x), size(x, dim)", "the numbers of rows and columns"},
        {"rows", "matrix", "rows(x)", "the number of rows"},
        {"columns", "matrix", "columns(x)", "the number of columns"},
        {"numel", "matrix", "numel(x)", "the number of elements"},
        {"length", "matrix", "length(x)", "the larger of the numbers of rows and columns (0 when empty)"},
        {"isempty", "matrix", "isempty(x)", "1 when x has no element, else 0"},
        {"zeros", "matrix", "zeros(n), zeros(m, n)", "a matrix of zeros (n-by-n with one argument)"},
        {"ones", "matrix", "ones(n), ones(m, n)", "a matrix of ones (n-by-n with one argument)"},
        {"eye", "matrix", "eye(n), eye(m, n)", "the identity matrix (n-by-n with one argument)"},
        {"linspace", "matrix", "linspace(a, b, n)", "a row of n points evenly spaced from a to b"},
        {"find", "matrix", "find(x)", "the positions of the nonzero elements"},
        {"abs", "elementwise", "abs(x)", "the absolute value"},
        {"sqrt", "elementwise", "sqrt(x)", "the square root (nan below 0)"},
        {"exp", "elementwise", "exp(x)", "the exponential"},
        {"log", "elementwise", "log(x)", "the natural logarithm (log(0) is -inf, nan below 0)"},
        {"floor", "elementwise", "floor(x)", "rounded toward -inf"},
        {"ceil", "elementwise", "ceil(x)", "rounded toward +inf"},
        {"round", "elementwise", "round(x)", "rounded to the nearest integer, halves away from 0"},
        {"fix", "elementwise", "fix(x)", "rounded toward 0"},
        {"mod", "elementwise", "mod(x, y)", "x - floor(x ./ y) .* y, the sign of y"},
        {"isnan", "elementwise", "isnan(x)", "1 where x is nan, else 0"},
        {"isinf", "elementwise", "isinf(x)", "1 where x is infinite, else 0"},
        {"sum", "reduce", "sum(x)", "the sum of a vector, of each column of a matrix"},
        {"prod", "reduce", "prod(x)", "the product of a vector, of each column of a matrix"},
        {"cumsum", "reduce", "cumsum(x)", "the running sums of a vector, of each column of a matrix"},
        {"cumprod", "reduce", "cumprod(x)", "the running products of a vector, of each column of a matrix"},
        {"mean", "reduce", "mean(x)", "the mean of a vector, of each column of a matrix"},
        {"median", "reduce", "median(x)", "the median of a vector, of each column of a matrix"},
        {"var", "reduce", "var(x)", "the sample variance (divided by n - 1) of a vector or of each column"},
        {"std", "reduce", "std(x)", "the sample standard deviation, sqrt(var(x))"},
        {"min", "reduce", "[m, i] = min(x), min(x, y)",
         "the smallest element (skipping nan) and its position; of x and y, element by element"},
        {"max", "reduce", "[m, i] = max(x), max(x, y)",
         "the largest element (skipping nan) and its position; of x and y, element by element"},
        {"any", "reduce", "any(x)", "1 when some element is nonzero, per column of a matrix"},
        {"all", "reduce", "all(x)", "1 when every element is nonzero, per column of a matrix"},
        {"sort", "reduce", "[s, i] = sort(x), sort(x, \"descend\")",
         "the elements in increasing order (nan last), each column of a matrix; i their positions"},
        {"disp", "text", "disp(x)", "shows a value in full, without its name"},
        {"format", "text", "format(n), format long, format short, format()",
         "sets the significant digits shown (1 to 17, 10 at start; long 16, short 10)"},
        {"printf", "text", "printf(fmt, ...)", "writes its arguments with a C format"},
        {"sprintf", "text", "sprintf(fmt, ...)", "the text printf would write"},
        {"num2str", "text", "num2str(x)", "a number as text"},
        {"writecsv", "files", "writecsv(file, x)", "writes a matrix to a CSV file"},
        {"readcsv", "files", "x = readcsv(file)", "reads a matrix from a CSV file"},
        {"hist", "files", "hist(x, nbins), hist(x, nbins, file), hist(x, nbins, file, [w h])",
         "a histogram in the terminal, or a PNG picture of it (w by h pixels, 640 by 480 unless sized)"},
        {"plot", "files", "plot(x, y, file), plot(x, y, file, [w h])",
         "a PNG picture of the curve through the points (x, y) (w by h pixels, 640 by 480 unless sized)"},
        {"help", "session", "help, help name", "lists the functions, or describes one"},
        {"tic", "session", "tic", "starts the stopwatch"},
        {"toc", "session", "toc", "the seconds since tic"},
        {"exit", "session", "exit, exit(n)", "ends the session (with status n)"},
    };
    return entries;
}

// An exact, case-sensitive match found by scanning from the top, so the first of two entries with
// one name would win. Null means that no entry has the name. The pointer leads into the static
// table, so the caller must not free it.
const ToolboxHelp *find_toolbox_help(std::string_view name) {
    for (const ToolboxHelp &h : toolbox_help())
        if (h.name == name) return &h;
    return nullptr;
}

// The same scan over the builtin table. It finds a row even if the interpreter lacks that builtin,
// so `help_builtin` asks the interpreter first.
const BuiltinHelp *find_builtin_help(std::string_view name) {
    for (const BuiltinHelp &h : builtin_help())
        if (h.name == name) return &h;
    return nullptr;
}

// Written-out calls come first, then one built from each option. For kelvo_cdfchi the option "PQ"
// gives [P, Q] = kelvo_cdfchi("PQ", X, Df), and "X" gives X = kelvo_cdfchi("X", Df, P, Q).
std::vector<std::string> calling_forms(const ToolboxHelp &h) {
    std::vector<std::string> forms(h.forms.begin(), h.forms.end());
    for (const HelpOption &o : h.options) {
        // A comma in the outputs means more than one of them, which the language takes in brackets
        // on the left of the assignment.
        const bool several = o.outputs.find(',') != std::string_view::npos;
        std::string form;
        if (several) form += '[';
        form += o.outputs;
        if (several) form += ']';
        // A comma follows the option word unconditionally, so an option must name at least one
        // input.
        form.append(" = ").append(h.name).append("(\"").append(o.word).append("\", ").append(o.inputs) += ')';
        forms.push_back(std::move(form));
    }
    return forms;
}

namespace {

// Words filled into lines of at most `width` columns, each starting with `indent`.
void write_wrapped(std::ostream &out, std::string_view text, std::string_view indent, std::size_t width = 78) {
    // Reading word by word drops the spacing of the text: line breaks and runs of spaces become
    // single spaces. Text whose layout matters, such as calls and examples, is therefore written
    // without this function.
    std::istringstream words{std::string(text)};
    std::string word, line;
    while (words >> word) {
        // The 1 is the space before the word. At width 78 a line of 70 characters still takes a
        // word of 7, since 70 + 1 + 7 = 78, but not one of 8. The test for an empty line keeps a
        // word longer than the width from writing a blank line first; such a word gets a line to
        // itself and is not cut.
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            out << line << '\n';
            line.clear();
        }
        // The indent becomes part of the line, so it counts toward the width.
        line += line.empty() ? std::string(indent) + word : " " + word;
    }
    // Writes the last, partly filled line. Text without a word produces no output at all, not even
    // a newline.
    if (!line.empty()) out << line << '\n';
}

// The text as a user reads it at the console: without Markdown's backquotes.
std::string plain(std::string_view text) {
    std::string s(text);
    // `remove` moves the kept characters forward and returns the new end; `erase` then cuts off
    // the leftover tail. The reference skips this function, because there the backquotes mark
    // code.
    s.erase(std::remove(s.begin(), s.end(), '`'), s.end());
    return s;
}

// The example's statements, one per line after the prompt; `;`-separated statements stay on one.
void write_example(std::ostream &out, const ToolboxHelp &h, std::string_view indent) {
    // The example is one string, so its statements share the prompt line however many there are.
    out << indent << "--> " << h.example << '\n';
    // Splitting into lines lets each one get the indent. The newline that ends the stored output
    // does not produce an extra empty line: "g  =\n   0\n" gives two lines.
    std::istringstream lines{std::string(h.example_output)};
    for (std::string line; std::getline(lines, line);) out << indent << line << '\n';
}

}  // namespace

// Looks in the toolbox table first, so a name found in both tables would show the toolbox text.
// When neither has it, the function returns false before anything is written, which leaves the
// caller free to raise its own error.
bool write_function_help(std::ostream &out, std::string_view name) {
    if (const ToolboxHelp *h = find_toolbox_help(name)) {
        out << h->name << ": " << h->summary << "\n\n";
        for (const std::string &f : calling_forms(*h)) out << "   " << f << '\n';
        if (!h->options.empty()) {
            out << "\nOptions (the first argument; the other inputs in this order):\n";
            // A first pass finds the column widths, a second one writes the rows. The 2 stands for
            // the quotes around the word. For kelvo_cdfbin the widest word is "PrOmpr" with 6 + 2
            // = 8 characters, and the widest inputs, "Xn, Pr, Ompr, P, Q", take 18.
            std::size_t word_width = 0, inputs_width = 0;
            for (const HelpOption &o : h->options) {
                word_width = std::max(word_width, o.word.size() + 2);
                inputs_width = std::max(inputs_width, o.inputs.size());
            }
            for (const HelpOption &o : h->options) {
                std::string word(1, '"');
                word.append(o.word) += '"';
                // Here `resize` pads with spaces. It cannot cut the word, because the width is the
                // largest one found above.
                word.resize(word_width, ' ');
                std::string inputs(o.inputs);
                inputs.resize(inputs_width, ' ');
                out << "   " << word << "   " << inputs << "   gives " << o.outputs << '\n';
            }
        }
        out << '\n';
        // The backquotes go before wrapping, so that they do not count toward the line width.
        write_wrapped(out, "Returns " + plain(h->returns) + ".", "");
        // Details may be empty, as for kelvo_grandgetcgn, and then the example follows the returns
        // text directly.
        if (!h->details.empty()) write_wrapped(out, plain(h->details), "");
        out << "\nExample:\n";
        write_example(out, *h, "   ");
        return true;
    }
    // Builtins have a shorter description: the summary, then the usage on a line of its own, with
    // no example.
    if (const BuiltinHelp *b = find_builtin_help(name)) {
        out << b->name << ": " << b->summary << "\n   " << b->usage << '\n';
        return true;
    }
    return false;
}

// The two lists say which functions exist, and the tables say how to group them. A table row is
// shown only when its name is in the matching list, and a listed name without a row goes under
// "Other", so a function added without a description still appears. `names_line` does the printing
// for both halves.
void write_help_overview(std::ostream &out, const std::vector<std::string> &builtins,
                         const std::vector<std::string> &toolbox_functions) {
    // One group per line: its title, then its names wrapped under it.
    auto names_line = [&out](std::string_view title, const std::vector<std::string> &names) {
        // A group with no function present prints nothing, its title included.
        if (names.empty()) return;
        out << "  " << title << ":\n";
        std::string line;
        // The names are joined with spaces because `write_wrapped` splits on them again. With the
        // indent of five, continuation lines stay under the first name.
        for (const std::string &n : names) line += (line.empty() ? "" : " ") + n;
        write_wrapped(out, line, "     ");
    };
    auto present = [](const std::vector<std::string> &names, std::string_view n) {
        return std::find(names.begin(), names.end(), n) != names.end();
    };
    out << "Builtin functions (help NAME describes one):\n";
    // Collects the names already printed under a group, to find those left over afterwards.
    std::vector<std::string> described;
    for (const HelpGroup &g : builtin_groups()) {
        std::vector<std::string> names;
        // The outer walk is over the table, so names within a group follow table order, whatever
        // order the interpreter lists them in.
        for (const BuiltinHelp &b : builtin_help())
            if (b.group == g.id && present(builtins, b.name)) names.emplace_back(b.name);
        described.insert(described.end(), names.begin(), names.end());
        names_line(g.title, names);
    }
    std::vector<std::string> others;
    // Leftovers keep the order of the list passed in. A name whose row has an unknown group id
    // also ends up here, since no group has claimed it.
    for (const std::string &n : builtins)
        if (!present(described, n)) others.push_back(n);
    names_line("Other", others);

    out << "Toolbox functions:\n";
    // Cleared so that a toolbox function sharing its name with a described builtin is not taken as
    // printed already.
    described.clear();
    for (const HelpGroup &g : toolbox_groups()) {
        std::vector<std::string> names;
        for (const ToolboxHelp &h : toolbox_help())
            if (h.group == g.id && present(toolbox_functions, h.name)) names.emplace_back(h.name);
        described.insert(described.end(), names.begin(), names.end());
        names_line(g.title, names);
    }
    // Without this, the leftover builtins would be printed a second time among the toolbox
    // functions.
    others.clear();
    for (const std::string &n : toolbox_functions)
        if (!present(described, n)) others.push_back(n);
    names_line("Other", others);
    // With an empty list every group above was skipped, so this note is all that stands under the
    // heading.
    if (toolbox_functions.empty()) out << "     (none loaded)\n";
}

// Renders the toolbox table as Markdown, one section per group and one subsection per function. It
// takes no list of functions, so it covers every entry that has a known group, whether or not the
// toolbox is loaded. Builtins are not part of it.
std::string reference_markdown() {
    std::ostringstream md;
    for (const HelpGroup &g : toolbox_groups()) {
        md << "### " << g.title << "\n\n";
        // The text goes in with its backquotes, which Markdown shows as code. Lines are filled to
        // 96 columns here, against 78 on the console.
        write_wrapped(md, g.intro, "", 96);
        for (const ToolboxHelp &h : toolbox_help()) {
            // Scanning the whole table for every group brings a group's functions together even if
            // their entries are not adjacent.
            if (h.group != g.id) continue;
            md << "\n#### `" << h.name << "`: " << h.summary << "\n\n```\n";
            // The calls stand between code fences, where Markdown keeps their spacing and reads no
            // markup in them.
            for (const std::string &f : calling_forms(h)) md << f << '\n';
            md << "```\n\n";
            if (!h.options.empty()) {
                // The second line of dashes is what makes Markdown read these rows as a table. The
                // "X" row of kelvo_cdfchi then has the inputs Df, P, Q and the output X.
                md << "| option | inputs, in order | outputs |\n|---|---|---|\n";
                for (const HelpOption &o : h.options)
                    md << "| `\"" << o.word << "\"` | " << o.inputs << " | " << o.outputs << " |\n";
                // The blank line ends the table; without it the paragraph that follows would be
                // read as another row.
                md << '\n';
            }
            write_wrapped(md, std::string("Returns ") + std::string(h.returns) + ".", "", 96);
            if (!h.details.empty()) write_wrapped(md, h.details, "", 96);
            // Opens the fence of the example. The empty indent below keeps the prompt at the left
            // edge, while the console indents it by three.
            md << "\n```\n";
            write_example(md, h, "");
            md << "```\n";
        }
        md << '\n';
    }
    return md.str();
}

// Control splits on the arguments: none gives the overview, a string gives one description,
// anything else is an error. Arguments after the first are not looked at. The text goes to the
// interpreter's output stream, and the empty result means that the call yields no value.
std::vector<std::optional<Value>> help_builtin(Interpreter &in, std::vector<Value> &args, int, const Expr &call) {
    if (args.empty()) {
        // The names are asked for at the time of the call, so the overview matches what the
        // interpreter reports at that moment.
        write_help_overview(in.output(), in.builtin_names(), in.toolbox_names());
        return {};
    }
    // A number or a matrix has no name to look up. The message shows the command form, in which
    // the name stands without quotes.
    if (args[0].kind != Value::Kind::String)
        throw Error("help: give the name of a function, as in help kelvo_cdfnor", call.where);
    const std::string &name = args[0].text;
    const std::vector<std::string> builtins = in.builtin_names(), toolbox = in.toolbox_names();
    // Existence is decided by the interpreter's lists and not by the help tables, so a described
    // function that the interpreter does not list counts as unknown.
    const bool known = std::find(builtins.begin(), builtins.end(), name) != builtins.end() ||
                       std::find(toolbox.begin(), toolbox.end(), name) != toolbox.end();
    // The order of the two tests matters: an unknown name stops here before any description is
    // written. A known one is described, and an error follows only if neither table has it. The
    // two messages thus separate a function without a description from a name that does not exist.
    if (!known || !write_function_help(in.output(), name)) {
        if (known) throw Error("help: " + name + " has no description", call.where);
        throw Error("help: no function is named '" + name + "'", call.where);
    }
    return {};
}

}  // namespace tessel
