// Console messages of the library (bad seeds, the search's start outside its range, deviate
// notices): translated where they are, then handed whole to the message handler the program
// set with kelvo_set_message_handler, or written to standard output when it set none.
#pragma once

#include <libintl.h>

namespace kelvo {

// Hands one complete message, its line ends included, to the handler.
void emit_message(const char *text);

inline void print_message(const char *message) { emit_message(gettext(message)); }

// A translated format with one integer in it.
void print_message(const char *format, int value);

// One console line: the text and its line end.
void print_line(const char *text);

}  // namespace kelvo
