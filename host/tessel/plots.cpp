// Histograms and curves. The terminal histogram uses the block characters of Unicode, eight
// widths to a column. PNG pictures come from gnuplot, started without a shell: its script,
// the data inline, goes to its standard input, and the file name is quoted inside the script,
// so no name or number can run a command.
#include "plots.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>

#include "display.h"
#include "interpreter.h"
#include "values.h"

extern char **environ;

namespace tessel {

namespace {

using Results = std::vector<std::optional<Value>>;

struct Histogram {
    double lo = 0, hi = 0;
    std::vector<std::size_t> counts;
    std::size_t skipped = 0;  // NaN and infinite elements

    double edge(std::size_t j) const {
        const double t = static_cast<double>(j) / static_cast<double>(counts.size());
        return j == counts.size() ? hi : lo * (1 - t) + hi * t;
    }
};

// Equal bins from the smallest to the largest finite element; the last bin holds its upper
// edge. A single distinct value gets a range of width 1 around it. Halves keep hi - lo finite.
Histogram histogram_of(const Value &x, std::size_t nbins, const Expr &call) {
    Histogram h;
    h.lo = INFINITY;
    h.hi = -INFINITY;
    for (double v : x.real) {
        if (!std::isfinite(v)) {
            ++h.skipped;
            continue;
        }
        h.lo = std::min(h.lo, v);
        h.hi = std::max(h.hi, v);
    }
    if (h.lo > h.hi) throw Error(call.text + ": no finite values to count", call.args[0]->where);
    // A range too narrow to divide (one value, or two neighbouring subnormals) is widened
    // about its low end by half a unit, or by a share of the value where half a unit would be
    // lost in rounding (1e20), and kept finite.
    if (!(h.hi / 2 - h.lo / 2 > 0)) {
        const double v = h.lo;
        const double w = std::max(0.5, std::fabs(v) * 0x1p-20);
        h.lo = std::max(v - w, -std::numeric_limits<double>::max());
        h.hi = std::min(v + w, std::numeric_limits<double>::max());
    }
    h.counts.assign(nbins, 0);
    const double half_range = h.hi / 2 - h.lo / 2;
    for (double v : x.real) {
        if (!std::isfinite(v)) continue;
        const double k = std::floor((v / 2 - h.lo / 2) / half_range * static_cast<double>(nbins));
        h.counts[static_cast<std::size_t>(std::clamp(k, 0.0, static_cast<double>(nbins - 1)))]++;
    }
    return h;
}

std::size_t bin_count_arg(const std::vector<Value> &args, const Expr &call) {
    const Value &n = args[1];
    if (!is_scalar(n) || !(n.real[0] >= 1 && n.real[0] <= 1000) || n.real[0] != std::floor(n.real[0]))
        throw Error(call.text + ": argument 2 must be a number of bins from 1 to 1000", call.args[1]->where);
    return static_cast<std::size_t>(n.real[0]);
}

constexpr int kBarColumns = 40;

// A bar of `eighths` eighths of a column: full blocks, then the partial one.
std::string bar(long eighths) {
    static const char *const partial[] = {"", "▏", "▎", "▍", "▌", "▋", "▊", "▉"};
    std::string s;
    for (long k = 0; k < eighths / 8; ++k) s += "█";
    return s + partial[eighths % 8];
}

void draw_in_terminal(std::ostream &out, const Histogram &h) {
    const std::size_t most = *std::max_element(h.counts.begin(), h.counts.end());
    std::vector<std::string> labels;
    std::size_t label_width = 0;
    for (std::size_t j = 0; j < h.counts.size(); ++j) {
        std::string label(1, '[');
        label += format_number(h.edge(j), 4);
        label += ", ";
        label += format_number(h.edge(j + 1), 4);
        label += j + 1 == h.counts.size() ? ']' : ')';
        labels.push_back(std::move(label));
        label_width = std::max(label_width, labels.back().size());
    }
    const std::size_t count_width = std::to_string(most).size();
    for (std::size_t j = 0; j < h.counts.size(); ++j) {
        const std::size_t c = h.counts[j];
        long eighths =
            most == 0 ? 0 : std::lround(static_cast<double>(c) * kBarColumns * 8 / static_cast<double>(most));
        if (c > 0 && eighths == 0) eighths = 1;  // every nonempty bin shows
        const long columns = (eighths + 7) / 8;
        const std::string count = std::to_string(c);
        out << "   " << labels[j] << std::string(label_width - labels[j].size(), ' ') << "  " << bar(eighths)
            << std::string(static_cast<std::size_t>(kBarColumns - columns), ' ') << ' '
            << std::string(count_width - count.size(), ' ') << count << '\n';
    }
    if (h.skipped > 0)
        out << "   (" << h.skipped << (h.skipped == 1 ? " value" : " values") << " not counted: NaN or infinite)\n";
}

// ---- PNG through gnuplot ---------------------------------------------------------------

struct Picture {
    std::string file;
    int width = 640, height = 480;
};

Picture picture_args(const std::vector<Value> &args, std::size_t file_at, const Expr &call) {
    Picture p;
    const Value &f = args[file_at];
    if (f.kind != Value::Kind::String || f.text.empty())
        throw Error(call.text + ": argument " + std::to_string(file_at + 1) + " must be a file name (a string)",
                    call.args[file_at]->where);
    // A line end would end the script's string; other control characters have no place in a name.
    for (unsigned char c : f.text)
        if (c < 0x20 || c == 0x7f)
            throw Error(call.text + ": the file name must not contain control characters", call.args[file_at]->where);
    p.file = f.text;
    if (args.size() > file_at + 1) {
        const Value &s = args[file_at + 1];
        const auto pixels = [](double v) { return v >= 16 && v <= 10000 && v == std::floor(v); };
        if (s.kind != Value::Kind::Real || s.real.size() != 2 || !pixels(s.real[0]) || !pixels(s.real[1]))
            throw Error(call.text + ": argument " + std::to_string(file_at + 2) +
                            " must be [width height] in pixels, each from 16 to 10000",
                        call.args[file_at + 1]->where);
        p.width = static_cast<int>(s.real[0]);
        p.height = static_cast<int>(s.real[1]);
    }
    return p;
}

// A string in gnuplot's single quotes, where only a doubled quote is special.
std::string gnuplot_quoted(const std::string &s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("''") : std::string(1, c);
    return q + "'";
}

std::string gnuplot_number(double x) {
    if (!std::isfinite(x)) return "NaN";  // gnuplot leaves the point out
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", x);
    return text;
}

// The script's head: the PNG terminal, its size and file, and the points as a data block.
std::string script_head(const Picture &p, const std::vector<std::pair<double, double>> &points) {
    std::string s = "set terminal pngcairo size " + std::to_string(p.width) + "," + std::to_string(p.height) + "\n";
    s += "set output " + gnuplot_quoted(p.file) + "\n";
    s += "$points << EOD\n";
    for (const auto &[x, y] : points) s += gnuplot_number(x) + " " + gnuplot_number(y) + "\n";
    return s + "EOD\n";
}

// Runs gnuplot on `script`; throws with what went wrong, including gnuplot's own complaint.
void run_gnuplot(const std::string &script, const Picture &p, const Expr &call) {
    int in[2];
    if (pipe2(in, O_CLOEXEC) != 0)
        throw Error(call.text + ": cannot start gnuplot: " + std::strerror(errno), call.where);
    std::FILE *complaints = std::tmpfile();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (complaints) posix_spawn_file_actions_adddup2(&actions, fileno(complaints), STDERR_FILENO);
    char program[] = "gnuplot";
    char *argv[] = {program, nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    if (spawned != 0) {
        close(in[1]);
        if (complaints) std::fclose(complaints);
        if (spawned == ENOENT)
            throw Error(call.text + ": gnuplot was not found; PNG pictures need it (Debian package gnuplot-nox)",
                        call.where);
        throw Error(call.text + ": cannot start gnuplot: " + std::strerror(spawned), call.where);
    }
    // gnuplot may stop reading after an error: the write then fails instead of killing us.
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &previous);
    for (std::size_t done = 0; done < script.size();) {
        const ssize_t n = write(in[1], script.data() + done, script.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    close(in[1]);
    sigaction(SIGPIPE, &previous, nullptr);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    std::string complaint;
    if (complaints) {
        std::rewind(complaints);
        char line[512];
        // The last line that says something is gnuplot's reason.
        while (std::fgets(line, sizeof line, complaints)) {
            std::string l = line;
            while (!l.empty() && (l.back() == '\n' || l.back() == ' ')) l.pop_back();
            const auto first = l.find_first_not_of(' ');
            if (first != std::string::npos && l.find('^') == std::string::npos) complaint = l.substr(first);
        }
        std::fclose(complaints);
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw Error(call.text + ": gnuplot could not write " + p.file + (complaint.empty() ? "" : ": " + complaint),
                    call.where);
}

void require_vector(const Value &v, std::size_t i, const Expr &call) {
    require_real(v, call.text, call.args[i]->where);
}

}  // namespace

Results builtin_hist(Interpreter &in, std::vector<Value> &args, int, const Expr &call) {
    require_vector(args[0], 0, call);
    const std::size_t nbins = bin_count_arg(args, call);
    const Picture picture = args.size() > 2 ? picture_args(args, 2, call) : Picture{};
    const Histogram h = histogram_of(args[0], nbins, call);
    if (args.size() == 2) {
        draw_in_terminal(in.output(), h);
        return {};
    }
    std::vector<std::pair<double, double>> bins;
    for (std::size_t j = 0; j < nbins; ++j)
        bins.emplace_back(h.edge(j) / 2 + h.edge(j + 1) / 2, static_cast<double>(h.counts[j]));
    std::string script = script_head(picture, bins);
    script += "set style fill solid 0.8 border -1\n";
    script += "set boxwidth " + gnuplot_number((h.hi / 2 - h.lo / 2) * 2 / static_cast<double>(nbins)) + " absolute\n";
    script += "set yrange [0:*]\n";
    script += "plot $points using 1:2 with boxes notitle\n";
    script += "unset output\n";
    run_gnuplot(script, picture, call);
    return {};
}

Results builtin_plot(Interpreter &, std::vector<Value> &args, int, const Expr &call) {
    require_vector(args[0], 0, call);
    require_vector(args[1], 1, call);
    const Value &x = args[0], &y = args[1];
    if (x.real.size() != y.real.size())
        throw Error(call.text + ": x and y must have as many elements (" + size_text(x) + " and " + size_text(y) + ")",
                    call.where);
    std::vector<std::pair<double, double>> points;
    for (std::size_t k = 0; k < x.real.size(); ++k) points.emplace_back(x.real[k], y.real[k]);
    if (std::none_of(points.begin(), points.end(),
                     [](const auto &p) { return std::isfinite(p.first) && std::isfinite(p.second); }))
        throw Error(call.text + ": no point with finite x and y to draw", call.where);
    const Picture picture = picture_args(args, 2, call);
    std::string script = script_head(picture, points);
    script += "plot $points using 1:2 with lines notitle\n";
    script += "unset output\n";
    run_gnuplot(script, picture, call);
    return {};
}

}  // namespace tessel
