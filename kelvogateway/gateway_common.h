// Helpers shared by the gateway functions: count checks, fetching single values, raising
// the translated messages.
#pragma once

#include <libintl.h>

#include <cstdint>
#include <cstring>

#include "host_interface.h"

namespace kelvo::gateway {

// Size messages shared by the deviate gateways.
constexpr const char *kFirstNotScalar = "%s: Wrong type for first input argument: Scalar expected.\n";
constexpr const char *kSecondNotScalar = "%s: Wrong type for second input argument: Scalar expected.\n";
constexpr const char *kParameterNotScalar = "%s: Wrong type for input argument: Scalar expected.\n";

// Checks the input and output counts; false when the host has refused them.
inline bool check_counts(char *fname, int min_in, int max_in, int min_out, int max_out) {
    unsigned long length = std::strlen(fname);
    return checkrhs_(fname, &min_in, &max_in, length) && checklhs_(fname, &min_out, &max_out, length);
}

// Raises error 999 with a translated message that takes fname as its only argument.
inline void raise_named(const char *message, const char *fname) { Tesselerror(999, gettext(message), fname); }

// Raises error 999 with a translated message that takes no argument.
inline void raise_plain(const char *message) { Tesselerror(999, "%s", gettext(message)); }

// Whether input `position`, as a fetch with `code` would see it, is 1-by-1; false also when
// the host refuses it. The size is read before the fetch, so a refused input is not copied.
inline bool input_is_single(int position, const char *code, bool &refused) {
    int rows = 0, cols = 0;
    refused = !checkrhsvar_(&position, const_cast<char *>(code), &rows, &cols, 1);
    return !refused && int64_t{rows} * cols == 1;
}

// Fetches input `position` with `code`; a value that is not 1-by-1 raises `message` (with
// fname). On success `index` is its storage index.
inline bool fetch_single(char *fname, int position, const char *code, int &index, const char *message) {
    bool refused = false;
    if (!input_is_single(position, code, refused)) {
        if (!refused) raise_named(message, fname);
        return false;
    }
    int rows = 0, cols = 0;
    return getrhsvar_(&position, const_cast<char *>(code), &rows, &cols, &index, 1);
}

// Creates an m-by-n output variable at `position`.
inline bool create_output(int position, const char *code, int m, int n, int &index) {
    return createvar_(&position, const_cast<char *>(code), &m, &n, &index, 1);
}

inline int input_count() { return com_[11]; }

inline void bind_output(int k, int position) { intertessel_[TESSEL_OUTPUT_BINDINGS + k - 1] = position; }

inline void reset_interface_count() { intertessel_[0] = 0; }

// The element count of an m-by-n output the host has created; none when it is not positive.
inline int64_t element_count(int m, int n) {
    int64_t count = int64_t{m} * n;
    return count > 0 ? count : 0;
}

}  // namespace kelvo::gateway
