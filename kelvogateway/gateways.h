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

}  // extern "C"
