// Reads the #include lines of src/ and tests/ ("..." and <...> naming a folder of ours) and the
// libraries each folder of src/ links (its CMakeLists.txt files) against the layer table, and
// prints every include and link the table does not allow, as file:line, so that the layers stay
// as the design draws them.
//
// usage: quoxle_layering_check LAYER_RULES SOURCE_ROOT

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A "*" among a row's folders lifts the check for that row: CheckFile and CheckLibraries then
// accept every target, even a quoted include of a folder the table does not name.
constexpr const char* EVERY_FOLDER = "*";
// The folder tests/support, which tests may name although it needs no row in the table.
constexpr const char* TEST_SUPPORT = "support";

// Both maps are keyed by the bare folder name, so one folder can have a row in each; AllowedFor
// joins the two for that folder's tests.
struct Rules {
    // Folder of src/ -> the folders it may include.
    std::map<std::string, std::set<std::string>> sources;
    // Folder of tests/ -> the folders its tests may include besides their folder's own.
    std::map<std::string, std::set<std::string>> testExtras;
};

// Each line holds a folder, then the folders it may include, split at white space. "menus ui
// model" becomes sources["menus"] = {"model", "ui"} and "tests/menus userdata" becomes
// testExtras["menus"] = {"userdata"}. A folder alone on its line gets an empty set and may include
// only itself. Throws when the file cannot be opened, which main turns into exit code 2.
Rules ReadRules(const fs::path& file) {
    std::ifstream in(file);
    if (!in) {
        throw std::runtime_error("cannot read " + file.string());
    }
    Rules rules;
    std::string line;
    while (std::getline(in, line)) {
        // Without a '#', find gives npos and substr keeps the whole line.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string folder;
        if (!(words >> folder)) {
            continue;
        }
        std::set<std::string> allowed;
        for (std::string word; words >> word;) {
            allowed.insert(word);
        }
        if (folder.starts_with("tests/")) {
            // Six is the length of "tests/". A later row for the same folder replaces the earlier
            // one; the two are not merged.
            rules.testExtras[folder.substr(6)] = std::move(allowed);
        } else {
            rules.sources[folder] = std::move(allowed);
        }
    }
    return rules;
}

bool IsSourceFile(const fs::path& path) {
    const std::string ext = path.extension().string();
    return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc";
}

