// Count checks, argument fetch and output creation, as the plug-in calls them.
#include "call_state.h"
#include "host_interface.h"
#include "tessel/host_errors.h"
#include "tessel/host_pages.h"

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace tessel::detail {

// Messages are cut to 511 characters plus the terminator. Each caller follows the report with its
// own failure return.
void host_error(const char *format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    raise_call_error(buffer);
}

}  // namespace tessel::detail

namespace {

using tessel::detail::call_state;
using tessel::detail::host_error;
using tessel::detail::Variable;
using tessel::detail::VarType;

// `length` arrives as a separate argument, so `fname` need not be terminated: the name ends at the
// first null byte or after `length` bytes. A null pointer selects the name of the running
// function.
std::string name_of(const char *fname, unsigned long length) {
    if (!fname) return call_state().fname;
    return std::string(fname, strnlen(fname, length));
}

// Both bounds are inclusive. With min 1 and max 3, a count of 4 is reported as "1 to 3 expected";
// equal bounds shorten the message to one number.
bool check_count(const char *what, const std::string &fname, int count, const int *min, const int *max) {
    if (*min <= count && count <= *max) return true;
    if (*min == *max)
        host_error("%s: Wrong number of %s arguments: %d expected.\n", fname.c_str(), what, *min);
    else
        host_error("%s: Wrong number of %s arguments: %d to %d expected.\n", fname.c_str(), what, *min, *max);
    return false;
}

// A one-letter type code, or 0 when the code is not one.
char code_letter(const char *code, unsigned long length) {
    if (!code || length < 1 || code[0] == '\0') return 0;
    // At length 1 the second byte is not read. "d" followed by a null byte is accepted at a
    // greater length, while "dd" at length 2 gives 0 and is refused as an unknown code.
    if (length > 1 && code[1] != '\0') return 0;
    return code[0];
}

// Input k when a fetch with `letter` would accept it; null after the host's report.
const tessel::Value *checked_input(int position, char letter) {
    auto &state = call_state();
    const char *fname = state.fname.c_str();
    // Positions count from 1, and only the caller's inputs qualify. As run_call admits at most
    // kMaxPositions / 2 inputs, a position that passes here is also a valid index into `vars`.
    if (position < 1 || position > static_cast<int>(state.inputs.size())) {
        host_error("%s: Input argument #%d is missing.\n", fname, position);
        return nullptr;
    }
    const tessel::Value &input = state.inputs[static_cast<size_t>(position - 1)];
    switch (letter) {
    case 'd':
    case 'i':
        if (input.kind != tessel::Value::Kind::Real) {
            host_error("%s: Wrong type for input argument #%d: Real matrix expected.\n", fname, position);
            return nullptr;
        }
        if (letter == 'i') {
            // Once a real fetch has lent this input, its pages lie in storage and the value itself
            // reads as zeros, so the elements must be found through input_elements.
            const double *elements = tessel::detail::input_elements(input.real);
            for (size_t j = 0; j < input.real.size(); ++j) {
                const double x = elements[j];
                // The range is tested after truncation, so 2147483647.9 passes as 2147483647 while
                // 2147483648.0 is refused. NaN would slip through both comparisons, hence the
                // isfinite test. This check is what keeps the cast in place_as_int defined.
                if (!std::isfinite(x) || std::trunc(x) < INT32_MIN || std::trunc(x) > INT32_MAX) {
                    host_error(
                        "%s: Wrong value for input argument #%d: finite values within the 32-bit "
                        "integer range expected.\n",
                        fname, position);
                    return nullptr;
                }
            }
        }
        return &input;
    case 'c':
        if (input.kind != tessel::Value::Kind::String) {
            host_error("%s: Wrong type for input argument #%d: String expected.\n", fname, position);
            return nullptr;
        }
        return &input;
    default:
        host_error("%s: Input argument #%d requested with an unknown type code.\n", fname, position);
        return nullptr;
    }
}

// Places a copy of input k, already checked, as 32-bit integers truncated toward zero.
bool place_as_int(int k, const tessel::Value &input, Variable &var) {
    size_t offset = 0;
    // A fresh range is taken on every integer fetch, and the elements come from the input again,
    // so changes the gateway made to an earlier integer copy do not carry over.
    if (!tessel::detail::storage_take(input.real.size() * sizeof(int), offset)) {
        host_error("%s: Input argument #%d does not fit in the host storage.\n", call_state().fname.c_str(), k);
        return false;
    }
    int *out = reinterpret_cast<int *>(reinterpret_cast<char *>(stack_.Stk) + offset);
    const double *elements = tessel::detail::input_elements(input.real);
    for (size_t j = 0; j < input.real.size(); ++j) out[j] = static_cast<int>(elements[j]);
    var = Variable{VarType::Int, input.rows, input.cols, offset};
    return true;
}

}  // namespace

