#pragma once

#include <functional>
#include <string>

#include "network/DeviceNumberFormat.h"

namespace engine {
class PreferenceStore;
}

// The store whose page AskForRating opens; every other platform has none.
enum class StorePlatformEnum : int { IOS = 0, Android = 1, WindowsStore = 2, Other = 3 };

// What the online client is built with. Everything but the configuration address has a default
// that suits the desktop game.
struct NetworkSettings {
    // Where the remote configuration is fetched: a level service's base address, ending in "/".
    std::string configurationUrl;
    // Keeps the last fetched configuration for later runs; none keeps nothing.
    engine::PreferenceStore* configurationCache = nullptr;
    // The decimal separator of numbers sent to the service.
    char decimalSeparator = DeviceNumberFormat::DecimalSeparator();
    StorePlatformEnum storePlatform = StorePlatformEnum::Other;
    // Opens a link in the platform's browser or store.
    std::function<void(const std::string&)> openUrl;
    // False when the platform knows the network is not reachable; none means reachable.
    std::function<bool()> isNetworkReachable;
    // Seconds since the application started; none counts from the client's construction.
    std::function<float()> timeSinceStart;
    // Headless play: each step gives the running transfers up to its own length of real time to
    // finish (HttpClient::Step), so a script sees the service's answers after the same frames on
    // any machine. A window's frames never wait.
    bool waitForAnswers = false;
};
