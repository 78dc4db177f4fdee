// Where the library's messages go. The handler and its context are read and replaced under one
// lock, so that a message on one thread and a new handler on another never pair one's handler
// with the other's context; the handler itself runs outside the lock and may print.
#include "messages.h"

#include <cstdio>
#include <mutex>
#include <string>

#include "kelvo/kelvo.h"

namespace {

struct Handler {
    kelvo_message_handler function = nullptr;
    void *context = nullptr;
};

std::mutex handler_lock;
Handler current_handler;

Handler handler() {
    std::lock_guard<std::mutex> hold(handler_lock);
    return current_handler;
}

}  // namespace

namespace kelvo {

void emit_message(const char *text) {
    const Handler h = handler();
    if (h.function) {
        h.function(text, h.context);
        return;
    }
    std::fputs(text, stdout);
    std::fflush(stdout);
}

void print_message(const char *format, int value) {
    const char *translated = gettext(format);
    const int length = std::snprintf(nullptr, 0, translated, value);
    if (length < 0) return;
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), translated, value);
    text.resize(static_cast<size_t>(length));
    emit_message(text.c_str());
}

void print_line(const char *text) { emit_message((std::string(text) + "\n").c_str()); }

}  // namespace kelvo

extern "C" kelvo_message_handler kelvo_set_message_handler(kelvo_message_handler handler, void *context) {
    std::lock_guard<std::mutex> hold(handler_lock);
    const kelvo_message_handler previous = current_handler.function;
    current_handler = {handler, context};
    return previous;
}
