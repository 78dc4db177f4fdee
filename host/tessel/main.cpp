// tessel: the command-line host. Runs a script file, the text given with -e, standard input
// as a script, or an interactive session when standard input is a terminal.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include <tessel/host_runtime.h>

#include "interpreter.h"

#ifdef TESSEL_HAVE_READLINE
#include <readline/history.h>
#include <readline/readline.h>
#endif

namespace {

constexpr const char* kUsage =
    "usage: tessel              interactive session (script when standard input is not a terminal)\n"
    "       tessel FILE         run the script FILE (\"-\" reads standard input)\n"
    "       tessel -e TEXT      run the statements in TEXT\n"
    "       tessel -h           show this help\n";

int usage_error(const char* what) {
    std::fflush(stdout);
    std::fprintf(stderr, "tessel: %s\n%s", what, kUsage);
    return 2;
}

// Script status: 0 when it ran to the end, 1 after an error, the asked status after exit.
int script_status(tessel::Interpreter& in, tessel::Interpreter::Status s) {
    switch (s) {
        case tessel::Interpreter::Status::Ok: return 0;
        case tessel::Interpreter::Status::Error: return 1;
        case tessel::Interpreter::Status::Exit: return in.exit_code();
    }
    return 1;
}

// Reads a whole file; false with errno set when it cannot (also for a directory).
bool read_file(const char* path, std::string& text) {
    std::FILE* f = std::fopen(path, "rb");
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

bool read_line(std::string& line) {
#ifdef TESSEL_HAVE_READLINE
    char* text = readline("--> ");
    if (!text) return false;
    line = text;
    std::free(text);
    if (line.find_first_not_of(" \t") != std::string::npos) add_history(line.c_str());
    return true;
#else
    std::cout << "--> " << std::flush;
    return static_cast<bool>(std::getline(std::cin, line));
#endif
}

int interactive(tessel::Interpreter& in) {
    std::string line;
    while (read_line(line)) {
        // An error is shown and the session goes on.
        if (in.run(line, "") == tessel::Interpreter::Status::Exit) return in.exit_code();
    }
#ifndef TESSEL_HAVE_READLINE
    std::cout << '\n';  // readline ends the prompt line itself
#endif
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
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
        if (argv[1][0] == '-') return usage_error(std::strcmp(argv[1], "-e") == 0 ? "-e needs the text to run" : "unknown option");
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
    for (const std::string& e : errors) std::fprintf(stderr, "tessel: warning: %s\n", e.c_str());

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
