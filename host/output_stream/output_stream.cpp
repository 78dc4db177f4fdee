// Console output and error raising for toolbox code.
//
// Console lines go to standard output as they come, flushed so that they interleave with
// the interpreter's own output and errors. Errors are only recorded here: the gateway
// returns after raising one, and the host reports it when the call comes back.
#include "host_interface.h"
#include "../include/tessel/host_errors.h"

#include <cstdarg>
#include <cstdio>
#include <optional>
#include <string>

namespace {

std::optional<std::string> pending_error;

std::string format_message(const char *format, va_list args) {
    va_list probe;
    va_copy(probe, args);
    int length = std::vsnprintf(nullptr, 0, format, probe);
    va_end(probe);
    if (length <= 0) return {};
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<size_t>(length));
    return text;
}

}  // namespace

namespace tessel {

void raise_call_error(std::string message) {
    if (!pending_error) pending_error = std::move(message);
}

bool call_error_pending() { return pending_error.has_value(); }

std::string take_call_error() {
    std::string message = pending_error.value_or(std::string{});
    pending_error.reset();
    return message;
}

}  // namespace tessel

extern "C" {

int tesselprint(const char *format, ...) {
    va_list args;
    va_start(args, format);
    int written = std::vfprintf(stdout, format, args);
    va_end(args);
    std::fflush(stdout);
    return written;
}

int basout_(int *status, int * /*unit*/, char *text, long length) {
    if (status) *status = 0;
    if (text && length > 0) std::fwrite(text, 1, static_cast<size_t>(length), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    return 0;
}

int Tesselerror(int code, const char *format, ...) {
    va_list args;
    va_start(args, format);
    std::string message = format ? format_message(format, args) : std::string{};
    va_end(args);
    if (message.empty()) message = "error " + std::to_string(code);
    tessel::raise_call_error(std::move(message));
    return 0;
}

int TesselError(int code) {
    tessel::raise_call_error("error " + std::to_string(code));
    return 0;
}

}  // extern "C"
