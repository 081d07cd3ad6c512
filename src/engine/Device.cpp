#include "engine/Device.h"

#include <SDL.h>

#include <cctype>
#include <cstdlib>
#include <fstream>

#include "engine/Log.h"

namespace engine {

namespace {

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
    std::getline(in, name);
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back())))
        name.pop_back();
    return name.empty() ? "Desktop" : name;
}

std::string Device::GetSystemLanguage() {
    // The usual order of the C library: LC_ALL, LC_MESSAGES, LANG.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) {
            std::string language = LanguageOf(value);
            if (!language.empty())
                return language;
        }
    }
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        std::string language = locales[0].language ? LanguageOf(locales[0].language) : "";
        SDL_free(locales);
        if (!language.empty())
            return language;
    }
    return "en";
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
