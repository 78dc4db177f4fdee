// Toolbox loading. A loader file names a shared library (a plain file name beside the loader
// file), its entry point, and its functions one per line in index order:
//
//     # comment
//     library libexample.so
//     entry example_
//     example_first
//     example_second
#include "call_state.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// One loaded library. Its index in the list is the toolbox number stored in every ToolboxFunction,
// so records are only appended: removing or reordering them would send calls to the wrong entry.
struct Toolbox {
    std::string loader;
    void *handle = nullptr;
    tessel::detail::ToolboxEntry entry = nullptr;
};

std::vector<Toolbox> &toolboxes() {
    static std::vector<Toolbox> list;
    return list;
}

// The std::less<> comparator lets find_toolbox_function search with a string_view without building
// a std::string first.
std::map<std::string, tessel::ToolboxFunction, std::less<>> &functions() {
    static std::map<std::string, tessel::ToolboxFunction, std::less<>> table;
    return table;
}

std::string trimmed(const std::string &line) {
    // Stripping '\r' as well lets loader files with Windows line ends parse the same way.
    auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    auto last = line.find_last_not_of(" \t\r");
    return line.substr(first, last - first + 1);
}

bool is_identifier(const std::string &s) {
    // The cast to unsigned char is needed because the ctype functions are undefined for negative
    // char values, which non-ASCII bytes can be.
    if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

}  // namespace

namespace tessel {

namespace detail {

// A negative number becomes a huge index in the cast, so at() throws std::out_of_range for it just
// as it does for one past the end.
ToolboxEntry toolbox_entry(int toolbox) { return toolboxes().at(static_cast<size_t>(toolbox)).entry; }

}  // namespace detail

// Reads the whole loader file before opening the library, and registers functions only once the
// entry is found. Each return of false therefore leaves both tables as they were, with the reason
// in error.
bool load_toolbox(const std::string &loader_path, std::string &error) {
    std::ifstream in(loader_path);
    if (!in) {
        error = loader_path + ": cannot read the loader file";
        return false;
    }
    std::string library, entry;
    std::vector<std::string> names;
    std::string line;
    int line_number = 0;
    while (std::getline(in, line)) {
        // Counted before blank and comment lines are skipped, so that messages give the line's
        // real place in the file.
        ++line_number;
        std::string text = trimmed(line);
        if (text.empty() || text[0] == '#') continue;
        std::istringstream words(text);
        std::string first, second, extra;
        // The third word is read only to detect a line with too many: 'foo bar' and 'entry a b'
        // are both refused.
        words >> first >> second >> extra;
        auto where = loader_path + ":" + std::to_string(line_number) + ": ";
        if (!extra.empty() || (!second.empty() && first != "library" && first != "entry")) {
            error = where + "expected 'library FILE', 'entry NAME' or a function name";
            return false;
        }
        if (first == "library") {
            // A plain file name only: the library is always the one beside the loader.
            if (second.empty() || second.find('/') != std::string::npos) {
                error = where + "the library must be a file name without a directory";
                return false;
            }
            library = second;
        } else if (first == "entry") {
            if (!is_identifier(second)) {
                error = where + "the entry must be a symbol name";
                return false;
            }
            entry = second;
        } else {
            if (!is_identifier(first)) {
                error = where + "'" + first + "' is not a function name";
                return false;
            }
            // The position in this list becomes the function's index, so the order of lines in the
            // loader file matters.
            names.push_back(first);
        }
    }
    // Checked after the loop because the library and entry lines may stand anywhere among the
    // function names.
    if (library.empty() || entry.empty()) {
        error = loader_path + ": the loader names no library or no entry";
        return false;
    }

    auto library_path = std::filesystem::path(loader_path).parent_path() / library;
    // RTLD_NOW makes an unresolved function fail here rather than in the middle of a later call;
    // RTLD_GLOBAL lets libraries loaded afterwards use this one's symbols.
    void *handle = dlopen(library_path.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!handle) {
        error = loader_path + ": " + dlerror();
        return false;
    }
    auto symbol = reinterpret_cast<detail::ToolboxEntry>(dlsym(handle, entry.c_str()));
    if (!symbol) {
        error = loader_path + ": the library has no entry '" + entry + "'";
        // No Toolbox record holds the handle yet, so it has to be closed here.
        dlclose(handle);
        return false;
    }

    // Taken before the push_back, so that it equals the index of the new record.
    int toolbox = static_cast<int>(toolboxes().size());
    toolboxes().push_back(Toolbox{loader_path, handle, symbol});
    for (size_t i = 0; i < names.size(); ++i) {
        // Function indexes start at 1: the first name listed gets 1, the second 2. A name already
        // in the table is taken over by the toolbox loaded last.
        functions().insert_or_assign(names[i], ToolboxFunction{names[i], toolbox, static_cast<int>(i) + 1});
    }
    return true;
}

void load_toolboxes_in(const std::string &dir, std::vector<std::string> &errors) {
    std::error_code ec;
    std::vector<std::filesystem::path> loaders;
    for (const auto &item : std::filesystem::directory_iterator(dir, ec)) {
        if (item.path().extension() == ".loader") loaders.push_back(item.path());
    }
    // Directory order is unspecified. Sorting makes the toolbox numbers, and which toolbox wins a
    // shared name, the same on each run.
    std::sort(loaders.begin(), loaders.end());
    for (const auto &path : loaders) {
        std::string error;
        // A loader that fails adds its message and the remaining ones are still tried.
        if (!load_toolbox(path.string(), error)) errors.push_back(error);
    }
}

std::string default_toolbox_dir() {
    char buffer[PATH_MAX];
    // readlink does not terminate its result, so one byte is held back for the '\0' written below.
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) return "lib";
    buffer[length] = '\0';
    // The library folder as seen from the program's folder, the same in a build tree and an
    // installed prefix.
    return (std::filesystem::path(buffer).parent_path() / TESSEL_BIN_TO_LIB).lexically_normal().string();
}

// The pointer leads into the map's own node, which stays put as other names are added; loading a
// toolbox with the same name overwrites what it points to.
const ToolboxFunction *find_toolbox_function(std::string_view name) {
    auto it = functions().find(name);
    return it == functions().end() ? nullptr : &it->second;
}

std::vector<std::string> toolbox_function_names() {
    std::vector<std::string> names;
    for (const auto &[name, f] : functions()) names.push_back(name);
    return names;
}

}  // namespace tessel
