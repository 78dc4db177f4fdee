// The gateway functions of the plug-in, one per interpreter function, named tessel_ + the
// interpreter name. Each takes the interpreter name and returns 0; results and errors go
// through the host.
#pragma once

extern "C" {

// The plug-in entry: runs the function whose index the host has put in com_[8].
int kelvogateway_(void);

// Uniform deviates.
int tessel_kelvo_grandunf(char *fname);
int tessel_kelvo_granduin(char *fname);

// Generator control: selection, state vectors, seeds, clcg4 virtual generators, phrases.
int tessel_kelvo_grandsetgen(char *fname);
int tessel_kelvo_grandgetsd(char *fname);
int tessel_kelvo_grandsetsd(char *fname);
int tessel_kelvo_grandphr2sd(char *fname);
int tessel_kelvo_grandsetall(char *fname);
int tessel_kelvo_grandsetcgn(char *fname);
int tessel_kelvo_grandgetcgn(char *fname);
int tessel_kelvo_grandinitgn(char *fname);
int tessel_kelvo_grandadvnst(char *fname);

// Multinomial, multivariate normal and Markov chain draws.
int tessel_kelvo_grandmul(char *fname);
int tessel_kelvo_grandmn(char *fname);
int tessel_kelvo_grandmarkov(char *fname);

// Distribution deviates.
int tessel_kelvo_grandbet(char *fname);
int tessel_kelvo_grandf(char *fname);
int tessel_kelvo_grandgam(char *fname);
int tessel_kelvo_grandnor(char *fname);
int tessel_kelvo_grandnbn(char *fname);
int tessel_kelvo_grandbin(char *fname);
int tessel_kelvo_grandnch(char *fname);
int tessel_kelvo_grandnf(char *fname);
int tessel_kelvo_grandchi(char *fname);

// Distribution functions: each parses its option word and runs kelvo_cdfbase.
int tessel_kelvo_cdfbet(char *fname);
int tessel_kelvo_cdfbin(char *fname);
int tessel_kelvo_cdfchi(char *fname);
int tessel_kelvo_cdfchn(char *fname);
int tessel_kelvo_cdff(char *fname);
int tessel_kelvo_cdffnc(char *fname);
int tessel_kelvo_cdfgam(char *fname);
int tessel_kelvo_cdfnbn(char *fname);
int tessel_kelvo_cdfnor(char *fname);
int tessel_kelvo_cdfpoi(char *fname);
int tessel_kelvo_cdft(char *fname);

// A distribution driver of libkelvo_c (cdfbet_ ...), stored under this type and called with
// its own: (which, its nin + nout arguments, status, bound).
typedef void (*CdfDriver)(void);
// Raises the host error for a driver's failure status and bound.
typedef void (*CdfStatusReporter)(int status, double bound);

// The generic distribution-function call: checks that the call has nin + 1 inputs and that
// inputs 2 ... nin + 1 have one size, creates nout outputs of that size, and runs the driver
// over the elements with `which` and, for each driver argument in order, the variable that
// index[k] names (0 ... nin - 1 the inputs after the option, nin ... the outputs); a driver of
// libkelvo_c runs through its array function (kelvo_cdfbet_array ...), with the same values.
// The first element whose status is not 0 goes to the reporter and ends the call, nothing bound.
// Returns 1 when it raised an error, else 0.
int kelvo_cdfbase(char *fname, int nin, int nout, const int *index, const char *option, const char *parameters,
                  int which, CdfDriver driver, CdfStatusReporter reporter);
// Out-of-range argument for status -k: names[k - 2] and the bound (0 when at most 1e-300,
// %inf when at least 1e300).
void CdfDefaultError(const char *const *names, int status, double bound);
// The answer lies below / above the search range ending at bound.
void cdfLowestSearchError(double bound);
void cdfGreatestSearchError(double bound);

}  // extern "C"
