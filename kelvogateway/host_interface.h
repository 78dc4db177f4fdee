// The host operations the plug-in calls, with the layout of the host's shared blocks.
// The stand-in host in host/ implements exactly these; any other host must honour them too.
#pragma once

#include <cstddef>

extern "C" {

// A gateway function: runs one interpreter function whose name is fname; returns 0.
typedef int (*TesselGatewayFunction)(char *fname);

// Argument and result counts: true when min <= count <= max, else the host reports and
// returns false.
int checkrhs_(char *fname, int *min, int *max, unsigned long fname_len);
int checklhs_(char *fname, int *min, int *max, unsigned long fname_len);

// Input k converted to code "d" (reals), "i" (32-bit integers) or "c" (string): rows m,
// columns n, storage index l. False after the host's own report.
int getrhsvar_(int *k, char *code, int *m, int *n, int *l, unsigned long code_len);
// The checks of getrhsvar_ alone: rows m and columns n of input k as that fetch would give
// them, or false after the same report, with nothing placed in storage. A gateway that
// refuses an input by its size asks this first, so that a refused input is never copied.
int checkrhsvar_(int *k, char *code, int *m, int *n, unsigned long code_len);
// A new m-by-n variable of code "d" or "i" at position k, storage index l.
int createvar_(int *k, char *code, int *m, int *n, int *l, unsigned long code_len);

// Host storage: one region seen as doubles, 32-bit integers or bytes; a storage index l
// counts elements of the variable's own type from 1.
struct TesselStorage {
    double *Stk;
};
extern TesselStorage stack_;

// com_[8]: function index of the call; com_[11]: number of inputs.
extern int com_[32];
// intertessel_[0]: interface-variable count; intertessel_[7169 + k - 1]: position bound to
// output k (0 binds nothing).
enum { TESSEL_OUTPUT_BINDINGS = 7169, TESSEL_MAX_OUTPUTS = 64 };
extern int intertessel_[TESSEL_OUTPUT_BINDINGS + TESSEL_MAX_OUTPUTS];

// Runs a gateway function inside the host's error context.
int tessel_gateway(char *name, TesselGatewayFunction f);

// Host-global API context pointer; null until someone allocates it.
extern void *pvApiCtx;
void *MyHeapAlloc(size_t size, const char *source_file, int source_line);

// Console and errors.
int tesselprint(const char *format, ...) __attribute__((format(printf, 1, 2)));
int basout_(int *status, int *unit, char *text, long length);
int Tesselerror(int code, const char *format, ...) __attribute__((format(printf, 2, 3)));
int TesselError(int code);

}  // extern "C"

// Element views of host storage, by storage index.
inline double *tessel_stk(int l) { return stack_.Stk + (l - 1); }
inline int *tessel_istk(int l) { return reinterpret_cast<int *>(stack_.Stk) + (l - 1); }
inline char *tessel_cstk(int l) { return reinterpret_cast<char *>(stack_.Stk) + (l - 1); }
