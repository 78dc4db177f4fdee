// Library messages within one gateway call. Each message is held back until the next one or
// the end of the call, so that a refusal's reason can still be taken as the error instead of
// being printed; a text already shown five times in the call is only counted.
#include "call_messages.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host_interface.h"

namespace kelvo::gateway {

namespace {

struct Notice {
    std::string text;  // as the library gave it
    long count;
};

// Distinct texts counted per call; more than that are printed as they come. The library has
// about twenty messages in all.
constexpr size_t kNoticesTracked = 64;

// Per thread: the host makes its calls on one thread, and a library used from other threads
// meanwhile prints as it always did.
struct CallMessages {
    bool in_call = false;
    std::vector<Notice> notices;  // in the order first seen
    std::optional<std::string> held;
};
thread_local CallMessages call;

// Calling forms of the interpreter the library's texts were written for, and ours.
struct Rename {
    std::string_view theirs, ours;
};
constexpr Rename kRenames[] = {
    {"grand(\"setall\", s1, s2, s3, s4)", "kelvo_grandsetall(s1, s2, s3, s4)"},
};

// Our calling forms in place of theirs, and a line end where the text has none (clcg4's
// notice would otherwise run on into the next output).
std::string as_user_reads(std::string text) {
    for (const Rename &r : kRenames)
        for (size_t at = text.find(r.theirs); at != std::string::npos; at = text.find(r.theirs, at + r.ours.size()))
            text.replace(at, r.theirs.size(), r.ours);
    if (!text.empty() && text.back() != '\n') text += '\n';
    return text;
}

void print(const std::string &text) { tesselprint("%s", text.c_str()); }

void release_held() {
    if (!call.held) return;
    print(as_user_reads(std::move(*call.held)));
    call.held.reset();
}

// The count line after a notice's first five showings. Texts that came in step (the two
// lines of one notice) have equal counts and share one line.
void print_repeat_counts() {
    const auto &n = call.notices;
    for (size_t i = 0; i < n.size();) {
        size_t j = i + 1;
        while (j < n.size() && n[j].count == n[i].count) ++j;
        const long more = n[i].count - kNoticeRepeatsShown;
        if (more > 0) tesselprint("(the same notice %ld more %s)\n", more, more == 1 ? "time" : "times");
        i = j;
    }
}

// The name of their interpreter's generator function that a reason may start with; ours
// takes its place.
constexpr std::string_view kTheirNamePrefix = "Rand: ";

// The reason as an error: fname first, no leading blank lines, continuation lines kept
// aligned under the first line's text, one line end at the end.
std::string as_error(const char *fname, std::string reason) {
    reason.erase(0, reason.find_first_not_of('\n'));
    if (reason.starts_with(kTheirNamePrefix)) reason.erase(0, kTheirNamePrefix.size());
    const size_t indent = std::min(reason.find_first_not_of(' '), reason.size());
    reason.erase(0, indent);
    while (!reason.empty() && reason.back() == '\n') reason.pop_back();
    const std::string prefix = std::string(fname) + ": ";
    const long shift = static_cast<long>(prefix.size()) - static_cast<long>(indent);
    std::string error = prefix;
    for (size_t start = 0; start <= reason.size();) {
        size_t end = reason.find('\n', start);
        if (end == std::string::npos) end = reason.size();
        std::string_view line(reason.data() + start, end - start);
        if (start > 0) {
            error += '\n';
            if (shift > 0 && line.starts_with(' ')) error.append(static_cast<size_t>(shift), ' ');
        }
        error += line;
        start = end + 1;
    }
    return error + "\n";
}

}  // namespace

void library_message(const char *text, void *) {
    if (!call.in_call) {
        print(as_user_reads(text));
        return;
    }
    auto seen = call.notices.begin();
    while (seen != call.notices.end() && seen->text != text) ++seen;
    if (seen == call.notices.end()) {
        if (call.notices.size() < kNoticesTracked) call.notices.push_back({text, 1});
    } else if (++seen->count > kNoticeRepeatsShown) {
        return;
    }
    release_held();
    call.held = text;
}

void begin_call_messages() {
    call.notices.clear();
    call.held.reset();
    call.in_call = true;
}

void end_call_messages() {
    release_held();
    print_repeat_counts();
    call.notices.clear();
    call.in_call = false;
}

void raise_library_refusal(const char *fname) {
    if (!call.held) {
        TesselError(999);
        return;
    }
    const std::string error = as_error(fname, as_user_reads(std::move(*call.held)));
    call.held.reset();
    Tesselerror(999, "%s", error.c_str());
}

}  // namespace kelvo::gateway
