// What LibTessel knows about the call in progress: its inputs, the variables at each
// position and where they sit in host storage. One call runs at a time.
#pragma once

#include "tessel/host_runtime.h"

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace tessel::detail {

// An input is Unfetched until the gateway first fetches it: only its size is known, and its
// elements are copied into storage by that fetch.
enum class VarType : char { None, Unfetched, Real, Int, Text };

struct Variable {
    VarType type = VarType::None;
    int rows = 0;
    int cols = 0;
    size_t offset = 0;  // bytes from the start of host storage
    // Whole huge pages of its own, which the call's result may take over.
    bool movable = false;
};

// Positions 1..kMaxPositions may hold variables (inputs first, then created ones).
constexpr int kMaxPositions = 256;

struct CallState {
    std::string fname;  // the function being run, for the host's own messages
    int lhs = 0;
    std::span<const Value> inputs;  // the caller's arguments, alive for the call
    std::array<Variable, kMaxPositions + 1> vars{};
};

CallState &call_state();

// Host storage: a fixed reservation whose pages are committed only when touched, handed out
// front to back during a call and released as a whole afterwards.
size_t storage_capacity();
// Reserves `bytes` (8-byte aligned) and gives their offset; false when they do not fit.
bool storage_take(size_t bytes, size_t &offset);
// Reserves whole huge pages for `bytes`, starting on a huge-page boundary.
bool storage_take_pages(size_t bytes, size_t &offset);
// The same range, left as it is, for pages about to be moved in.
bool storage_take_range(size_t bytes, size_t &offset);
void storage_release_all();
// The storage index of a variable of this type at this byte offset.
int storage_index(VarType type, size_t offset);

// A large real input lent to storage for the call (its pages moved in, read-only) in place
// of a copy; false when it cannot be, and the caller copies it. `offset` is where it lies.
bool lend_input(const RealArray &values, size_t &offset);
// The elements of an input as they are now: in storage while lent, else in the value.
const double *input_elements(const RealArray &values);
// Moves every lent input's pages back to its value; called once the call has ended.
void return_lent_inputs();

// Records a host error of the current call (printf-style).
void host_error(const char *format, ...) __attribute__((format(printf, 1, 2)));

// The entry point of a loaded toolbox.
using ToolboxEntry = int (*)();
ToolboxEntry toolbox_entry(int toolbox);

}  // namespace tessel::detail
