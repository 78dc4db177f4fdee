/* Kelvo: uniform random generators, random deviates and distribution functions.
 *
 * The public C interface of libkelvo_c. Routines whose names end in an underscore take every
 * argument by address; the others take scalars by value and vectors by address. The
 * process's generators (their states, the current generator, the deviates' set-ups) and the
 * exported solvers' state are process-global: use them from one thread. The distribution
 * drivers keep their state in the call, and generator objects in the object: any number of
 * threads may call the drivers, and each may draw from its own generator objects.
 */
#ifndef KELVO_KELVO_H
#define KELVO_KELVO_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Generator selection ------------------------------------------------------------
 * Generators by index: 0 mt, 1 kiss, 2 clcg4, 3 clcg2, 4 urand, 5 fsultra. The selection
 * starts at mt; an index outside 0..5 is ignored. */
int get_current_generator(void);
void set_current_generator(int g);
/* The current clcg4 virtual generator, 0..100 (others are ignored). */
int get_current_generator_clcg4(void);
void set_current_generator_clcg4(int g);

/* ---- Uniform draws from the current generator ---------------------------------------- */
/* A real in [0, 1). */
double ranf_(void);
/* out[i] := ranf_() * width + low for i = 0 .. count-1 in order: the same draws and the same
 * results as count successive calls, without a call per element (nothing when count <= 0). */
void fill_ranf(double *out, int64_t count, double width, double low);
/* One raw draw, an integer from 0 to the generator's largest draw. */
double ignlgi(void);
/* An integer uniform on [*low, *high] by rejection; *low itself when the range holds one
 * integer (no draw). NaN when high - low + 1 is below 1 or above 2147483561 or a bound is
 * not finite. */
double ignuin_(double *low, double *high);

/* ---- Mersenne Twister (mt) --------------------------------------------------------------
 * State vector: 625 doubles, the position (1..624) then the 624 words. A bad seed or
 * position prints a message and returns 0, leaving the state as it was; success returns 1. */
uint32_t randmt(void);
int set_state_mt_simple(double s);
int set_state_mt(double *s);
void get_state_mt(double *s);

/* ---- KISS (kiss) ---------------------------------------------------------------------
 * 32-bit outputs. State vector: 4 doubles, the words in seeding order (two multiply-with-
 * carry words, the shift register, the congruential word); usable as loaded. A seed that is
 * not an integer in [0, 2^32 - 1] prints a message and returns 0, the state unchanged. */
uint32_t kiss(void);
int set_state_kiss(double s1, double s2, double s3, double s4);
void get_state_kiss(double *s);

/* ---- Subtract-with-borrow (fsultra) -----------------------------------------------------
 * 32-bit outputs. State vector: 40 doubles, the position (0..37), the borrow (0 or 1), the
 * congruential word (1..2^32 - 1), then the 37 table words. Never seeded, the generator
 * seeds itself with (1234567, 7654321) on its first draw or state read. Refusals print a
 * message and return 0: set_state_fsultra_simple changes nothing; set_state_fsultra stores
 * the position, then the borrow, each as it passes its check, and refuses a table word that
 * is not finite or of magnitude 2^63 or more before storing anything. */
uint32_t fsultra(void);
int set_state_fsultra_simple(double s1, double s2);
int set_state_fsultra(double *s);
void get_state_fsultra(double *s);

/* ---- Combined congruential generator of L'Ecuyer (clcg2) ------------------------------
 * Outputs 0..2147483561. State vector: 2 doubles, s1 in [1, 2147483562] and s2 in
 * [1, 2147483398]; usable as loaded. A bad seed prints a message and returns 0. */
uint32_t clcg2(void);
int set_state_clcg2(double s1, double s2);
void get_state_clcg2(double *s);

/* ---- Congruential generator modulo 2^31 (urand) ---------------------------------------
 * Outputs 0..2^31 - 1. State vector: 1 double in [0, 2^31 - 1], 0 as loaded. A bad seed
 * prints a message and returns 0. */
