// The interactive session as a person at a terminal has it: tessel runs on a pseudo-terminal
// and the test types into it and reads the screen's bytes.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// An upper limit on waiting, not a delay: a wait ends as soon as the expected text has come.
constexpr auto kPatience = std::chrono::seconds(20);

// Owns the child process and the test's end of its terminal. Output collects in screen_, and each
// successful wait_for() moves consumed_ past its match, so waits must be written in the order in
// which the texts appear.
class Terminal {
public:
    // Starts tessel on a new pseudo-terminal of `columns` columns, with the environment `env`
    // ("NAME=value") added to a plain one.
    explicit Terminal(const std::vector<std::string> &env, unsigned short columns = 80) {
        winsize size{};
        size.ws_row = 24;
        size.ws_col = columns;
        // Returns twice: 0 in the child, whose standard streams are then the new terminal, and the
        // child's id here. On failure it gives -1, which started() reports.
        pid_ = forkpty(&fd_, nullptr, nullptr, &size);
        if (pid_ == 0) {
            // The environment is built from nothing, so the home directory, locale or key bindings
            // of whoever runs the tests cannot change the result.
            std::vector<std::string> vars = {"TERM=dumb", "INPUTRC=/dev/null", "LANG=C"};
            if (const char *path = std::getenv("PATH")) vars.push_back(std::string("PATH=") + path);
            vars.insert(vars.end(), env.begin(), env.end());
            std::vector<char *> envp;
            // The pointers refer to the strings inside vars, so vars must not grow after this
            // point.
            for (std::string &v : vars) envp.push_back(v.data());
            envp.push_back(nullptr);
            char *argv[] = {const_cast<char *>(TESSEL_EXE), nullptr};
            execve(TESSEL_EXE, argv, envp.data());
            // Reached only when execve fails. The child must leave at once, or it would go on as a
            // second copy of the test program.
            _exit(127);
        }
    }
    ~Terminal() {
        // Once a process has been waited for, its id may belong to another one, so the kill is
        // only for a child not yet reaped.
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (fd_ >= 0) close(fd_);
    }

    bool started() const { return pid_ > 0; }

    void type(const std::string &keys) {
        // A failed ASSERT returns from this method only; the test itself goes on to its next wait.
        ASSERT_EQ(write(fd_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }

    // Reads until the screen shows `text` after what was already consumed; true when it did.
    // The text is searched with carriage returns taken out.
    bool wait_for(const std::string &text) {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        for (;;) {
            // Starting at consumed_ keeps a prompt that was already matched from satisfying a
            // later wait for "--> ".
            const std::size_t at = screen_.find(text, consumed_);
            if (at != std::string::npos) {
                consumed_ = at + text.size();
                return true;
            }
            // The remaining time is worked out again for each read, so output that trickles in
            // cannot stretch the total wait.
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !read_some(static_cast<int>(left.count()))) return false;
        }
    }

    // Waits for the program to end; its exit status, or -1.
    int wait_exit() {
        // Reading goes on until the terminal closes, so the program cannot block on unread output
        // and the last text is there for failure messages. Each read gets the full time limit.
        while (read_some(static_cast<int>(std::chrono::milliseconds(kPatience).count()))) {
        }
        int status = 0;
        if (waitpid(pid_, &status, 0) != pid_) return -1;
        reaped_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    const std::string &screen() const { return screen_; }
    std::string since_last_wait() const { return screen_.substr(consumed_); }

private:
    bool read_some(int timeout_ms) {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, timeout_ms) <= 0) return false;
        char buf[4096];
        const ssize_t n = read(fd_, buf, sizeof buf);
        if (n <= 0) return false;  // EIO once the program has ended
        // The terminal sends each line end as "\r\n"; with the carriage returns dropped, the tests
        // can write plain "\n".
        for (ssize_t i = 0; i < n; ++i)
            if (buf[i] != '\r') screen_ += buf[i];
        return true;
    }

    pid_t pid_ = -1;
    int fd_ = -1;
    bool reaped_ = false;
    std::string screen_;
    std::size_t consumed_ = 0;
};

class Interactive : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep tests that run at the same time in separate
        // directories.
        home_ = fs::path(::testing::TempDir()) / ("tessel_home_" + std::to_string(getpid()) + "_" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(home_);
        fs::create_directories(home_);
        history_ = (home_ / "history").string();
    }
    void TearDown() override { fs::remove_all(home_); }

    std::vector<std::string> env() const { return {"HOME=" + home_.string(), "TESSEL_HISTORY=" + history_}; }

    static std::string read_file(const std::string &path) {
        std::ifstream in(path);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path home_;
    std::string history_;
};

TEST_F(Interactive, CtrlCAtThePromptDropsTheLineAndAsksAgain) {
    Terminal t(env());
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.wait_for("--> "));
    // Sent without a newline, so the line is still being edited when Ctrl-C arrives; waiting for
    // its echo makes sure of that.
    t.type("cleared = 1 +");
    ASSERT_TRUE(t.wait_for("cleared = 1 +")) << t.screen();
    t.type("\x03");
    ASSERT_TRUE(t.wait_for("^C\n--> ")) << t.screen();
    t.type("kept = 2\n");
    ASSERT_TRUE(t.wait_for("kept  =\n   2\n")) << t.screen();
    t.type("cleared\n");  // the dropped line never ran
    ASSERT_TRUE(t.wait_for("Undefined variable or function: cleared")) << t.screen();
    t.type("exit\n");
    EXPECT_EQ(t.wait_exit(), 0) << t.screen();
}

