// A script run by tessel's interpreter with the toolboxes loaded as tessel loads them. Any
// outcome of the script is allowed, errors included; a crash, a sanitizer report or a statement
// that does not end (libFuzzer's -timeout) is a fault.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <ostream>
#include <streambuf>
#include <string_view>
#include <thread>
#include <vector>

#include <tessel/host_runtime.h>

#include "interpreter.h"
#include "interrupt.h"
#include "process_generators.h"

namespace {

// Long scripts only repeat what short ones reach, and cost time in proportion.
constexpr std::size_t kMaxScriptBytes = 4096;

// A script may loop for as long as it likes; after this it is interrupted as by Ctrl-C, at its
// next statement boundary, so that only a single statement that never ends counts as a hang.
constexpr auto kScriptBudget = std::chrono::seconds(2);

// The CSV builtins read and write files by any name the script gives (".." and absolute paths
// included): scripts that name them are left out, so the fuzzer writes nothing where it runs.
constexpr std::string_view kFileBuiltins = "csv";

// Results and messages are dropped: only what the interpreter does counts.
class Discard : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char *, std::streamsize n) override { return n; }
};

// Raises the interrupt flag when a script outlives its budget. Each arm and disarm starts a new
// generation, so that a deadline is only ever applied to the run it was set for.
class Watchdog {
public:
    Watchdog() : thread_([this] { watch(); }) {}

    void arm() {
        std::lock_guard lock(mutex_);
        deadline_ = std::chrono::steady_clock::now() + kScriptBudget;
        armed_ = true;
        ++generation_;
        wake_.notify_one();
    }
    void disarm() {
        std::lock_guard lock(mutex_);
        armed_ = false;
        ++generation_;
        tessel::interrupt_requested.store(false);
        wake_.notify_one();
    }

private:
    [[noreturn]] void watch() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return armed_; });
            const unsigned long run = generation_;
            const auto changed = [this, run] { return generation_ != run; };
            if (!wake_.wait_until(lock, deadline_, changed)) tessel::interrupt_requested.store(true);
            wake_.wait(lock, changed);
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::chrono::steady_clock::time_point deadline_;
    bool armed_ = false;
    unsigned long generation_ = 0;
    std::thread thread_;
};

Discard discard;
std::ostream nowhere(&discard);
Watchdog *watchdog = nullptr;
const kelvo_fuzz::ProcessGenerators *initial_generators = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    // plot and hist would start gnuplot, which then writes its picture: a PATH without it
    // leaves them their error path.
    setenv("PATH", "/nonexistent", 1);
    std::vector<std::string> errors;
    tessel::load_toolboxes_in(tessel::default_toolbox_dir(), errors);
    for (const std::string &e : errors) std::fprintf(stderr, "interpreter_fuzzer: %s\n", e.c_str());
    if (!errors.empty() || !tessel::find_toolbox_function("kelvo_grandunf")) {
        std::fprintf(stderr, "interpreter_fuzzer: the kelvo toolbox did not load from %s\n",
                     tessel::default_toolbox_dir().c_str());
        std::abort();
    }
    initial_generators = new kelvo_fuzz::ProcessGenerators;
    watchdog = new Watchdog;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size > kMaxScriptBytes) return 0;
    const std::string_view script(reinterpret_cast<const char *>(data), size);
    if (script.find(kFileBuiltins) != std::string_view::npos) return 0;
    initial_generators->restore();
    tessel::Interpreter interpreter(nowhere, nowhere);
    watchdog->arm();
    interpreter.run(script, "<fuzz>");
    watchdog->disarm();
    return 0;
}