uint32_t urandc(void);
int set_state_urand(double s);
void get_state_urand(double *s);

/* ---- Combined generator with virtual generators (clcg4) --------------------------------
 * Outputs 0..2147483646. 101 virtual generators g = 0..100, 2^72 steps apart, each split
 * into segments of 2^41 steps. State vector: 4 doubles, the current state of one virtual
 * generator; seed j must be an integer in [1, m_j - 1] with m = 2147483647, 2147483543,
 * 2147483423, 2147483323. The first use of any routine seeds every virtual generator from
 * (11111111, 22222222, 33333333, 44444444). Bad seeds print a message and return 0, changing
 * nothing. A g outside 0..100 is refused silently, touching nothing (not even the first-use
 * seeding): clcg4 and set_seed_clcg4 return 0, get_state_clcg4 writes nothing into s, and
 * init_generator_clcg4 and advance_state_clcg4 do nothing. */
uint32_t clcg4(int g);
/* clcg4(g) for the current virtual generator g. */
uint32_t clcg4_current(void);
/* Seeds virtual generator 0 and places every other one 2^72 steps after its predecessor;
 * all restart at their initial seed. */
int set_initial_seed_clcg4(double s1, double s2, double s3, double s4);
/* Makes the seeds g's initial seed, segment start and current state, and prints a warning
 * that g has left the spacing of the others. */
int set_seed_clcg4(int g, double s1, double s2, double s3, double s4);
void get_state_clcg4(int g, double *s);
/* where 0: back to g's initial seed; 1: back to the start of its current segment; 2: on to
 * the start of its next segment. */
void init_generator_clcg4(int g, int where);
/* Moves g 2^k draws ahead (one draw for k <= 0) and makes that its initial seed. */
void advance_state_clcg4(int g, int k);

/* ---- Phrase to seeds ----------------------------------------------------------------------
 * Writes the two seeds that the first *length characters of phrase turn into (1234567890
 * and 123456789 when *length < 1); a further by-value length argument is ignored. Returns 0. */
int phrtsd_(char *phrase, int *length, int *seed1, int *seed2, ...);

/* ---- Special functions: machine constants ---------------------------------------------
 * Read once from LAPACK's dlamch. spmpar_: 1 relative precision (2^-52), 2 smallest
 * normalized magnitude, 3 largest finite magnitude, anything else 0.0. ipmpar_: 3 largest
 * 32-bit integer, 4 base, 9 smallest exponent, 10 largest exponent; anything else prints
 * "ipmpar called with wrong argument" and gives 0. */
double spmpar_(int *i);
int ipmpar_(int *i);
int largestint_(void);
/* *l = 0: largest safe argument of exp (about 709.78); otherwise the most negative argument
 * whose exponential is still normalized (about -708.39). */
double exparg_(int *l);

/* ---- Special functions: elementary ---------------------------------------------------
 * Arguments by address, never changed. Outside a routine's domain the result is NaN (or the
 * logarithm's infinity at a boundary). */
double esum_(int *mu, double *x);        /* exp(mu + x) */
double rexp_(double *x);                 /* exp(x) - 1 */
double dcddexpm1_(double *x);            /* exp(x) - 1, as rexp_ */
double alnrel_(double *a);               /* ln(1 + a) */
double logp1_(double *x);                /* ln(1 + x); NaN for x < -1 */
double lnp1m1_(double *s);               /* ln((1 + s)/(1 - s)), -1 < s < 1 */
double rlog_(double *x);                 /* x - 1 - ln(x), x > 0 */
double rlog1_(double *x);                /* x - ln(1 + x), x > -1 */
double erf_(double *x);                  /* the error function */
double erfc1_(int *ind, double *x);      /* erfc(x) for *ind = 0, else exp(x^2) erfc(x) */
double psi1_(double *x);                 /* digamma; 0 at the poles and where not computable */
/* a[0] + a[1] x + ... + a[n-1] x^(n-1); NaN for *n < 1. */
double devlpl_(double *a, int *n, double *x);

