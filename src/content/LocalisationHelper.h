#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

// The texts of the current language, read from the text resource "Localisation/<code>" of
// "key;text" lines. Keys are matched without regard to case; a missing key answers a text
// that says so, which callers show as it is.
class LocalisationHelper {
public:
    // The English texts, which the game cannot start without.
    static constexpr const char* FILE_PREFIX = "Localisation/";
    static constexpr const char* FALLBACK_LANGUAGE_FILE = "Localisation/en";
    static const std::string& CurrentLanguage() { return _currentLanguage; }
    // Loads "Localisation/" + code unless it is already the current code. A missing resource
    // is logged and keeps the previous texts; the code becomes current all the same.
    static void SetCurrentLanguage(const std::string& code);
    // The text of a language resource; none logs "No valid asset file." and changes nothing.
    static void SetLanguage(const std::optional<std::string>& resource);
    // Empties the table and fills it from the text of a language file.
    static void LoadLanguage(const std::string& text);

    static std::string Get(std::string_view key);

    static void Reset();

private:
    static inline std::map<std::string, std::string> _textTable;
    static inline std::string _currentLanguage;
};
