/*
 * Turns the text of a language file into a lookup table and answers texts by key.
 * SetCurrentLanguage loads the resource, SetLanguage rejects a missing one, and LoadLanguage
 * splits the text into lines and fills the table that Get reads. The table and the current code
 * are static, so a language change affects every caller at once.
 */
#include "content/LocalisationHelper.h"

#include <vector>

#include "engine/Resources.h"
#include "model/DebugHelper.h"

namespace {

// Changes ASCII letters only, so an accented capital keeps its bytes and differs from its small
// form. LoadLanguage and Get must both pass keys through here, or lookups would miss.
std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// Only ASCII white space: a text may end in a no-break space on purpose (texts that the game
// follows with a name).
std::string_view Trim(std::string_view line) {
    const char* blanks = " \t\v\f\r\n";
    size_t first = line.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    size_t last = line.find_last_not_of(blanks);
    return line.substr(first, last - first + 1);
}

// Lines end at a line feed, a carriage return, or both; a final line break adds no line.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r')
            continue;
        lines.push_back(text.substr(start, i - start));
        // A carriage return followed by a line feed is one break. Without the skip, "a\r\nb" would
        // give an empty line between the two and shift the line numbers in the warnings.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

// Replaces the first occurrence only; a text without the marker comes back unchanged.
std::string Replace(std::string text, std::string_view marker, std::string_view value) {
    size_t at = text.find(marker);
    if (at != std::string::npos)
        text.replace(at, marker.size(), value);
    return text;
}

}  // namespace

void LocalisationHelper::SetCurrentLanguage(const std::string& code) {
    if (code == _currentLanguage)
        return;
    // Stored before the load, so a code whose resource is missing is not tried again when the same
    // code is set twice.
    _currentLanguage = code;
    std::optional<std::string> resource = engine::Resources::LoadText(FILE_PREFIX + code);
    if (!resource)
        DebugHelper::LogError("no localisation !");
    SetLanguage(resource);
}

void LocalisationHelper::SetLanguage(const std::optional<std::string>& resource) {
    if (!resource) {
        DebugHelper::LogError("No valid asset file.");
        return;
    }
    LoadLanguage(*resource);
}

void LocalisationHelper::LoadLanguage(const std::string& text) {
    _textTable.clear();
    std::vector<std::string_view> lines = SplitLines(text);
    for (size_t n = 0; n < lines.size(); ++n) {
        std::string_view line = Trim(lines[n]);
        size_t first = line.find(';');
        // Blank lines land here too, since they hold no semicolon. The line is skipped and the
        // rest still loads.
        if (first == std::string_view::npos) {
            std::string warning =
                "Format error in language file '{0}' on line {1}. Each line must be of format: "
                "key;value";
            // {1} is filled first because the text put in for {0} could itself contain "{1}".
            warning = Replace(Replace(warning, "{1}", std::to_string(n + 1)), "{0}", text);
            DebugHelper::LogWarning(warning);
            continue;
        }
        std::string_view key = line.substr(0, first);
        std::string_view rest = line.substr(first + 1);
        // The value ends at a second semicolon, or at the end of the line when there is none:
        // "OK;Yes;note" stores "Yes" under "ok".
        std::string_view value = rest.substr(0, rest.find(';'));
        // The first definition of a key stays.
        if (!_textTable.emplace(Lower(key), std::string(value)).second) {
            std::string warning = "Duplicate key '{1}' in language file '{0}' detected.";
            DebugHelper::LogWarning(Replace(Replace(warning, "{1}", key), "{0}", text));
        }
    }
}

std::string LocalisationHelper::Get(std::string_view key) {
    if (key.empty())
        return "";
    auto found = _textTable.find(Lower(key));
    if (found != _textTable.end())
        return found->second;
    return "Couldn't find key '" + std::string(key) + "' in dictionary.";
}

void LocalisationHelper::Reset() {
    _textTable.clear();
    _currentLanguage.clear();
}