/* ---- Special functions: gamma function and incomplete gamma ratio ----------------------
 * A NaN argument gives NaN (for gratio_ and grat1_ both ratios). */
double gamma_(double *a);    /* Gamma(a); 0 at a = 0, negative integers, |a| >= 1000, overflow */
double gamln_(double *a);    /* ln Gamma(a), a > 0 */
double gamln1_(double *a);   /* ln Gamma(1 + a), -0.2 <= a <= 1.25 */
double gam1_(double *a);     /* 1/Gamma(a + 1) - 1, -0.5 <= a <= 1.5 */
double alngam_(double *x);   /* ln Gamma(x), x > 0; NaN for x < 0 */
double rcomp_(double *a, double *x); /* e^-x x^a / Gamma(a), a > 0, x >= 0 */
/* P(a, x) in *ans and Q(a, x) = 1 - P in *qans; *ind 0 for full precision (5e-15), 1 for
 * 5e-7, anything else 5e-4. Negative a or x, a = x = 0 or a = x = infinity, and the
 * indeterminate cases for huge a with x extremely close to a give *ans = 2 and leave *qans
 * as it was. Returns 0. */
int gratio_(double *a, double *x, double *ans, double *qans, int *ind);
/* P and Q for a <= 1 given *r = e^-x x^a / Gamma(a), to tolerance *eps. Returns 0. */
int grat1_(double *a, double *x, double *r, double *p, double *q, double *eps);

/* ---- Special functions: beta function and beta prefactors ------------------------------ */
double betaln_(double *a0, double *b0);  /* ln B(a0, b0), a0, b0 > 0 */
double bcorr_(double *a0, double *b0);   /* del(a0) + del(b0) - del(a0 + b0), a0, b0 >= 8 */
double algdiv_(double *a, double *b);    /* ln(Gamma(b)/Gamma(a + b)), b >= 8 */
double gsumln_(double *a, double *b);    /* ln Gamma(a + b), 1 <= a, b <= 2 */
double brcomp_(double *a, double *b, double *x, double *y);          /* x^a y^b / B(a, b) */
double brcmp1_(int *mu, double *a, double *b, double *x, double *y); /* exp(mu) x^a y^b / B(a, b) */

/* ---- Special functions: incomplete beta ratio ------------------------------------------
 * bratio_: *w = I_x(a, b), *w1 = 1 - I_x(a, b), *y = 1 - *x. *ierr: 0 success; 1 a < 0 or
 * b < 0; 2 a = b = 0; 3 x outside [0, 1]; 4 y outside [0, 1]; 5 |x + y - 1| > 3 eps;
 * 6 x = a = 0; 7 y = b = 0 (w = w1 = 0 on every error; a NaN fails its check). Returns 0.
 * The methods below give NaN for a NaN argument. */
int bratio_(double *a, double *b, double *x, double *y, double *w, double *w1, int *ierr);
double bpser_(double *a, double *b, double *x, double *eps);  /* power series, b <= 1 or b x <= 0.7 */
double apser_(double *a, double *b, double *x, double *eps);  /* I_{1-x}(b, a), tiny a */
double fpser_(double *a, double *b, double *x, double *eps);  /* tiny b, x <= 0.5 */
/* I_x(a, b) - I_x(a + n, b) */
double bup_(double *a, double *b, double *x, double *y, int *n, double *eps);
/* continued fraction, a, b > 1, lambda = (a + b) y - b */
double bfrac_(double *a, double *b, double *x, double *y, double *lambda, double *eps);
/* adds the expansion for a >= 15, b <= 1 to *w; *ierr 1 (w unchanged) when it cannot */
int bgrat_(double *a, double *b, double *x, double *y, double *w, double *eps, int *ierr);
/* asymptotic expansion, a, b >= 15, lambda = (a + b) y - b >= 0 */
double basym_(double *a, double *b, double *lambda, double *eps);

