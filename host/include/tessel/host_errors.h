// The error record of the current call, kept by output_stream where errors are raised and
// read by LibTessel when the call returns.
#pragma once

#include <string>

namespace tessel {

// Records an error of the current call; the first error of a call is the one kept.
void raise_call_error(std::string message);
bool call_error_pending();
// Returns the recorded message and clears the record.
std::string take_call_error();

}  // namespace tessel
