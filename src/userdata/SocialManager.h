#pragma once

#include <filesystem>
#include <string>

#include "model/Level.h"
#include "userdata/DevicePlatformEnum.h"
#include "userdata/WorldCatalogue.h"

// What the player can share about a level: a bragging text in the current language, the link to
// the game's page for the platform and a screenshot. Every share raises the share counter and runs
// the bragging achievement check.
class SocialManager {
public:
    // The screenshot is kept in dataFolder (the folder of the preference store).
    static void Init(const std::filesystem::path& dataFolder, WorldCatalogue* worlds,
                     DevicePlatformEnum platform);
    static void Exit();
    // Back to the state before any Init, for tests.
    static void Reset();

    // Captures the screen into the screenshot file; false (logged) when that fails.
    static bool TakeScreenshot();
    static const std::filesystem::path& ScreenshotPath() { return _screenshotPath; }

    static std::string LevelWonText(const Level& level, bool hasImproved, bool hasWon);
    static std::string LevelCreatedText(const Level& level);
    static std::string AppURLForCurrentPlatform();
    static void ShareLevelWon(const Level& level, bool hasImproved, bool hasWon);
    static void ShareLevelCreated(const Level& level);
    // The hand-over to the platform's sharing; the desktop has none, so it is only logged.
    static void Share(const std::string& description, const std::string& url);
    // Percent-encodes everything but the unreserved characters (letters, digits, "-", "_", ".",
    // "~"), byte by byte of the UTF-8 text; a space becomes "%20".
    static std::string UniversalEscapeURL(const std::string& url);

    static constexpr const char* SCREENSHOT_FILENAME = "Quoxle.png";
    static constexpr const char* IOS_APP_URL = "https://quoxle.example/app/ios";
    static constexpr const char* ANDROID_APP_URL = "https://quoxle.example/app/android";
    static constexpr const char* WINDOWS_APP_URL = "https://quoxle.example/app/windows";
    static constexpr const char* WEBSITE_URL = "https://quoxle.example/";

private:
    static std::string CurrentWorldName();

    static inline std::filesystem::path _screenshotPath;
    static inline WorldCatalogue* _worlds = nullptr;
    static inline DevicePlatformEnum _platform = DevicePlatformEnum::Desktop;
};
