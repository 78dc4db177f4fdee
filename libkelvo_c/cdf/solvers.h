// The bracketing search and the zero finder on a state the caller owns. The exported
// dstinv_/dinvr_ and dstzr_/dzror_ run the same steps on one process-wide state each; the
// distribution drivers keep one per call, so that calls on different threads do not meet.
// Arguments and statuses are those of the exported routines (kelvo.h).
#pragma once

// Internal to the library: the drivers' calls bind within it.
#pragma GCC visibility push(hidden)

namespace kelvo::cdf {

struct ZeroState {
    // Set-up.
    double low_init = 0, high_init = 0, abs_tol = 0, rel_tol = 0;
    double exponent_floor = 0;  // the inner end's least magnitude in the exponent middle
    // Progress.
    int resume_point = 0;
    double b = 0, fb = 0, k = 0, fk = 0, a = 0, fa = 0, d = 0, fd = 0, w = 0, h = 0;
    int stall_count = 0;
    bool first_step = false;
    bool halved = false;   // the last step went the whole half-interval, or was a bisection
    bool crossed = false;  // the last point lay beyond the answer, on the counterpoint's side
    int span_mark = 0;     // the exponent span when it last halved
    int slow_steps = 0;    // steps since then
    long evaluations = 0;
};

struct SearchState {
    // Set-up.
    double small = 0, big = 0, abs_step = 0, rel_step = 0, step_factor = 0, abs_tol = 0, rel_tol = 0;
    // Progress.
    int resume_point = 0;
    double start = 0, f_small = 0, f_big = 0;
    bool increasing = false;
    double step = 0, lower = 0, upper = 0;
    int walk_steps = 0;
    ZeroState zero;                      // the last phase, over [lower, upper]
    double zero_low = 0, zero_high = 0;  // the zero finder's final ends
    int zero_below = 0, zero_above = 0;  // flags the zero finder writes and the search ignores
};

void search_set_up(SearchState &s, double small, double big, double abs_step, double rel_step, double step_factor,
                   double abs_tol, double rel_tol);
void search_step(SearchState &s, int *status, double *x, double *fval, int *below_range, int *f_above);
// True when the point the search asks for is a step of its walk outward from the start, where
// it reads only the sign of the value handed back (not 0, or the sign: a step that shows no
// sign change yet carries the walk on; its value is kept nowhere).
bool search_walking(const SearchState &s);
// Which end of its range the point the search asks for is, in the check of the range that
// precedes the walk: -1 the small end, 1 the big end, 0 any other point (a later step that
// lands on an end is a step of the walk).
int search_range_end(const SearchState &s);

void zero_set_up(ZeroState &z, double x_low_init, double x_high_init, double abs_tol, double rel_tol);
void zero_step(ZeroState &z, int *status, double *x, double *fval, double *x_low, double *x_high, int *below_range,
               int *f_above);

}  // namespace kelvo::cdf

#pragma GCC visibility pop