extern "C" {

// The count is the one run_call stores in com_[11] before the entry runs. Returns 1 when it is
// within bounds, 0 after an error has been recorded.
int checkrhs_(char *fname, int *min, int *max, unsigned long fname_len) {
    return check_count("input", name_of(fname, fname_len), com_[11], min, max);
}

int checklhs_(char *fname, int *min, int *max, unsigned long fname_len) {
    return check_count("output", name_of(fname, fname_len), call_state().lhs, min, max);
}

// Applies the same checks as getrhsvar_ but takes no storage and gives no index. Sizes come from
// the position's variable, where a string of 5 characters is recorded as 5 by 1.
int checkrhsvar_(int *k, char *code, int *m, int *n, unsigned long code_len) {
    auto &state = call_state();
    const tessel::Value *input = checked_input(*k, code_letter(code, code_len));
    if (!input) return 0;
    const Variable &var = state.vars[static_cast<size_t>(*k)];
    *m = var.rows;
    *n = var.cols;
    return 1;
}

// Gives the variable's sizes and its 1-based storage index, counted in elements of its type: byte
// offset 16 is index 3 for reals, 5 for integers and 17 for text. A string needs no placing,
// because place_input copied it into storage before the entry ran. A repeated real fetch finds the
// type already Real and returns the same storage, including what the gateway wrote there.
int getrhsvar_(int *k, char *code, int *m, int *n, int *l, unsigned long code_len) {
    auto &state = call_state();
    const char *fname = state.fname.c_str();
    int position = *k;
    char letter = code_letter(code, code_len);
    const tessel::Value *input = checked_input(position, letter);
    if (!input) return 0;
    Variable &var = state.vars[static_cast<size_t>(position)];
    if (letter == 'd' && var.type != VarType::Real) {
        // The first real fetch lends a large input's pages, or copies the elements in (again,
        // after an integer fetch).
        size_t offset = 0;
        if (!tessel::detail::lend_input(input->real, offset)) {
            // This sets `offset` anew, whatever the refused lend left in it.
            if (!tessel::detail::storage_take(input->real.size() * sizeof(double), offset)) {
                host_error("%s: Input argument #%d does not fit in the host storage.\n", fname, position);
                return 0;
            }
            // An empty input still gets a valid offset from a zero-byte take, but its data pointer
            // may be null, which memcpy does not allow even for zero bytes.
            if (!input->real.empty())
                std::memcpy(reinterpret_cast<char *>(stack_.Stk) + offset, tessel::detail::input_elements(input->real),
                            input->real.size() * sizeof(double));
        }
        var = Variable{VarType::Real, input->rows, input->cols, offset};
    } else if (letter == 'i' && !place_as_int(position, *input, var)) {
        return 0;
    }
    *m = var.rows;
    *n = var.cols;
    *l = tessel::detail::storage_index(var.type, var.offset);
    return 1;
}

int createvar_(int *k, char *code, int *m, int *n, int *l, unsigned long code_len) {
    auto &state = call_state();
    const char *fname = state.fname.c_str();
    int position = *k;
    char letter = code_letter(code, code_len);
    // Strings can be fetched but not created, so 'c' is refused along with unknown codes.
    if (letter != 'd' && letter != 'i') {
        host_error("%s: Output variable #%d requested with an unknown type code.\n", fname, position);
        return 0;
    }
    // Unlike a fetch, this may use positions beyond the inputs; `vars` has one extra slot so that
    // the highest position is a valid index.
    if (position < 1 || position > tessel::detail::kMaxPositions) {
        host_error("%s: Output variable position %d is out of range 1 to %d.\n", fname, position,
                   tessel::detail::kMaxPositions);
        return 0;
    }
    // Zero sizes are allowed: the variable then takes no bytes but still has a position and an
    // index.
    if (*m < 0 || *n < 0) {
        host_error(
            "%s: Wrong size for output variable #%d: %d-by-%d, sizes must not be "
            "negative.\n",
            fname, position, *m, *n);
        return 0;
    }
    // Every output becomes an interpreter value, integers widened to reals, so one beyond
    // the interpreter's element limit is refused before any storage is taken.
    int64_t count = int64_t{*m} * int64_t{*n};
    // The product is formed in 64 bits because 65536 by 65536 would overflow an int.
    const bool too_many = count > static_cast<int64_t>(tessel::kMaxValueElements);
    size_t element = letter == 'd' ? sizeof(double) : sizeof(int);
    size_t offset = 0;
    // A 3-by-4 real output needs 12 * 8 = 96 bytes.
    size_t bytes = too_many ? 0 : static_cast<size_t>(count) * element;
    // A large real output gets pages of its own, so that its result can take them over.
    bool movable =
        letter == 'd' && bytes >= tessel::pages::kLargeBuffer && tessel::detail::storage_take_pages(bytes, offset);
    // When whole huge pages cannot be had, an ordinary take is tried, since it needs no rounding
    // to huge pages and may still fit.
    if (too_many || (!movable && !tessel::detail::storage_take(bytes, offset))) {
        host_error(
            "%s: Output variable #%d is too large: %d-by-%d elements do not fit in the "
            "host storage.\n",
            fname, position, *m, *n);
        return 0;
    }
    VarType type = letter == 'd' ? VarType::Real : VarType::Int;
    // Replaces whatever the position held, an input included; the old storage stays taken until
    // the call ends. The new elements are not cleared and may hold values from earlier use.
    state.vars[static_cast<size_t>(position)] = Variable{type, *m, *n, offset, movable};
    *l = tessel::detail::storage_index(type, offset);
    return 1;
}

}  // extern "C"