/* ---- Special functions: inverse incomplete gamma ratio ---------------------------------
 * *x with P(a, x) = *p, Q(a, x) = *q; *x0 > 0 is a first approximation (<= 0: none). *ierr:
 * 0 without iteration, n > 0 after n iterations, -2 a <= 0, -3 no solution (the first
 * approximation underflows), -4 |p + q - 1| > eps, -6 20 iterations without meeting the
 * stopping rules (x the latest iterate), -7 an iterate became <= 0, -8 accuracy uncertain
 * (x the current approximation or the largest double). A NaN fails the checks (-2, -4).
 * Returns 0. */
int gaminv_(double *a, double *x, double *x0, double *p, double *q, int *ierr);

/* ---- Special functions: normal and Student's t quantile approximations ---------------
 * p and q = 1 - p in (0, 1) and df > 0 are the caller's to check; outside them the result
 * is NaN or an infinity. */
double stvaln_(double *p);                   /* starting value for Phi(x) = p (AS 70) */
double dinvnr_(double *p, double *q);        /* x with Phi(x) = p, Newton on cumnor_ */
double dt1_(double *p, double *q, double *df); /* starting value for the t quantile */

/* ---- Deviates ---------------------------------------------------------------------------
 * Drawn through ranf_ from the current generator; arguments by address, only read. Set-ups
 * are kept between calls while the parameters repeat; the results never depend on them.
 * Outside their domains sgamma_, genbet_ and igngeom return NaN and the integer routines -1,
 * without drawing; the routines built on sgamma_ then give NaN too. */
double snorm_(void);                     /* standard normal */
double sexpo_(void);                     /* standard exponential (mean 1) */
double sgamma_(double *a);               /* gamma of shape *a > 0, scale 1 */
double genunf_(double *low, double *high);   /* *low + (*high - *low) ranf_() */
double gennor_(double *av, double *sd);      /* *sd snorm_() + *av */
double gengam_(double *a, double *r);        /* sgamma_(r) / *a: *a is the rate, *r the shape */
double genexp_(double *av);                  /* sexpo_() * *av */
/* Beta of shapes *aa, *bb > 0, in [0, 1]. */
double genbet_(double *aa, double *bb);
/* Chi-square with *df > 0 degrees of freedom. */
double genchi_(double *df);
/* F with *dfn, *dfd > 0 degrees of freedom. When the ratio would overflow it prints two
 * console lines and returns 1.0e37 in single precision (9.999999933815813e36); so does gennf_. */
double genf_(double *dfn, double *dfd);
/* Noncentral chi-square, *df >= 1, noncentrality *xnonc >= 0 (NaN for a negative one); below
 * 1.000001 degrees of freedom the deviate is that of one degree of freedom. */
double gennch_(double *df, double *xnonc);
/* Noncentral F, *dfn >= 1 (as gennch_), *dfd > 0, *xnonc >= 0. */
double gennf_(double *dfn, double *dfd, double *xnonc);
/* Binomial, *n >= 0 trials of probability 0 <= *pp <= 1 (NaN is outside). */
int ignbin_(int *n, double *pp);
/* Poisson of mean *mu >= 0; 2147483647 for a mean above 2e9, whose deviates may not fit. */
int ignpoi_(double *mu);
/* Failures before the *n-th success, *n >= 0 (0 without drawing for *n = 0), success
 * probability 0 <= *p <= 1; 2147483647 where the Poisson mean of the mixture exceeds 2e9
 * (always for *p = 0). */
int ignnbn_(int *n, double *p);
/* Trials up to the first success, 0 < p <= 1 (1 without drawing for p = 1). */
double igngeom(double p);
/* |a| with the sign of b; b = -0.0 counts as non-negative. */
double fsign1(double a, double b);
double fsign(double a, double b);
/* out[i] := the routine's deviate for i = 0 .. count-1 in order (integers as doubles): the
 * same draws and results as count successive calls, without a call per element (nothing when
 * count <= 0). */
