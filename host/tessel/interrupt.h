// Ctrl-C during a statement: the console's signal handler sets the flag, and the interpreter
// takes it at the next statement boundary and stops with "interrupted", keeping every variable.
#pragma once

#include <atomic>

namespace tessel {

inline std::atomic<bool> interrupt_requested{false};

}  // namespace tessel
