/* Kelvo: uniform random generators, random deviates and distribution functions.
 *
 * The public C interface of libkelvo_c. Routines whose names end in an underscore take every
 * argument by address; the others take scalars by value and vectors by address. The
 * process's generators (their states, the current generator, the deviates' set-ups) and the
 * exported solvers' state are process-global: use them from one thread. The distribution
 * drivers keep their state in the call, and generator objects in the object: any number of
 * threads may call the drivers, and each may draw from its own generator objects.
 *
 * This header includes the four parts, each usable alone: kelvo/generators.h (uniform
 * generators and generator objects), kelvo/variates.h (deviates), kelvo/special.h (special
 * functions) and kelvo/cdf.h (distribution functions); and declares the message handler.
 */
#ifndef KELVO_KELVO_H
#define KELVO_KELVO_H

/* The library's version; the shared library's soname carries the major number. */
#define KELVO_VERSION_MAJOR 1
#define KELVO_VERSION_MINOR 0
#define KELVO_VERSION_PATCH 0
#define KELVO_VERSION "1.0.0"

#include "kelvo/generators.h"
#include "kelvo/variates.h"
#include "kelvo/special.h"
#include "kelvo/cdf.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Messages ------------------------------------------------------------------------
 * The library prints a few messages: the refusal of a bad seed or state, the search whose
 * start lies outside its range, the overflow notice of the F deviates, a covariance that is
 * not positive definite. Each is one complete text, its line ends included, handed to the
 * handler set here with its context, from the thread that called the library (a handler used
 * from several threads must allow for that). With no handler set, or after setting NULL, each
 * message is written to standard output and flushed. Returns the handler set before. */
typedef void (*kelvo_message_handler)(const char *message, void *context);
kelvo_message_handler kelvo_set_message_handler(kelvo_message_handler handler, void *context);

#ifdef __cplusplus
}
#endif

#endif /* KELVO_KELVO_H */