void fill_genbet(double *out, int64_t count, double *aa, double *bb);
void fill_genf(double *out, int64_t count, double *dfn, double *dfd);
void fill_gengam(double *out, int64_t count, double *a, double *r);
void fill_gennor(double *out, int64_t count, double *av, double *sd);
void fill_ignnbn(double *out, int64_t count, int *n, double *p);
void fill_ignbin(double *out, int64_t count, int *n, double *pp);
void fill_gennch(double *out, int64_t count, double *df, double *xnonc);
void fill_gennf(double *out, int64_t count, double *dfn, double *dfd, double *xnonc);
void fill_genchi(double *out, int64_t count, double *df);

/* ---- Multivariate deviates and permutations ------------------------------------------
 * Matrices are column-major with leading dimension ld. Every routine returns 0. */
/* Factors the covariance cov (p by p, upper triangle read and overwritten) and packs p, the
 * mean and the Cholesky factor into parm (p*(p+3)/2 + 1 doubles). *ierr = 1, after the console
 * line "Rand: COV not positive definite", when cov is not positive definite (NaN included). */
int setgmn_(double *mean, double *cov, int *ld, int *p, double *parm, int *ierr);
/* One multivariate normal draw x (p values) from parm, using work (p values) as scratch. */
int genmn_(double *parm, double *x, double *work);
/* Cholesky factor of the upper triangle of a (n by n): *info = 0, or the first column whose
 * pivot is not positive. The strictly lower triangle is neither read nor written. */
int spofa_(double *a, int *ld, int *n, int *info);
/* Sum of x(i) * y(i) over n elements with the given strides. */
double sdot_(int *n, double *x, int *incx, double *y, int *incy);
/* Multinomial counts ix (ncat values) of N trials; P holds the first ncat - 1 probabilities,
 * the last category takes the rest. Nothing is written when ncat < 1. */
int genmul_(int *N, double *P, int *ncat, int *ix);
/* count successive genmul_ vectors, vector j at ix + j * ncat (count * ncat values): the same
 * draws and counts as count calls (nothing when count <= 0 or ncat < 1). */
void fill_genmul(int *ix, int64_t count, int *N, double *P, int *ncat);
/* Permutes array (n values) in place, every order equally likely. */
int genprm_(double *array, int *n);

/* ---- Generator objects -----------------------------------------------------------------
 * A generator object owns one generator of any of the six kinds (kind 0..5 as for
 * set_current_generator: mt, kiss, clcg4, clcg2, urand, fsultra) and its own deviate set-ups,
 * and touches no process-wide state: each thread may draw from its own objects while other
 * threads draw from theirs (one object is not for two threads at once; the process's
 * generators above are for one thread). An object seeded or restored like the process's
 * generator of its kind gives exactly that generator's numbers; a new object is in the state
 * that generator has before its first use. The deviates are the routines above under the
 * name kelvo_<routine without its trailing underscore>, with the object first and their
 * parameters by value: the same draws, results and failure values. */
typedef struct kelvo_generator kelvo_generator;
/* NULL for a kind outside 0..5 or when memory runs out. */
kelvo_generator *kelvo_generator_create(int kind);
/* An independent object in the same state, set-ups included; NULL for NULL. */
kelvo_generator *kelvo_generator_copy(const kelvo_generator *g);
void kelvo_generator_free(kelvo_generator *g); /* NULL is ignored */
int kelvo_generator_kind(const kelvo_generator *g);
/* The seeds kelvo_generator_seed takes and the length of the state vector, for a kind (0
 * outside 0..5): mt 1 and 625, kiss 4 and 4, clcg4 4 and 4, clcg2 2 and 2, urand 1 and 1,
 * fsultra 2 and 40. */
int kelvo_generator_seed_count(int kind);
int kelvo_generator_state_length(int kind);
/* As set_state_mt_simple, set_state_kiss, set_initial_seed_clcg4, set_state_clcg2,
 * set_state_urand or set_state_fsultra_simple for the object's kind: 1, or 0 after the same
 * message. */
int kelvo_generator_seed(kelvo_generator *g, const double *seeds);
/* The state vector, as get_state_<kind> and set_state_<kind> (clcg4: get_state_clcg4 and
 * set_seed_clcg4 on the object's current virtual generator, warning included). */
