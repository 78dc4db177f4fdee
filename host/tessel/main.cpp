// tessel: the command-line host. Runs a script file, the text given with -e, standard input
// as a script, or an interactive session when standard input is a terminal (with a history
// kept between sessions and Tab completing names when readline is there).
#include <pwd.h>
#include <sys/select.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include <tessel/host_runtime.h>

#include "interpreter.h"
#include "interrupt.h"

#ifdef TESSEL_HAVE_READLINE
#include <readline/history.h>
#include <readline/readline.h>
#endif

namespace {

constexpr const char *kUsage =
    "usage: tessel              interactive session (script when standard input is not a terminal)\n"
    "       tessel FILE         run the script FILE (\"-\" reads standard input)\n"
    "       tessel -e TEXT      run the statements in TEXT\n"
    "       tessel -h           show this help\n";

int usage_error(const char *what) {
    std::fflush(stdout);
    std::fprintf(stderr, "tessel: %s\n%s", what, kUsage);
    return 2;
}

// Script status: 0 when it ran to the end, 1 after an error, the asked status after exit.
int script_status(tessel::Interpreter &in, tessel::Interpreter::Status s) {
    switch (s) {
    case tessel::Interpreter::Status::Ok: return 0;
    case tessel::Interpreter::Status::Error: return 1;
    case tessel::Interpreter::Status::Exit: return in.exit_code();
    }
    return 1;
}

// Reads a whole file; false with errno set when it cannot (also for a directory).
bool read_file(const char *path, std::string &text) {
    std::FILE *f = std::fopen(path, "rb");
    if (!f) return false;
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    const bool failed = std::ferror(f);
    const int saved = errno;
    std::fclose(f);
    errno = saved;
    return !failed;
}

// The file that keeps the interactive history: $TESSEL_HISTORY, else ~/.tessel_history.
std::string history_file() {
    if (const char *named = std::getenv("TESSEL_HISTORY"); named && *named) return named;
    const char *home = std::getenv("HOME");
    if (!home || !*home) {
        const passwd *user = getpwuid(getuid());
        home = user ? user->pw_dir : nullptr;
    }
    return home && *home ? std::string(home) + "/.tessel_history" : std::string();
}

// Ctrl-C only raises the flag: at the prompt the line reader clears the line, while a
// statement runs the interpreter stops at its next statement boundary.
void on_interrupt(int) { tessel::interrupt_requested.store(true); }

// A script stops the same way; a second Ctrl-C before it reaches a boundary (a long toolbox
// call under way) ends the program at once.
void on_script_interrupt(int) {
    if (tessel::interrupt_requested.exchange(true)) {
        std::signal(SIGINT, SIG_DFL);
        std::raise(SIGINT);
    }
}

void catch_interrupts(void (*handler)(int) = on_interrupt) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a read or select waiting at the prompt returns
    sigaction(SIGINT, &action, nullptr);
}

constexpr std::size_t kHistoryLines = 1000;

#ifdef TESSEL_HAVE_READLINE

tessel::Interpreter *completing_for = nullptr;

// Names for Tab: variables, builtins and toolbox functions, gathered once per completion.
char *next_name(const char *text, int state) {
    static std::vector<std::string> names;
    static std::size_t at;
    if (state == 0) {
        names = completing_for->variable_names();
        for (std::string &n : tessel::Interpreter::builtin_names()) names.push_back(std::move(n));
        for (std::string &n : completing_for->toolbox_names()) names.push_back(std::move(n));
        std::sort(names.begin(), names.end());
        names.erase(std::unique(names.begin(), names.end()), names.end());
        at = 0;
    }
    const std::size_t length = std::strlen(text);
    while (at < names.size()) {
        const std::string &n = names[at++];
        if (n.compare(0, length, text) == 0) return strdup(n.c_str());
    }
    return nullptr;
}

// Whether position `end` of the line is inside a string.
bool in_string(int end) {
    char quote = 0;
    for (int i = 0; i < end && rl_line_buffer[i]; ++i) {
        const char c = rl_line_buffer[i];
        if (quote ? c == quote : (c == '"' || c == '\'')) quote = quote ? 0 : c;
    }
    return quote != 0;
}

// Inside a string the word is all of it since the quote (a file name, slashes included).
char *word_breaks() {
    static char names[] = " \t\n\"'`@$><=;|&{}()[],+-*/\\^~:.!";
    static char strings[] = "\"'";
    return in_string(rl_point) ? strings : names;
}

// Inside a string Tab completes file names (for the file arguments); elsewhere names.
char **complete(const char *text, int start, int) {
    if (in_string(start)) return nullptr;
    rl_attempted_completion_over = 1;
    rl_completion_append_character = '\0';  // a name is followed by '(' or an operator, not a space
    return rl_completion_matches(text, next_name);
}

class LineReader {
public:
    explicit LineReader(tessel::Interpreter &in) : history_(history_file()) {
        completing_for = &in;
        rl_readline_name = "tessel";
        rl_catch_signals = 0;  // Ctrl-C is ours (catch_interrupts)
        rl_attempted_completion_function = complete;
        rl_completion_word_break_hook = word_breaks;
        rl_variable_bind("show-all-if-unmodified", "on");  // a second Tab lists the names that fit
        using_history();
        stifle_history(static_cast<int>(kHistoryLines));
        if (!history_.empty() && read_history(history_.c_str()) != 0) {
            // A first session starts the file, so that each line can be appended as it comes.
            if (std::FILE *f = std::fopen(history_.c_str(), "a")) std::fclose(f);
        }
    }
    ~LineReader() {
        if (!history_.empty()) history_truncate_file(history_.c_str(), static_cast<int>(kHistoryLines));
        completing_for = nullptr;
    }

