// The tessel program as users run it: sources, exit statuses, and the order of what it writes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// Nothing can be escaped inside single quotes, so each quote in the text closes the string, adds
// an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string quote(const std::string &s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// A status of -1 means that the command could not be started or did not exit normally.
struct Outcome {
    int status = -1;
    std::string text;
};

// Runs `tessel ARGS` through the shell; `redirect` picks which streams are captured.
Outcome run(const std::string &args, const std::string &redirect = "2>&1") {
    std::string command = std::string(TESSEL_EXE) + " " + args + " " + redirect;
    Outcome o;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe) return o;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) o.text.append(buf, n);
    int raw = pclose(pipe);
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return o;
}

// The file exists only as long as the object, so the object has to outlive the run that reads it.
class TempScript {
public:
    explicit TempScript(const std::string &text) {
        // The process id separates test programs running at once, and the counter separates
        // scripts within one.
        path_ =
            ::testing::TempDir() + "tessel_cli_" + std::to_string(getpid()) + "_" + std::to_string(counter_++) + ".tsl";
        // The temporary stream is closed at the end of this statement, so the text is on file
        // before tessel opens it.
        std::ofstream(path_, std::ios::binary) << text;
    }
    ~TempScript() { std::remove(path_.c_str()); }
    const std::string &path() const { return path_; }

private:
    static inline int counter_ = 0;
    std::string path_;
};

bool ends_with(const std::string &s, const std::string &tail) {
    // The size check comes first because the unsigned subtraction would wrap for a string shorter
    // than the tail.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(TesselProgram, RunsTextGivenWithDashE) {
    Outcome o = run("-e " + quote("x = [1 2; 3 4]"), "2>/dev/null");
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.text, "x  =\n   1   2\n   3   4\n");
}

TEST(TesselProgram, DisplayComesBeforeTheErrorThatFollowsIt) {
    // Both streams go into one pipe, so the captured text shows the order in which they were
    // really written.
    Outcome o = run("-e " + quote("disp(1); y = 2\nz"));
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(ends_with(o.text, "   1\ny  =\n   2\n<command line>:2:1: Undefined variable or function: z\n"))
        << o.text;
}

TEST(TesselProgram, RunsScriptFilesAndStopsAtTheFirstError) {
    TempScript script("a = 2;\ndisp(a * 3)\nb = [1 2] + [1 2 3]\ndisp(99)\n");
    Outcome o = run(quote(script.path()));
    EXPECT_EQ(o.status, 1);
    // Column 11 is the plus sign. Requiring the message at the very end also proves that disp(99)
    // did not run.
    EXPECT_TRUE(ends_with(o.text, "   6\n" + script.path() + ":3:11: size mismatch for '+': 1x2 and 1x3\n")) << o.text;
}

TEST(TesselProgram, RunsStandardInputThatIsNotATerminal) {
    TempScript script("x = 1:3\n");
    Outcome o = run("< " + quote(script.path()), "2>/dev/null");
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.text, "x  =\n   1   2   3\n");
    o = run("< /dev/null", "2>/dev/null");
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.text, "");
}

TEST(TesselProgram, ExitStatuses) {
    EXPECT_EQ(run("-e " + quote("exit(42); disp(1)")).status, 42);
    EXPECT_EQ(run("-e exit").status, 0);
    EXPECT_EQ(run("-e " + quote("(")).status, 1);
    // The order of the redirections matters: standard error is first pointed at the pipe, and only
    // then is standard output discarded.
    Outcome missing = run("/nonexistent/dir/script.tsl", "2>&1 1>/dev/null");
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.text.find("cannot read /nonexistent/dir/script.tsl"), std::string::npos) << missing.text;
    for (const char *bad : {"-e", "--bogus", "a b", "-e 1 2"}) {
        Outcome usage = run(bad, "2>&1 1>/dev/null");
        EXPECT_EQ(usage.status, 2) << bad;
        EXPECT_NE(usage.text.find("usage: tessel"), std::string::npos) << bad;
    }
}

}  // namespace

namespace {

// Ctrl-C (SIGINT) while a script runs stops it at the next statement boundary with
// "interrupted" on standard error and status 1, rather than killing it where it stands.
TEST(TesselProgram, AnInterruptStopsAScriptAtAStatementBoundary) {
    TempScript script("i = 0;\nwhile 1\n    i = i + 1;\nend\n");
    int err[2];
    ASSERT_EQ(pipe(err), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dup2(err[1], STDERR_FILENO);
        close(err[0]);
        // Started directly, not through a shell, so that the child's process id is tessel's own
        // and the signal reaches it.
        execl(TESSEL_EXE, TESSEL_EXE, script.path().c_str(), static_cast<char *>(nullptr));
        // Reached only if execl fails; _exit ends the copy without running the test program's exit
        // handlers or flushing its buffers.
        _exit(127);
    }
    // While the parent held this write end open, the read loop below would never see end of file.
    close(err[1]);
    usleep(300 * 1000);  // well inside the endless loop
    kill(child, SIGINT);
    std::string text;
    char buf[512];
    // Reading to the end before waiting keeps the child from blocking on a full pipe.
    for (ssize_t n; (n = read(err[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
    close(err[0]);
    int raw = 0;
    ASSERT_EQ(waitpid(child, &raw, 0), child);
    ASSERT_TRUE(WIFEXITED(raw)) << "ended by a signal: " << text;
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    EXPECT_NE(text.find("interrupted"), std::string::npos) << text;
}

}  // namespace