// Ctrl-C while a line runs leaves the session and its variables: a toolbox call in progress
// completes first.
TEST_F(Interactive, CtrlCWhileALineRunsKeepsTheSessionAndItsVariables) {
    Terminal t(env());
    ASSERT_TRUE(t.wait_for("--> "));
    t.type("before = 5;\n");
    ASSERT_TRUE(t.wait_for("--> "));
    // The line holds four calls of 20 million deviates each, to keep it busy while the Ctrl-C is
    // sent.
    const std::string call = "big = kelvo_grandnor(20000000, 1, 0, 1); ";
    t.type(call + call + call + call + "\n");
    // Gives the line time to be read and started, since nothing on the screen marks that moment.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    t.type("\x03");
    t.type("[size(big, 1), before]\n");
    // The first number shows that an interrupted call still left its complete result, the second
    // that an earlier variable survived.
    ASSERT_TRUE(t.wait_for("ans  =\n   20000000          5\n")) << t.screen();
    t.type("exit(3)\n");
    EXPECT_EQ(t.wait_exit(), 3) << t.screen();
}

TEST_F(Interactive, HistoryIsKeptBetweenSessions) {
    {
        Terminal first(env());
        ASSERT_TRUE(first.wait_for("--> "));
        first.type("remembered = 40 + 2;\n");
        ASSERT_TRUE(first.wait_for("--> "));
        first.type("   \n");  // blank lines are not kept
        ASSERT_TRUE(first.wait_for("--> "));
        // Sent on an empty line, where it means the end of input.
        first.type("\x04");  // Ctrl-D ends the session
        EXPECT_EQ(first.wait_exit(), 0) << first.screen();
    }
    EXPECT_EQ(read_file(history_), "remembered = 40 + 2;\n");
    Terminal second(env());
    ASSERT_TRUE(second.wait_for("--> "));
    // The escape sequence a terminal sends for the Up key.
    second.type("\x1b[A");  // Up: the last line of the first session
    ASSERT_TRUE(second.wait_for("remembered = 40 + 2;")) << second.screen();
    second.type("\n");
    ASSERT_TRUE(second.wait_for("--> "));
    second.type("remembered\n");
    ASSERT_TRUE(second.wait_for("remembered  =\n   42\n")) << second.screen();
    second.type("exit\n");
    EXPECT_EQ(second.wait_exit(), 0);
    // The second session adds to the file. The recalled line is kept again although it equals the
    // line before it.
    EXPECT_EQ(read_file(history_), "remembered = 40 + 2;\nremembered = 40 + 2;\nremembered\nexit\n");
}

TEST_F(Interactive, HistoryFileIsInTheHomeDirectoryUnlessNamed) {
    Terminal t({"HOME=" + home_.string()});
    ASSERT_TRUE(t.wait_for("--> "));
    // Both lines are typed at once; the terminal holds the second until the program reads it.
    t.type("z = 1;\nexit\n");
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_EQ(read_file((home_ / ".tessel_history").string()), "z = 1;\nexit\n");
}

TEST_F(Interactive, TabCompletesVariableAndFunctionNames) {
    const fs::path data = home_ / "completion_target.csv";
    std::ofstream(data) << "1\n";
    Terminal t(env());
    ASSERT_TRUE(t.wait_for("--> "));
    t.type("longvariable = 3;\n");
    ASSERT_TRUE(t.wait_for("--> "));
    // The tab stands for the key press. The answer 6 = 3 * 2 comes out only if "longv" was
    // completed to longvariable.
    t.type("longv\t * 2\n");
    ASSERT_TRUE(t.wait_for("ans  =\n   6\n")) << t.screen();
    t.type("kelvo_cdfno\t(\"PQ\", 1.96, 0, 1)\n");
    ASSERT_TRUE(t.wait_for("ans  =\n   0.9750021049\n")) << t.screen();
    t.type("sq\t(16)\n");
    ASSERT_TRUE(t.wait_for("ans  =\n   4\n")) << t.screen();
    // A second Tab lists every name that fits.
    t.type("kelvo_grandse\t");
    // Four names fit, so the first Tab can add only the letter they share. Waiting for it makes
    // sure that the second Tab comes after the first was handled.
    ASSERT_TRUE(t.wait_for("kelvo_grandset")) << t.screen();
    t.type("\t");
    ASSERT_TRUE(t.wait_for("kelvo_grandsetall  kelvo_grandsetcgn  kelvo_grandsetgen  kelvo_grandsetsd\n"))
        << t.screen();
    // Otherwise the unfinished name would become the start of the next line typed.
    t.type("\x15");  // Ctrl-U: drop the line
    // Inside a string, Tab completes file names.
    t.type("f = \"" + (home_ / "completion_t").string() + "\t\n");  // the completion closes the string
    ASSERT_TRUE(t.wait_for("f  =\n   " + data.string() + "\n")) << t.screen();
    t.type("exit\n");
    EXPECT_EQ(t.wait_exit(), 0);
}

TEST_F(Interactive, ResultsFitTheTerminalsWidth) {
    Terminal t(env(), 40);
    ASSERT_TRUE(t.wait_for("--> "));
    t.type("x = 1:10\n");
    // Each number takes five columns, so 8 * 5 = 40 fills the line exactly and the last two go
    // into a second block.
    ASSERT_TRUE(t.wait_for("x  =\n  columns 1 to 8\n    1    2    3    4    5    6    7    8\n\n  columns 9 to 10\n"))
        << t.screen();
    t.type("exit\n");
    EXPECT_EQ(t.wait_exit(), 0);
}

}  // namespace