    // The next line; false at the end of input (Ctrl-D on an empty line).
    bool read(std::string &line) {
        done_ = eof_ = false;
        reader_ = this;
        // Ctrl-C is let through only while waiting for a key, so that one arriving just before
        // the wait ends it rather than waiting for the next key.
        sigset_t interrupt, waiting;
        sigemptyset(&interrupt);
        sigaddset(&interrupt, SIGINT);
        sigprocmask(SIG_BLOCK, &interrupt, &waiting);
        sigdelset(&waiting, SIGINT);
        rl_callback_handler_install("--> ", on_line);
        while (!done_) {
            fd_set ready;
            FD_ZERO(&ready);
            FD_SET(fileno(rl_instream), &ready);
            const int n = pselect(fileno(rl_instream) + 1, &ready, nullptr, nullptr, nullptr, &waiting);
            if (tessel::interrupt_requested.exchange(false)) {
                // Ctrl-C at the prompt drops what was typed and asks again.
                rl_free_line_state();
                rl_callback_sigcleanup();
                rl_replace_line("", 0);
                std::fputs("^C", rl_outstream);
                rl_crlf();
                rl_on_new_line();
                rl_redisplay();
                continue;
            }
            if (n > 0) rl_callback_read_char();
        }
        sigprocmask(SIG_UNBLOCK, &interrupt, nullptr);
        if (eof_) {
            std::fputc('\n', rl_outstream);
            return false;
        }
        line = std::move(line_);
        if (line.find_first_not_of(" \t") != std::string::npos) {
            add_history(line.c_str());
            if (!history_.empty()) append_history(1, history_.c_str());
        }
        return true;
    }

private:
    // Removing the handler here keeps readline from showing the next prompt before the line has run.
    static void on_line(char *text) {
        rl_callback_handler_remove();
        reader_->done_ = true;
        reader_->eof_ = text == nullptr;
        if (text) reader_->line_ = text;
        std::free(text);
    }

    static inline LineReader *reader_ = nullptr;
    std::string history_;
    std::string line_;
    bool done_ = false;
    bool eof_ = false;
};

#else

// Without readline: plain lines, Ctrl-C clears the line, no history file or completion.
class LineReader {
public:
    explicit LineReader(tessel::Interpreter &) {}

    bool read(std::string &line) {
        line.clear();
        std::cout << "--> " << std::flush;
        for (char c;;) {
            const ssize_t n = ::read(STDIN_FILENO, &c, 1);
            if (n < 0 && errno == EINTR) {
                if (tessel::interrupt_requested.exchange(false)) {
                    line.clear();
                    std::cout << "\n--> " << std::flush;
                }
                continue;
            }
            if (n <= 0) {
                if (!line.empty()) return true;
                std::cout << '\n';
                return false;
            }
            if (c == '\n') return true;
            line += c;
        }
    }
};

#endif

int interactive(tessel::Interpreter &in) {
    catch_interrupts();
    LineReader reader(in);
    std::string line;
    while (reader.read(line)) {
        tessel::interrupt_requested.store(false);
        // An error is shown and the session goes on.
        const tessel::Interpreter::Status status = in.run(line, "");
        // A Ctrl-C after the last statement boundary is for this line, not the next one.
        tessel::interrupt_requested.store(false);
        std::cout.flush();
        std::fflush(stdout);
        if (status == tessel::Interpreter::Status::Exit) return in.exit_code();
    }
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    // From the start, so that a Ctrl-C while the toolboxes load stops the script at its first
    // statement; an interactive session puts its own handler in place.
    catch_interrupts(on_script_interrupt);
    std::string source, origin;
    bool have_source = false;
    if (argc == 2 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "-e") == 0) {
        source = argv[2];
        origin = "<command line>";
        have_source = true;
    } else if (argc == 2 && std::strcmp(argv[1], "-") != 0) {
        if (argv[1][0] == '-')
            return usage_error(std::strcmp(argv[1], "-e") == 0 ? "-e needs the text to run" : "unknown option");
        if (!read_file(argv[1], source)) {
            std::fprintf(stderr, "tessel: cannot read %s: %s\n", argv[1], std::strerror(errno));
            return 2;
        }
        origin = argv[1];
        have_source = true;
    } else if (argc > 2) {
        return usage_error("too many arguments");
    }

    std::vector<std::string> errors;
    tessel::load_toolboxes_in(tessel::default_toolbox_dir(), errors);
    for (const std::string &e : errors) std::fprintf(stderr, "tessel: warning: %s\n", e.c_str());

    tessel::Interpreter in(std::cout, std::cerr);
    if (!have_source && argc == 1 && isatty(STDIN_FILENO)) return interactive(in);
    if (!have_source) {
        std::ostringstream text;
        text << std::cin.rdbuf();
        source = text.str();
        origin = "<stdin>";
    }
    int status = script_status(in, in.run(source, origin));
    std::cout.flush();
    std::fflush(stdout);
    return status;
}