void kelvo_generator_get_state(kelvo_generator *g, double *state);
int kelvo_generator_set_state(kelvo_generator *g, const double *state);
/* clcg4's virtual generators v = 0..100 within the object, as get/set_current_generator_clcg4,
 * set_seed_clcg4, get_state_clcg4, init_generator_clcg4 and advance_state_clcg4; on an
 * object of another kind, or for v outside 0..100: 0, or nothing done and nothing written. */
int kelvo_generator_get_stream(const kelvo_generator *g);
void kelvo_generator_set_stream(kelvo_generator *g, int v);
int kelvo_generator_set_stream_seed(kelvo_generator *g, int v, const double *seeds);
void kelvo_generator_get_stream_state(kelvo_generator *g, int v, double *state);
void kelvo_generator_init_stream(kelvo_generator *g, int v, int where);
void kelvo_generator_advance_stream(kelvo_generator *g, int v, int k);
/* The generator's next output (as randmt, kiss, clcg4, ... and ignlgi). */
uint32_t kelvo_generator_draw(kelvo_generator *g);
/* ranf_, fill_ranf and ignuin_. */
double kelvo_ranf(kelvo_generator *g);
void kelvo_fill_ranf(kelvo_generator *g, double *out, int64_t count, double width, double low);
double kelvo_ignuin(kelvo_generator *g, double low, double high);
double kelvo_snorm(kelvo_generator *g);
double kelvo_sexpo(kelvo_generator *g);
double kelvo_sgamma(kelvo_generator *g, double a);
double kelvo_genunf(kelvo_generator *g, double low, double high);
double kelvo_gennor(kelvo_generator *g, double av, double sd);
double kelvo_gengam(kelvo_generator *g, double a, double r);
double kelvo_genexp(kelvo_generator *g, double av);
double kelvo_genbet(kelvo_generator *g, double aa, double bb);
double kelvo_genchi(kelvo_generator *g, double df);
double kelvo_genf(kelvo_generator *g, double dfn, double dfd);
double kelvo_gennch(kelvo_generator *g, double df, double xnonc);
double kelvo_gennf(kelvo_generator *g, double dfn, double dfd, double xnonc);
int kelvo_ignbin(kelvo_generator *g, int n, double pp);
int kelvo_ignpoi(kelvo_generator *g, double mu);
int kelvo_ignnbn(kelvo_generator *g, int n, double p);
double kelvo_igngeom(kelvo_generator *g, double p);
void kelvo_fill_gennor(kelvo_generator *g, double *out, int64_t count, double av, double sd);
void kelvo_fill_gengam(kelvo_generator *g, double *out, int64_t count, double a, double r);
void kelvo_fill_genbet(kelvo_generator *g, double *out, int64_t count, double aa, double bb);
void kelvo_fill_genchi(kelvo_generator *g, double *out, int64_t count, double df);
void kelvo_fill_genf(kelvo_generator *g, double *out, int64_t count, double dfn, double dfd);
void kelvo_fill_gennch(kelvo_generator *g, double *out, int64_t count, double df, double xnonc);
void kelvo_fill_gennf(kelvo_generator *g, double *out, int64_t count, double dfn, double dfd, double xnonc);
void kelvo_fill_ignbin(kelvo_generator *g, double *out, int64_t count, int n, double pp);
void kelvo_fill_ignnbn(kelvo_generator *g, double *out, int64_t count, int n, double p);
/* parm from setgmn_, which does not depend on the generator. */
void kelvo_genmn(kelvo_generator *g, double *parm, double *x, double *work);
void kelvo_genmul(kelvo_generator *g, int n, double *p, int ncat, int *ix);
void kelvo_fill_genmul(kelvo_generator *g, int *ix, int64_t count, int n, double *p, int ncat);
void kelvo_genprm(kelvo_generator *g, double *array, int n);