// The first folder of a relative path, or "" for a bare file name.
std::string FirstFolder(const std::string& path) {
    // Only the first slash counts: "a/b/C.h" belongs to "a", so subfolders share the row of their
    // top folder.
    const std::size_t slash = path.find('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

// The set is sorted, so {"ui", "model"} reads "only model ui" however the row was written.
std::string Joined(const std::set<std::string>& folders) {
    std::string text;
    for (const std::string& folder : folders) {
        text += (text.empty() ? "" : " ") + folder;
    }
    return text.empty() ? "nothing of ours" : "only " + text;
}

// Holds the table and the source root for one pass. The checks do not stop at a problem: they hand
// it to Report, and the count kept there decides what Run returns.
class Checker {
public:
    Checker(Rules rules, fs::path root) : _rules(std::move(rules)), _root(std::move(root)) {}

    // Returns 0 when nothing was reported and 1 otherwise. Folders without a row come first,
    // because CheckFile later passes over their files in silence.
    int Run() {
        for (const auto& entry : fs::directory_iterator(_root / "src")) {
            if (entry.is_directory() && !_rules.sources.contains(entry.path().filename())) {
                Report("src/" + entry.path().filename().string(), 0,
                       "the folder has no row in the layer table");
            }
        }
        for (const char* top : {"src", "tests"}) {
            // Directory iteration has no fixed order; sorting makes the report come out the same
            // in every run.
            std::vector<fs::path> files;
            for (const auto& entry : fs::recursive_directory_iterator(_root / top)) {
                if (entry.is_regular_file() && IsSourceFile(entry.path())) {
                    files.push_back(entry.path());
                }
            }
            std::sort(files.begin(), files.end());
            for (const fs::path& file : files) {
                CheckFile(file);
            }
        }
        CheckLibraries();
        if (_nbProblems > 0) {
            std::cerr << _nbProblems << " include(s) against the layer table\n";
            return 1;
        }
        std::cout << "every include follows the layer table\n";
        return 0;
    }

private:
    // The folder is the part after src/ or tests/: "src/menus/MainMenuPage.cpp" and
    // "tests/menus/MainMenuPageTest.cpp" both give "menus", and isTest tells them apart.
    void CheckFile(const fs::path& file) {
        const std::string relative = fs::relative(file, _root).generic_string();
        const bool isTest = relative.starts_with("tests/");
        const std::string folder = FirstFolder(relative.substr(relative.find('/') + 1));
        std::set<std::string> allowed;
        if (!AllowedFor(folder, isTest, relative, allowed)) {
            return;
        }
        // Group 1 is the opening quote or bracket, group 2 the path. The pattern is tied to the
        // start of the line, so an include behind // is not read.
        static const std::regex include(R"(^\s*#\s*include\s*([<"])([^">]+)[">])");
        std::ifstream in(file);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            std::smatch match;
            if (!std::regex_search(line, match, include)) {
                continue;
            }
            // <vector> gives "" and <boost/beast/http.hpp> gives "boost"; without a row of that
            // name both count as system headers. A quoted path gets no such pass.
            const std::string target = FirstFolder(match[2].str());
            // <...> names a folder of ours or a system's header.
            if (match[1].str() == "<" && !_rules.sources.contains(target)) {
                continue;
            }
            // A bare name is a neighbour, and a folder may include itself without listing itself.
            // For tests the same name covers the folder in src/ and the one in tests/.
            if (target.empty() || target == folder || allowed.contains(EVERY_FOLDER) ||
                allowed.contains(target)) {
                continue;
            }
            // Tells an unknown folder from a forbidden one. "support" has no row, yet a test file
            // lying directly in tests/ that includes it should read as forbidden, not unknown.
            if (!_rules.sources.contains(target) && !(isTest && target == TEST_SUPPORT)) {
                Report(
                    relative, number,
                    "\"" + match[2].str() + "\": no folder \"" + target + "\" in the layer table");
            } else {
                Report(relative, number,
                       "\"" + match[2].str() + "\": " + (isTest ? "tests of " : "") + folder +
                           " may not include " + target + " (it may include " + Joined(allowed) +
                           ")");
            }
        }
    }

    // The libraries and programs each folder's CMakeLists.txt files define, then every one of
    // them that a quoxle_library DEPS list or a target_link_libraries call of another folder names.
    void CheckLibraries() {
        // The arguments run to the first closing parenthesis and may span lines, which is why each
        // file is searched as one text.
        static const std::regex call(
            R"((quoxle_library|add_executable|target_link_libraries)\s*\(([^)]*)\))");
        static const std::regex word(R"([A-Za-z0-9_:.${}-]+)");
        // The first word is the library or program the call is about; the others are its sources,
        // keywords and dependencies alike.
        struct Call {
            std::string file;
            std::string folder;
            std::vector<std::string> words;
        };
        std::vector<Call> links;
        // Library or program name -> the folder of src/ that defines it. It must be complete
        // before the links are judged, since a link may name a library from a folder read later.
        std::map<std::string, std::string> folderOf;
        for (const auto& [folder, allowed] : _rules.sources) {
            const fs::path dir = _root / "src" / folder;
            // The table may hold a row for a folder that does not exist; the iterator below would
            // throw on it.
            if (!fs::is_directory(dir)) {
                continue;
            }
            for (const auto& entry : fs::recursive_directory_iterator(dir)) {
                if (entry.path().filename() != "CMakeLists.txt") {
                    continue;
                }
                std::ifstream in(entry.path());
                std::stringstream text;
                text << in.rdbuf();
                std::string content;
                for (std::string line; std::getline(text, line);) {
                    // Comments are cut so that a call inside one is not taken for real. The
                    // newline goes back in to keep the last word of a line apart from the first of
                    // the next.
                    content += line.substr(0, line.find('#')) + "\n";
                }
                const std::string relative = fs::relative(entry.path(), _root).generic_string();
                for (auto it = std::sregex_iterator(content.begin(), content.end(), call);
                     it != std::sregex_iterator(); ++it) {
                    const std::string arguments = (*it)[2].str();
                    Call found{relative, folder, {}};
                    for (auto w = std::sregex_iterator(arguments.begin(), arguments.end(), word);
                         w != std::sregex_iterator(); ++w) {
                        found.words.push_back(w->str());
                    }
                    if (found.words.empty()) {
                        continue;
                    }
                    // quoxle_library both defines a name and lists links, so it passes both tests;
                    // target_link_libraries only links and add_executable only defines. The name
                    // must be stored first, as the move below empties the words.
                    if ((*it)[1].str() != "target_link_libraries") {
                        folderOf[found.words.front()] = folder;
                    }
                    if ((*it)[1].str() != "add_executable") {
                        links.push_back(std::move(found));
                    }
                }
            }
        }
        for (const Call& link : links) {
            // at() finds its row: link.folder was taken from the keys of this same map.
            const std::set<std::string>& allowed = _rules.sources.at(link.folder);
            for (std::size_t i = 1; i < link.words.size(); ++i) {
                const auto target = folderOf.find(link.words[i]);
                // Words that no call defined, such as keywords, source names and outside
                // libraries, are not in folderOf and drop out here.
                if (target == folderOf.end() || target->second == link.folder ||
                    allowed.contains(EVERY_FOLDER) || allowed.contains(target->second)) {
                    continue;
                }
                Report(link.file, 0,
                       link.words.front() + " links " + link.words[i] + ": " + link.folder +
                           " may not include " + target->second + " (it may include " +
                           Joined(allowed) + ")");
            }
        }
    }

    // Fills allowed for one file; false means its includes are not to be checked. Tests get their
    // folder's src/ row, their own extras and "support": with the rows "menus ui" and "tests/menus
    // userdata", a menus test may use support, ui and userdata.
    bool AllowedFor(const std::string& folder, bool isTest, const std::string& file,
                    std::set<std::string>& allowed) {
        const auto row = _rules.sources.find(folder);
        const auto extras = _rules.testExtras.find(folder);
        if (!isTest) {
            if (row == _rules.sources.end()) {
                return false;  // reported once for the folder
            }
            allowed = row->second;
            return true;
        }
        if (folder == TEST_SUPPORT || folder.empty()) {
            // Shared helpers of every test folder: they may use the platform and the model.
            allowed = {"model", "engine", "ui"};
            return true;
        }
        // A test folder needs only one of the two rows, so one without a namesake in src/ can live
        // on its extras alone. With neither, each of its files is reported.
        if (row == _rules.sources.end() && extras == _rules.testExtras.end()) {
            Report(file, 0, "tests of \"" + folder + "\", a folder the layer table does not know");
            return false;
        }
        if (row != _rules.sources.end()) {
            allowed = row->second;
        }
        if (extras != _rules.testExtras.end()) {
            allowed.insert(extras->second.begin(), extras->second.end());
        }
        allowed.insert(TEST_SUPPORT);
        return true;
    }

    void Report(const std::string& file, int line, const std::string& problem) {
        std::cerr << file << ":" << line << ": " << problem << "\n";
        ++_nbProblems;
    }

    Rules _rules;
    fs::path _root;
    int _nbProblems = 0;
};

}  // namespace

// Exit codes: 0 for a clean tree, 1 for problems found, 2 when the check could not be done.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: quoxle_layering_check LAYER_RULES SOURCE_ROOT\n";
        return 2;
    }
    // Also catches what the directory iterators throw, for instance when SOURCE_ROOT has no src
    // folder.
    try {
        return Checker(ReadRules(argv[1]), argv[2]).Run();
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 2;
    }
}
