// What help says: about every function there is, matching what the functions accept, and the
// same text as the README's reference.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "help.h"
#include "interpreter.h"

namespace {

// A file that cannot be opened gives an empty string and no error here; the callers notice it by
// the function names or markers they then fail to find.
std::string read_text(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The toolbox functions the loader file names, in index order.
std::vector<std::string> loader_functions() {
    std::istringstream lines(read_text(KELVO_SOURCE_DIR "/kelvogateway/kelvo.loader"));
    std::vector<std::string> names;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("kelvo_", 0) == 0) names.push_back(line);
    return names;
}

// The status stays -1 when the program could not be started or did not exit normally, so it
// differs from every real exit status.
struct Session {
    int status = -1;
    std::string out;  // standard output and standard error together
};

// Runs `text` in a new process through the shell, so no variable, generator choice or seed carries
// over from one call to the next. Whatever a script depends on must be in the same `text`.
Session run_tessel(const std::string &text) {
    std::string quoted = "'";
    // A single quote cannot be escaped inside single quotes, so each one closes the string, adds
    // an escaped quote and opens it again: a'b becomes 'a'\''b'.
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    quoted += "'";
    const std::string command = std::string(TESSEL_EXE) + " -e " + quoted + " 2>&1";
    Session r;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    char buf[4096];
    // Reading to the end before pclose keeps the program from blocking on a full pipe while this
    // side waits for it to exit.
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) r.out.append(buf, n);
    const int raw = pclose(pipe);
    // An end by a signal gives -1, so a crash cannot pass for an ordinary refusal with status 1.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

TEST(HelpTable, DescribesExactlyTheLoadedToolboxFunctions) {
    std::vector<std::string> described;
    for (const tessel::ToolboxHelp &h : tessel::toolbox_help()) {
        described.emplace_back(h.name);
        EXPECT_FALSE(h.summary.empty()) << h.name;
        EXPECT_FALSE(tessel::calling_forms(h).empty()) << h.name;
        EXPECT_FALSE(h.returns.empty()) << h.name;
        EXPECT_FALSE(h.example.empty()) << h.name;
        bool in_group = false;
        for (const tessel::HelpGroup &g : tessel::toolbox_groups()) in_group |= g.id == h.group;
        EXPECT_TRUE(in_group) << h.name << " is in no group";
    }
    std::vector<std::string> loaded = loader_functions();
    // Stops here when the loader file could not be read or its names no longer start as expected,
    // before the long list comparison.
    ASSERT_EQ(loaded.size(), 34u);
    std::sort(described.begin(), described.end());
    std::sort(loaded.begin(), loaded.end());
    // Both are sorted vectors and not sets, so a function described twice fails just as a missing
    // or an extra one does.
    EXPECT_EQ(described, loaded);
}

TEST(HelpTable, DescribesEveryBuiltin) {
    std::set<std::string> groups;
    for (const tessel::HelpGroup &g : tessel::builtin_groups()) groups.emplace(g.id);
    // Goes from the interpreter's own list to the help table, so a builtin added without a help
    // line fails by name.
    for (const std::string &name : tessel::Interpreter::builtin_names()) {
        const tessel::BuiltinHelp *h = tessel::find_builtin_help(name);
        ASSERT_NE(h, nullptr) << "builtin " << name << " has no help line";
        EXPECT_TRUE(groups.count(std::string(h->group))) << name;
        EXPECT_FALSE(h->summary.empty()) << name;
    }
}

// Each example, run in a fresh session, prints what the help text says it prints.
TEST(HelpExamples, PrintWhatTheHelpShows) {
    for (const tessel::ToolboxHelp &h : tessel::toolbox_help()) {
        // The output includes standard error, so a warning or error message beside the right
        // result would also break the equality below.
        Session r = run_tessel(std::string(h.example));
        EXPECT_EQ(r.status, 0) << h.name << ": " << r.out;
        EXPECT_EQ(r.out, h.example_output) << h.name;
    }
}

// Every option word with its inputs in the listed order is accepted with the listed outputs:
// the call may refuse the values (0.5 for every input), never the word or the counts.
TEST(HelpOptions, MatchWhatTheFunctionsAccept) {
    std::string script;
    int calls = 0;
    for (const tessel::ToolboxHelp &h : tessel::toolbox_help()) {
        for (const tessel::HelpOption &o : h.options) {
            // One more than the number of commas: "Df, P, Q" has two and gives three inputs.
            const auto inputs = std::count(o.inputs.begin(), o.inputs.end(), ',') + 1;
            const auto outputs = std::count(o.outputs.begin(), o.outputs.end(), ',') + 1;
            std::string call = std::string(h.name) + "(\"" + std::string(o.word) + "\"";
            for (int i = 0; i < inputs; ++i) call += ", 0.5";
            call += ")";
            // Two listed outputs are both asked for, so that a function which sets only the first
            // is caught by the "was not set" check below.
            std::string targets = outputs == 2 ? "[a, b] = " : "a = ";
            Session r = run_tessel(targets + call + ";");
            // The exit status is left unchecked because 0.5 may be a value the function refuses.
            // Only messages about the argument counts, the option word in first place or an output
            // without a value count as failures.
            EXPECT_EQ(r.out.find("Wrong number of"), std::string::npos) << call << ": " << r.out;
            EXPECT_EQ(r.out.find("input argument #1"), std::string::npos) << call << ": " << r.out;
            EXPECT_EQ(r.out.find("was not set"), std::string::npos) << call << ": " << r.out;
            ++calls;
            // One input more must be refused: the listed count is the exact one.
            Session extra = run_tessel(targets + call.substr(0, call.size() - 1) + ", 0.5);");
            // The extra input goes in after the closing parenthesis is cut off and before it is
            // put back. Here any failure will do, and its text is not compared.
            EXPECT_NE(extra.status, 0) << call << " with one more input was accepted";
        }
    }
    // Keeps the loop from passing without testing anything, for example when the table has lost
    // its options.
    EXPECT_EQ(calls, 42);  // every option of the eleven functions
}

// The argument counts of the calling forms are the ones the function accepts: too many
// arguments make it say what it expects. kelvo_grandsetsd's forms name the generator each is for.
TEST(HelpForms, ArgumentCountsMatchWhatTheFunctionsAccept) {
    int checked = 0;
    for (const tessel::ToolboxHelp &h : tessel::toolbox_help()) {
        // Functions with options have their counts checked by the test above.
        if (!h.options.empty()) continue;
        std::map<std::string, std::pair<long, long>> counts;  // per generator ("" for any): fewest, most
        for (std::string_view form : h.forms) {
            // The first parenthesis opens the argument list, so commas among the outputs, as in
            // "[P, Q] =", are not counted. An empty list counts as 0, where commas plus one would
            // give 1.
            const std::size_t open = form.find('('), close = form.find(')');
            ASSERT_NE(close, std::string_view::npos) << form;
            const std::string_view args = form.substr(open + 1, close - open - 1);
            const long n = args.empty() ? 0 : std::count(args.begin(), args.end(), ',') + 1;
            std::string rest(form.substr(close + 1));
            rest.erase(0, rest.find_first_not_of(' '));
            // Text after the closing parenthesis, up to a colon, is the generator's name. A form
            // with nothing after it goes under the empty key.
            const std::string generator = rest.empty() ? "" : rest.substr(0, rest.find(':'));
            // The first form for a key sets both bounds to n. try_emplace leaves an existing entry
            // alone, and the next line widens it: forms with 2 and 4 arguments end as the range 2
            // to 4.
            auto [it, fresh] = counts.try_emplace(generator, n, n);
            it->second = {std::min(it->second.first, n), std::max(it->second.second, n)};
        }
        for (const auto &[generator, range] : counts) {
            // The seeding forms take at most four inputs whatever the generator: one too many
            // for that generator, or one too few when it takes four.
            std::string call = std::string(h.name) + "(1, 1, 1, 1, 1, 1, 1)";
            if (!generator.empty()) {
                // Exactly 2 arguments leads to a call with 3, one too many. Exactly 4 leads to a
                // call with 3 as well, which is then one too few.
                const long n = range.second < 4 ? range.second + 1 : range.first - 1;
                // The generator is chosen in the same script as the call, because the next process
                // would start without that choice.
                call = "kelvo_grandsetgen(\"" + generator + "\"); " + std::string(h.name) + "(";
                for (long i = 0; i < n; ++i) call += i ? ", 1" : "1";
                call += ")";
            }
            const Session r = run_tessel(call);
            // The function words a fixed count as "4 expected." and a range as "2 to 4 expected.",
            // so the bounds taken from the forms must match in both ends.
            const std::string expected = range.first == range.second ? std::to_string(range.first) + " expected."
                                                                     : std::to_string(range.first) + " to " +
                                                                           std::to_string(range.second) + " expected.";
            EXPECT_NE(r.out.find("Wrong number of input arguments: " + expected), std::string::npos)
                << h.name << " " << generator << ": the forms say " << expected << " The function says: " << r.out;
            ++checked;
        }
    }
    // Of the 34 functions, the eleven with options leave 23. One of these has six generator
    // entries where the others have one, which adds 5.
    EXPECT_EQ(checked, 23 + 5);  // every function without options, kelvo_grandsetsd once per generator
}

TEST(HelpText, OneFunctionShowsFormsOptionsReturnsAndExample) {
    std::ostringstream out;
    ASSERT_TRUE(tessel::write_function_help(out, "kelvo_cdfchi"));
    // Comparing the whole text also pins the order of the sections, the blank lines and the
    // alignment of the option columns.
    EXPECT_EQ(out.str(),
              "kelvo_cdfchi: the chi-square distribution\n"
              "\n"
              "   [P, Q] = kelvo_cdfchi(\"PQ\", X, Df)\n"
              "   X = kelvo_cdfchi(\"X\", Df, P, Q)\n"
              "   Df = kelvo_cdfchi(\"Df\", P, Q, X)\n"
              "\n"
              "Options (the first argument; the other inputs in this order):\n"
              "   \"PQ\"   X, Df      gives P, Q\n"
              "   \"X\"    Df, P, Q   gives X\n"
              "   \"Df\"   P, Q, X    gives Df\n"
              "\n"
              "Returns matrices of the size of the inputs, computed element by element; a NaN\n"
              "input gives NaN for its element.\n"
              "Search ranges: X [0, 1e300], Df [1e-300, 1e300].\n"
              "\n"
              "Example:\n"
              "   --> x = kelvo_cdfchi(\"X\", 3, 0.95, 0.05)\n"
              "   x  =\n"
              "      7.814727903\n");
    std::ostringstream builtin;
    ASSERT_TRUE(tessel::write_function_help(builtin, "sum"));
    EXPECT_EQ(builtin.str(), "sum: the sum of a vector, of each column of a matrix\n   sum(x)\n");
    // For an unknown name nothing is written, so the caller can tell by the false result alone and
    // print its own message.
    std::ostringstream none;
    EXPECT_FALSE(tessel::write_function_help(none, "kelvo_nosuch"));
    EXPECT_EQ(none.str(), "");
}

TEST(HelpCommand, ListsGroupsAndRefusesUnknownNames) {
    Session all = run_tessel("help()");
    EXPECT_EQ(all.status, 0);
    EXPECT_NE(all.out.find("  Distribution functions:\n     kelvo_cdfbet kelvo_cdfbin"), std::string::npos) << all.out;
    EXPECT_NE(all.out.find(
                  "  Reductions and sorting:\n     sum prod cumsum cumprod mean median var std min max any all sort\n"),
              std::string::npos)
        << all.out;
    Session one = run_tessel("help(\"kelvo_grandbin\")");
    EXPECT_EQ(one.status, 0);
    // Only the beginning is fixed here; the full layout is covered by the test of
    // write_function_help.
    EXPECT_EQ(one.out.rfind("kelvo_grandbin: binomial deviates\n\n   k = kelvo_grandbin(m, n, N, P)\n", 0), 0u)
        << one.out;
    // x is defined in the same script, which shows that help looks among functions and does not
    // accept a variable's name.
    Session unknown = run_tessel("x = 1; help(\"x\")");
    EXPECT_EQ(unknown.status, 1);
    EXPECT_NE(unknown.out.find("help: no function is named 'x'"), std::string::npos) << unknown.out;
    Session number = run_tessel("help(3)");
    EXPECT_EQ(number.status, 1);
    EXPECT_NE(number.out.find("help: give the name of a function"), std::string::npos) << number.out;
}

// The README's reference is the help table written as Markdown; KELVO_UPDATE_README=1 rewrites it.
TEST(HelpReference, ReadmeMatchesTheHelpText) {
    const std::string path = KELVO_SOURCE_DIR "/README.md";
    const std::string begin = "<!-- toolbox reference: begin -->\n", end = "<!-- toolbox reference: end -->\n";
    std::string readme = read_text(path);
    const std::size_t b = readme.find(begin), e = readme.find(end);
    ASSERT_NE(b, std::string::npos);
    ASSERT_NE(e, std::string::npos);
    // With the markers in the wrong order the length e - from below would wrap round to a huge
    // value.
    ASSERT_LT(b, e);
    const std::size_t from = b + begin.size();
    // The replaced part starts after the begin marker's line, so the leading newline makes the
    // blank line between the marker and the text.
    const std::string want = "\n" + tessel::reference_markdown();
    const char *update = std::getenv("KELVO_UPDATE_README");
    // Any value other than 1 leaves the README alone and compares as usual. Both markers stay in
    // place on a rewrite, so it can be repeated, and the run returns without comparing; a further
    // run does that.
    if (update && std::string(update) == "1") {
        readme.replace(from, e - from, want);
        std::ofstream(path, std::ios::binary) << readme;
        return;
    }
    EXPECT_EQ(readme.substr(from, e - from), want) << "README.md differs from the help table: rerun this test "
                                                      "with KELVO_UPDATE_README=1 and check the diff";
}

}  // namespace