/* ---- Solvers: bracketing search and zero finder -------------------------------------
 * Reverse communication: a step returns *status = 1 with a point *x; evaluate F there, put
 * F(x) - target in *fval and call the step again, until *status is not 1. Start a solve with
 * *status = 0 after its set-up call. One solve at a time in the process; every routine
 * returns 0.
 *
 * Search over [small, big]: *status 0 = answer in *x; -1 = the answer is outside the range
 * (*below_range = 1 below small, 0 above big; *f_above = 1 when F - target is positive where
 * the search stopped); -100 = start value outside [small, big] (a console line says so). */
int dstinv_(double *small, double *big, double *abs_step, double *rel_step, double *step_factor,
            double *abs_tol, double *rel_tol);
int dinvr_(int *status, double *x, double *fval, int *below_range, int *f_above);
int dinvr_0_(int selector, int *status, double *x, double *fval, int *below_range, int *f_above,
             double *small, double *big, double *abs_step, double *rel_step, double *step_factor,
             double *abs_tol, double *rel_tol);
/* Zero finder on [x_low_init, x_high_init], where F - target changes sign: *status 0 = the
 * zero lies between *x_low (best estimate) and *x_high; -1 = no sign change at the two ends
 * (flags as for the search) or in the final interval, or no convergence within 100000
 * evaluations (possible only with zero tolerances). */
int dstzr_(double *x_low_init, double *x_high_init, double *abs_tol, double *rel_tol);
int dzror_(int *status, double *x, double *fval, double *x_low, double *x_high, int *below_range,
           int *f_above);
int dzror_0_(int selector, int *status, double *x, double *fval, double *x_low, double *x_high,
             int *below_range, int *f_above, double *x_low_init, double *x_high_init,
             double *abs_tol, double *rel_tol);

/* ---- Cumulative kernels ---------------------------------------------------------------
 * Each writes the lower tail *cum and the upper tail *ccum of its distribution at one point,
 * each computed directly where the method allows; arguments are only read. Counts (s, xn)
 * are not rounded. Outside the domain the values are those of the ratio underneath: the
 * gamma-based kernels pass on the incomplete gamma ratio's failure value 2 in the lower
 * tail. Every kernel returns 0. */
int cumbet_(double *x, double *y, double *a, double *b, double *cum, double *ccum); /* y = 1 - x */
int cumbin_(double *s, double *xn, double *pr, double *ompr, double *cum, double *ccum);
int cumnbn_(double *s, double *xn, double *pr, double *ompr, double *cum, double *ccum);
int cumgam_(double *x, double *a, double *cum, double *ccum);       /* shape a, unit scale */
int cumchi_(double *x, double *df, double *cum, double *ccum);
int cumpoi_(double *s, double *xlam, double *cum, double *ccum);    /* P(at most s) */
int cumf_(double *f, double *dfn, double *dfd, double *cum, double *ccum);
int cumt_(double *t, double *df, double *cum, double *ccum);
int cumnor_(double *arg, double *cum, double *ccum);                /* standard normal */
/* Noncentral chi-square and F with noncentrality pnonc (Poisson mixtures, relative accuracy
 * about 1e-5 and 1e-4 of the series' stopping tests). */
int cumchn_(double *x, double *df, double *pnonc, double *cum, double *ccum);
int cumfnc_(double *f, double *dfn, double *dfd, double *pnonc, double *cum, double *ccum);

/* ---- Distribution functions -------------------------------------------------------------
 * One driver per distribution computes the quantity chosen by *which from the others:
 * 1 the pair P, Q; 2, 3, ... in turn the arguments after q (a value with its complement, X
 * with Y or PR with OMPR, counting as one). *status: 0 success; -1 *which out of range
 * (*bound 1 or the largest which); -k the k-th argument (which counted first) out of range
 * (*bound the limit); 1 / 2 the answer lies below / above the search range (*bound that
 * end); 3 P + Q is not 1; 4 X + Y or PR + OMPR is not 1 (*bound 0 for a negative sum, else
 * 1); 10 the incomplete gamma ratio failed (cdfchi_, cdfgam_); -100 the search could not
 * start inside its range (a console line says so). *bound is written only when *status is
 * not 0. A NaN among the arguments read makes the computed values NaN with status 0. The
 * drivers are re-entrant (each call solves on its own state) and return 0. */
