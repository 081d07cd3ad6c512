/*
 * Answers questions about the host from SDL, environment variables and a system file, and filters
 * addresses before HandOver opens them. The language queries build on one another: each locale
 * string is reduced to a two-letter code, the codes are gathered in order of preference, and the
 * system language is the first of them. Nothing is cached, so every call reads its sources again.
 */
#include "engine/Device.h"

#include <algorithm>

#include <SDL.h>

#include <cctype>
#include <cstdlib>
#include <fstream>

#include "engine/Log.h"

namespace engine {

namespace {

// Takes the leading letters in lower case: "pt_BR.UTF-8" gives "pt", while "C" and "fil" give an
// empty string because they are not two letters long.
std::string LanguageOf(std::string locale) {
    std::string language;
    for (char c : locale) {
        if (!std::isalpha(static_cast<unsigned char>(c)))
            break;
        language.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return language.size() == 2 ? language : "";
}

}  // namespace

std::string Device::GetPlatformName() {
    return SDL_GetPlatform();
}

std::string Device::GetModelName() {
    std::ifstream in("/sys/class/dmi/id/product_name");
    std::string name;
    // If the file cannot be read, the name stays empty and the fallback below applies.
    std::getline(in, name);
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back())))
        name.pop_back();
    return name.empty() ? "Desktop" : name;
}

std::string Device::GetSystemLanguage() {
    const std::vector<std::string> preferred = GetPreferredLanguages();
    return preferred.empty() ? "en" : preferred.front();
}

std::vector<std::string> Device::GetPreferredLanguages() {
    std::vector<std::string> languages;
    const auto add = [&languages](const std::string& locale) {
        const std::string language = LanguageOf(locale);
        if (!language.empty() &&
            std::find(languages.begin(), languages.end(), language) == languages.end())
            languages.push_back(language);
    };
    if (const char* list = std::getenv("LANGUAGE")) {
        std::string entries = list;
        for (std::size_t start = 0; start <= entries.size();) {
            // Without a further colon, find returns npos and min cuts it to the string's end.
            // "fr:en" yields [0,2) and [3,5), then start becomes 6 and the loop ends.
            const std::size_t end = std::min(entries.find(':', start), entries.size());
            add(entries.substr(start, end - start));
            start = end + 1;
        }
    }
    // The usual order of the C library: LC_ALL, LC_MESSAGES, LANG.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // A value without a two-letter code, such as "C", does not end the search: the next
        // variable is tried.
        if (value && *value && !LanguageOf(value).empty()) {
            add(value);
            break;
        }
    }
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        // SDL ends the list with an entry whose language is null; the whole list is a single
        // allocation, freed once.
        for (const SDL_Locale* locale = locales; locale->language; ++locale)
            add(locale->language);
        SDL_free(locales);
    }
    return languages;
}

bool Device::OpenUrl(const std::string& url) {
    bool allowed =
        url.starts_with("https://") || url.starts_with("http://") || url.starts_with("mailto:");
    if (!allowed) {
        Log::Warning("Refusing to open the address " + url);
        return false;
    }
    return HandOver(url);
}

}  // namespace engine
