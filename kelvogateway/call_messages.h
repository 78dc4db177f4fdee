// The library's messages as the user reads them: collected per gateway call, so that a notice
// repeated thousands of times in one call prints a few times and then a count, and so that the
// reason the library printed for refusing a value can become the call's error.
#pragma once

namespace kelvo::gateway {

// A notice printed this many times in one call is then only counted.
constexpr int kNoticeRepeatsShown = 5;

// The message handler the plug-in sets in the library.
void library_message(const char *text, void *context);

// Brackets one gateway call: the start forgets the previous call's notices; the end prints
// the message still held back and one count line for each notice beyond its first five.
void begin_call_messages();
void end_call_messages();

// Raises the call's error after a library refusal: the library's last message, not yet
// printed, becomes the error with fname before it; with no such message, error 999 alone.
void raise_library_refusal(const char *fname);

}  // namespace kelvo::gateway
