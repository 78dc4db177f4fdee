/* Kelvo: uniform random generators, random deviates and distribution functions.
 *
 * The public C interface of libkelvo_c. Routines whose names end in an underscore take every
 * argument by address; the others take scalars by value and vectors by address. All state
 * (generator states, the current generator) is process-global: call from one thread only.
 */
#ifndef KELVO_KELVO_H
#define KELVO_KELVO_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Generator selection ------------------------------------------------------------
 * Generators by index: 0 mt, 1 kiss, 2 clcg4, 3 clcg2, 4 urand, 5 fsultra. The selection
 * starts at mt; an index outside 0..5, or of a generator this build lacks, is ignored. */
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

#ifdef __cplusplus
}
#endif

#endif /* KELVO_KELVO_H */
