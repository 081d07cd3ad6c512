#pragma once

#include <string>
#include <vector>

namespace engine {

// Facts about the machine the game runs on, and the platform's URL opener.
class Device {
public:
    // "Linux", "Windows", "Mac OS X", ... as SDL names them.
    static std::string GetPlatformName();
    // The machine's product name when the system tells it, else "Desktop".
    static std::string GetModelName();
    // The two-letter code of the user's first preferred language ("fr"), "en" when unknown.
    static std::string GetSystemLanguage();
    // The user's languages in the order preferred, no repeats: the LANGUAGE list, the locale
    // (LC_ALL, LC_MESSAGES or LANG, the first set), then the system's preferred locales.
    static std::vector<std::string> GetPreferredLanguages();
    // Opens the URL with the desktop's opener, started directly (no shell). Only http, https
    // and mailto addresses are opened; false for others or when the opener cannot start.
    static bool OpenUrl(const std::string& url);

    bool IsNetworkReachable() const { return _networkReachable; }
    void SetNetworkReachable(bool reachable) { _networkReachable = reachable; }

private:
    // Gives an address that passed the checks to the system's opener (a browser's new tab).
    static bool HandOver(const std::string& url);
    bool _networkReachable = true;
};

}  // namespace engine
