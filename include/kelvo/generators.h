/* Kelvo: the uniform generators: the current-generator selection, uniform draws, each generator's
 * state and seeding, clcg4's virtual generators, phrase seeds, and generator objects.
 * Part of the public C interface of libkelvo_c; kelvo/kelvo.h includes every part. */
#ifndef KELVO_GENERATORS_H
#define KELVO_GENERATORS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Generator selection ------------------------------------------------------------
 * Generators by index: 0 mt, 1 kiss, 2 clcg4, 3 clcg2, 4 urand, 5 fsultra. The selection
 * starts at mt; an index outside 0..5 is ignored. */
int get_current_generator(void);
void set_current_generator(int g);
/* The process's generator of a kind, for programs that treat every kind alike: its name
 * ("mt", "kiss", "clcg4", "clcg2", "urand", "fsultra"), its seeding routine (set_state_mt_simple,
 * set_state_kiss, set_initial_seed_clcg4, set_state_clcg2, set_state_urand or
 * set_state_fsultra_simple, with kelvo_generator_seed_count(kind) seeds), and its state vector
 * read and restored (get_state_<kind> and set_state_<kind>; for clcg4 the current virtual
 * generator's, restored through set_seed_clcg4), checks and messages included. A kind outside
 * 0..5: NULL, 0, nothing done. */
const char *kelvo_process_generator_name(int kind);
int kelvo_process_generator_seed(int kind, const double *seeds);
void kelvo_process_generator_get_state(int kind, double *state);
int kelvo_process_generator_set_state(int kind, const double *state);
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
 * message and return 0 and change nothing: set_state_fsultra checks the whole vector (a table
 * word must be finite and of magnitude below 2^63) before storing any of it. */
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

/* ---- Generator objects -----------------------------------------------------------------
 * A generator object owns one generator of any of the six kinds (kind 0..5 as for
 * set_current_generator: mt, kiss, clcg4, clcg2, urand, fsultra) and its own deviate set-ups,
 * and touches no process-wide state: each thread may draw from its own objects while other
 * threads draw from theirs (one object is not for two threads at once; the process's
 * generators above are for one thread). An object seeded or restored like the process's
 * generator of its kind gives exactly that generator's numbers; a new object is in the state
 * that generator has before its first use. Its deviates are in kelvo/variates.h. */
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

#ifdef __cplusplus
}
#endif

#endif /* KELVO_GENERATORS_H */
