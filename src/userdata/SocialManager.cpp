/*
 * Composes the text and link for sharing a level and captures the screenshot that goes with them.
 * ShareLevelWon and ShareLevelCreated build a sentence from the current language and the current
 * world, choose the link for the platform given to Init, and pass both to Share. They then raise
 * the share counter and run the achievement check that depends on it. Init supplies the screenshot
 * path, the world catalogue and the platform that the other methods read.
 */
#include "userdata/SocialManager.h"

#include <system_error>

#include "engine/Application.h"
#include "model/CampaignLevel.h"
#include "model/Config.h"
#include "model/DebugHelper.h"
#include "userdata/AchievementsManager.h"
#include "userdata/UserDataManager.h"

namespace {

bool IsFrench() {
    return Config::Language == "fr";
}

}  // namespace

// The catalogue is borrowed, not owned, and may be null: the texts then carry an empty world name.
// No file is touched until TakeScreenshot.
void SocialManager::Init(const std::filesystem::path& dataFolder, WorldCatalogue* worlds,
                         DevicePlatformEnum platform) {
    _screenshotPath = dataFolder / SCREENSHOT_FILENAME;
    _worlds = worlds;
    _platform = platform;
}

void SocialManager::Exit() {}

void SocialManager::Reset() {
    _screenshotPath.clear();
    _worlds = nullptr;
    _platform = DevicePlatformEnum::Desktop;
}

bool SocialManager::TakeScreenshot() {
    engine::Application* application = engine::Application::Current();
    if (application == nullptr) {
        DebugHelper::LogWarning("TakeScreenshot: no screen to capture");
        return false;
    }
    // A failure to create the folder is not reported by itself; the caller gets the result of the
    // capture that follows.
    std::error_code ignored;
    std::filesystem::create_directories(_screenshotPath.parent_path(), ignored);
    return application->CaptureScreen(_screenshotPath);
}

// Takes the world that is current in the catalogue, not the level's own, so the texts are right
// only while the level's world is the current one.
std::string SocialManager::CurrentWorldName() {
    World* world = _worlds != nullptr ? _worlds->CurrentWorld() : nullptr;
    return world != nullptr ? world->Name : "";
}

std::string SocialManager::LevelWonText(const Level& level, bool hasImproved, bool hasWon) {
    std::string number = std::to_string(level.Number);
    std::string world = CurrentWorldName();
    // The concrete type selects the wording: any level that is not a CampaignLevel is described as
    // a challenge level. The campaign text ignores hasImproved and hasWon.
    bool isCampaign = dynamic_cast<const CampaignLevel*>(&level) != nullptr;
    if (IsFrench()) {
        if (isCampaign) {
            return "J'ai eu la médaille au niveau " + number + " du monde " + world +
                   " de #Quoxle !";
        }
        std::string prefix = hasImproved ? "J'ai amélioré la solution du "
                             : hasWon    ? "J'ai remporté le "
                                         : "";
        return prefix + "niveau de défi " + number + " du monde " + world + " de #Quoxle !";
    }
    if (isCampaign) {
        return "I won the medal in level " + number + " of world " + world + " of #Quoxle !";
    }
    // An improvement takes precedence over a win when both flags are set. With neither, the prefix
    // is empty and the text starts at "challenge level".
    std::string prefix = hasImproved ? "I improved the solution of " : hasWon ? "I won " : "";
    return prefix + "challenge level " + number + " of world " + world + " of #Quoxle !";
}

std::string SocialManager::LevelCreatedText(const Level& level) {
    std::string number = std::to_string(level.Number);
    std::string world = CurrentWorldName();
    if (IsFrench()) {
        return "J'ai créé le niveau " + number + " dans le monde " + world + " de #Quoxle !" +
               " Tu veux relever le défi ?";
    }
    return "I created level " + number + " in world " + world + " of #Quoxle !" +
           " Do you take up the challenge ?";
}

std::string SocialManager::AppURLForCurrentPlatform() {
    switch (_platform) {
        case DevicePlatformEnum::IPhone:
        case DevicePlatformEnum::IPad:
            return IOS_APP_URL;
        case DevicePlatformEnum::Android:
            return ANDROID_APP_URL;
        case DevicePlatformEnum::Windows:
            return WINDOWS_APP_URL;
        // Desktop, MacOS and Other have no link of their own and get the website.
        default:
            return WEBSITE_URL;
    }
}

void SocialManager::ShareLevelWon(const Level& level, bool hasImproved, bool hasWon) {
    Share(LevelWonText(level, hasImproved, hasWon), AppURLForCurrentPlatform());
    // The counter goes up before the check, so that this share already counts towards the
    // achievement tiers.
    UserDataManager::IncrementNbLevelsShared();
    AchievementsManager::CheckForBraggerAchievements();
}

void SocialManager::ShareLevelCreated(const Level& level) {
    Share(LevelCreatedText(level), AppURLForCurrentPlatform());
    UserDataManager::IncrementNbLevelsShared();
    AchievementsManager::CheckForBraggerAchievements();
}

void SocialManager::Share(const std::string& description, const std::string& url) {
    DebugHelper::Log("Share: " + description + " " + url + " (" + _screenshotPath.string() + ")");
}

std::string SocialManager::UniversalEscapeURL(const std::string& url) {
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    std::string escaped;
    // In the worst case every byte turns into three characters, so the string does not have to
    // grow in the loop.
    escaped.reserve(url.size() * 3);
    // The bytes are read as unsigned: with a signed char, a byte above 0x7F would be negative and
    // the shift below would give a negative index.
    for (unsigned char c : url) {
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                          (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == '~';
        if (unreserved) {
            escaped.push_back(static_cast<char>(c));
        } else {
            // The high four bits give the first hex digit and the low four the second: "/" is 0x2F
            // and becomes "%2F", and "é", two bytes in UTF-8, becomes "%C3%A9".
            escaped.push_back('%');
            escaped.push_back(hexDigits[c >> 4]);
            escaped.push_back(hexDigits[c & 0x0f]);
        }
    }
    return escaped;
}
