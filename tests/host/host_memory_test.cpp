// What a toolbox call may cost in memory: outputs beyond the value limit are refused before
// any storage is taken, and an input refused for its size is never copied into storage.
// Each case runs in a child process, whose peak resident size shows what the call touched.
// Variables passed to a call by name are lent to it, and are intact afterwards; large inputs
// are lent to host storage by their pages, also to a gateway that writes into them.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "interpreter.h"
#include "tessel/host_runtime.h"

namespace {

using tessel::Value;

// Far below any of the sizes refused here, far above what a refused call may touch.
constexpr long kAllowedGrowthKb = 64 * 1024;

long peak_kb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A matrix of zeros whose pages are not yet touched, as `zeros(rows, cols)` makes it.
Value zeros(int rows, int cols) {
    Value v;
    v.rows = rows;
    v.cols = cols;
    v.real.assign(static_cast<size_t>(rows) * static_cast<size_t>(cols), 0.0);
    return v;
}

struct Outcome {
    std::string error;
    long growth_kb = 0;
};

// Runs the call in a child and gives its error (empty on success) and how far the child's
// peak resident size rose during the call.
Outcome call_in_child(const char *name, const std::function<std::vector<Value>()> &make_args) {
    int fds[2];
    if (pipe(fds) != 0) return {"pipe failed", 0};
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::string error;
        if (!tessel::load_toolbox(KELVO_LOADER, error)) {
            error = "cannot load: " + error;
        } else {
            std::vector<Value> args = make_args();
            long before = peak_kb();
            tessel::CallResult r = tessel::call_toolbox_function(*tessel::find_toolbox_function(name), args, 1);
            long growth = peak_kb() - before;
            error = std::to_string(growth) + " " + (r.ok ? std::string() : r.error);
        }
        (void)!write(fds[1], error.data(), error.size());
        _exit(0);
    }
    close(fds[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    Outcome o;
    size_t space = text.find(' ');
    if (space == std::string::npos) return {"child: " + text, 0};
    o.growth_kb = std::stol(text.substr(0, space));
    o.error = text.substr(space + 1);
    return o;
}

// Scalars for the arguments, with `large` at `position` (1-based) when it is not 0. Built
// in the child and moved into place, so that the large matrix's pages stay untouched.
std::vector<Value> arguments(std::vector<double> scalars, int position = 0, Value large = {}) {
    std::vector<Value> args;
    for (double x : scalars) args.push_back(Value::scalar(x));
    if (position > 0) args[static_cast<size_t>(position - 1)] = std::move(large);
    return args;
}

TEST(HostMemory, OutputsBeyondTheValueLimitAreRefusedBeforeAnyStorageIsTaken) {
    struct Case {
        const char *name;
        std::vector<double> args;
        const char *error;
    };
    // Just past 2^28 elements: 16384 * 16385; the Markov chain's output is integers.
    const Case cases[] = {
        {"kelvo_grandmarkov",
         {5.3e8, 1, 1},
         "kelvo_grandmarkov: Output variable #4 is too large: 1-by-530000000 elements do not fit in the host "
         "storage.\n"},
        {"kelvo_granduin",
         {16384, 16385, 1, 6},
         "kelvo_granduin: Output variable #5 is too large: 16384-by-16385 elements do not fit in the host "
         "storage.\n"},
        {"kelvo_grandunf",
         {16385, 16384, 0, 1},
         "kelvo_grandunf: Output variable #5 is too large: 16385-by-16384 elements do not fit in the host "
         "storage.\n"},
    };
    for (const Case &c : cases) {
        Outcome o = call_in_child(c.name, [&] { return arguments(c.args); });
        EXPECT_EQ(o.error, c.error);
        EXPECT_LT(o.growth_kb, kAllowedGrowthKb) << c.name;
    }
}

TEST(HostMemory, AnInputRefusedForItsSizeIsNotCopied) {
    struct Case {
        const char *name;
        std::vector<double> args;
        int position;  // of the large input
        const char *error;
    };
    const Case cases[] = {
        {"kelvo_grandsetall",
         {1, 0, 3, 4},
         2,
         "kelvo_grandsetall: Wrong type for input argument #2: Scalar expected.\n"},
        // An "i" fetch would make a 1 GB integer copy.
        {"kelvo_grandunf", {0, 2, 0, 1}, 1, "kelvo_grandunf: Wrong type for first input argument: Scalar expected.\n"},
        {"kelvo_grandnor", {1, 2, 0, 0}, 4, "kelvo_grandnor: Wrong size for input argument: Scalar expected for Sd.\n"},
    };
    for (const Case &c : cases) {
        // 2 GB of doubles.
        Outcome o = call_in_child(c.name, [&] { return arguments(c.args, c.position, zeros(16383, 16384)); });
        EXPECT_EQ(o.error, c.error) << c.name;
        EXPECT_LT(o.growth_kb, kAllowedGrowthKb) << c.name;
    }
}

TEST(HostMemory, TheHostsOwnChecksStillComeBeforeTheGatewaysSizeCheck) {
    // A string, or a value no integer fetch accepts, is refused by the host as before.
    EXPECT_EQ(call_in_child("kelvo_grandunf",
                            [] {
                                Value nan_pair = zeros(1, 2);
                                nan_pair.real[0] = 0.0 / 0.0;
                                return arguments({0, 2, 0, 1}, 1, nan_pair);
                            })
                  .error,
              "kelvo_grandunf: Wrong value for input argument #1: finite values within the 32-bit integer range "
              "expected.\n");
    EXPECT_EQ(call_in_child("kelvo_grandsetall",
                            [] {
                                return arguments({1, 0, 3, 4}, 2, Value::string("ab"));
                            })
                  .error,
              "kelvo_grandsetall: Wrong type for input argument #2: Real matrix expected.\n");
}

// An interpreter session on the loaded toolbox.
struct Session {
    std::ostringstream out, err;
    tessel::Interpreter in{out, err};

    std::string run(const std::string &src) {
        out.str("");
        err.str("");
        EXPECT_EQ(in.run(src, "t"), tessel::Interpreter::Status::Ok) << err.str();
        return out.str();
    }
};
TEST(ToolboxArguments, VariablesPassedByNameAreIntactAfterTheCall) {
    Session s;
    std::string error;
    ASSERT_TRUE(tessel::load_toolbox(KELVO_LOADER, error)) << error;
    s.run("x = [-1 0 2]; m = zeros(1, 3); sd = ones(1, 3);");
    const char *const calls[] = {
        "p = kelvo_cdfnor(\"PQ\", x, m, sd);",
        // Refused by the toolbox, after the host has read every argument.
        "kelvo_cdfnor(\"PQ\", x, m, -sd)",
        // A name given twice, and a name beside an expression that reads it.
        "p = kelvo_cdfnor(\"PQ\", x, x, sd);",
        "p = kelvo_cdfnor(\"PQ\", x, m, sd + 0 * x);",
    };
    for (const char *call : calls) {
        s.out.str("");
        s.in.run(call, "t");
        EXPECT_EQ(s.run("disp([x; m; sd])"), "   -1    0    2\n    0    0    0\n    1    1    1\n") << call;
    }
    EXPECT_EQ(s.run("p = kelvo_cdfnor(\"PQ\", x, m, sd); disp(p(2))"), "   0.5\n");
}

TEST(ToolboxArguments, AGatewayThatWritesIntoAnInputLeavesTheCallersValue) {
    // Large inputs are lent to the call by their pages, small ones copied; a write into
    // either goes to the call's own copy.
    Session s;
    std::string error;
    ASSERT_TRUE(tessel::load_toolbox(IN_PLACE_LOADER, error)) << error;
    for (const char *n : {"3", "1e6"}) {
        const std::string size = n;
        s.run("x = 1:" + size + ";");
        for (int round = 0; round < 2; ++round) {
            EXPECT_EQ(s.run("y = in_place_double(x); disp([x(1) x(end) y(1) y(end)] / " + size + ")"),
                      s.run("disp([1 / " + size + " 1 2 / " + size + " 2])"))
                << size << " round " << round;
        }
        // Temporaries too, and every fetch after the first reads the input as it was.
        EXPECT_EQ(s.run("disp(in_place_refetch(x + 0.5) - " + size + ")"), s.run("disp([0.5 0 0.5])")) << size;
        EXPECT_EQ(s.run("disp(sum(in_place_double(x + 1)) - sum(x) * 2)"), s.run("disp(2 * " + size + ")")) << size;
    }
}

// A call holds each large input once: lent, not copied.
TEST(HostMemory, LargeInputsAreLentNotCopied) {
    Outcome o = call_in_child("kelvo_cdfnor", [] {
        std::vector<Value> args;
        args.push_back(Value::string("PQ"));
        for (double fill : {0.5, 0.0, 1.0}) {
            Value v = zeros(1, 1 << 24);
            for (double &x : v.real) x = fill;
            args.push_back(std::move(v));
        }
        return args;
    });
    EXPECT_EQ(o.error, "");
    // The two outputs of 128 MB each and little more; a copy of the inputs would be 384 MB more.
    EXPECT_LT(o.growth_kb, 2 * 128 * 1024 + kAllowedGrowthKb);
}

}  // namespace