int cdfbet_(int *which, double *p, double *q, double *x, double *y, double *a, double *b,
            int *status, double *bound);
int cdfbin_(int *which, double *p, double *q, double *s, double *xn, double *pr, double *ompr,
            int *status, double *bound);
int cdfchi_(int *which, double *p, double *q, double *x, double *df, int *status, double *bound);
int cdfchn_(int *which, double *p, double *q, double *x, double *df, double *pnonc, int *status,
            double *bound);
int cdff_(int *which, double *p, double *q, double *f, double *dfn, double *dfd, int *status,
          double *bound);
int cdffnc_(int *which, double *p, double *q, double *f, double *dfn, double *dfd, double *pnonc,
            int *status, double *bound);
int cdfgam_(int *which, double *p, double *q, double *x, double *shape, double *rate, int *status,
            double *bound);
int cdfnbn_(int *which, double *p, double *q, double *s, double *xn, double *pr, double *ompr,
            int *status, double *bound);
int cdfnor_(int *which, double *p, double *q, double *x, double *mean, double *sd, int *status,
            double *bound);
int cdfpoi_(int *which, double *p, double *q, double *s, double *xlam, int *status, double *bound);
int cdft_(int *which, double *p, double *q, double *t, double *df, int *status, double *bound);

/* ---- Distribution functions over arrays -----------------------------------------------------
 * kelvo_cdfX_array runs the driver cdfX_ with one *which over count elements: element e of
 * each argument is at its pointer + e. It stops at the first element whose *status is not 0,
 * leaving that status and *bound as the driver gives them and the element's index in *failed;
 * when every element succeeds, *status is 0 and *failed is count (0 when count < 1). Every
 * value is the one the driver gives for that element alone; within one call the kernel's
 * values at points met again (recurring arguments, the points where every search starts) are
 * taken from a fixed-size table on the call's own stack, so the functions stay re-entrant.
 * Return 0. */
int kelvo_cdfbet_array(int which, int64_t count, double *p, double *q, double *x, double *y,
                       double *a, double *b, int *status, double *bound, int64_t *failed);
int kelvo_cdfbin_array(int which, int64_t count, double *p, double *q, double *s, double *xn,
                       double *pr, double *ompr, int *status, double *bound, int64_t *failed);
int kelvo_cdfchi_array(int which, int64_t count, double *p, double *q, double *x, double *df,
                       int *status, double *bound, int64_t *failed);
int kelvo_cdfchn_array(int which, int64_t count, double *p, double *q, double *x, double *df,
                       double *pnonc, int *status, double *bound, int64_t *failed);
int kelvo_cdff_array(int which, int64_t count, double *p, double *q, double *f, double *dfn,
                     double *dfd, int *status, double *bound, int64_t *failed);
int kelvo_cdffnc_array(int which, int64_t count, double *p, double *q, double *f, double *dfn,
                       double *dfd, double *pnonc, int *status, double *bound, int64_t *failed);
int kelvo_cdfgam_array(int which, int64_t count, double *p, double *q, double *x, double *shape,
                       double *rate, int *status, double *bound, int64_t *failed);
int kelvo_cdfnbn_array(int which, int64_t count, double *p, double *q, double *s, double *xn,
                       double *pr, double *ompr, int *status, double *bound, int64_t *failed);
int kelvo_cdfnor_array(int which, int64_t count, double *p, double *q, double *x, double *mean,
                       double *sd, int *status, double *bound, int64_t *failed);
int kelvo_cdfpoi_array(int which, int64_t count, double *p, double *q, double *s, double *xlam,
                       int *status, double *bound, int64_t *failed);
int kelvo_cdft_array(int which, int64_t count, double *p, double *q, double *t, double *df,
                     int *status, double *bound, int64_t *failed);

#ifdef __cplusplus
}
#endif

#endif /* KELVO_KELVO_H */
