/*
 * Passes volume and language changes straight on to the audio and localisation code, and works out
 * the system language and platform afresh on each call from what engine::Device reports.
 */
#include "shell/ShellPlayerEnvironment.h"

#include "content/AudioManager.h"
#include "content/LocalisationHelper.h"
#include "engine/Device.h"
#include "engine/Resources.h"

void ShellPlayerEnvironment::UpdateVolumes() {
    AudioManager::UpdateVolumes();
}

void ShellPlayerEnvironment::SetCurrentLanguage(const std::string& language) {
    LocalisationHelper::SetCurrentLanguage(language);
}

std::string ShellPlayerEnvironment::SystemLanguage() {
    // The first of the user's languages that the game has texts for ("de:fr" plays in French).
    for (const std::string& language : engine::Device::GetPreferredLanguages()) {
        if (engine::Resources::Exists(std::string(LocalisationHelper::FILE_PREFIX) + language))
            return language;
    }
    // Reached when no preferred language has a text file; the result may then be a language the
    // game has no texts for.
    return engine::Device::GetSystemLanguage();
}

DevicePlatformEnum ShellPlayerEnvironment::Platform() {
    std::string platform = engine::Device::GetPlatformName();
    if (platform == "Windows")
        return DevicePlatformEnum::Windows;
    if (platform == "Mac OS X")
        return DevicePlatformEnum::MacOS;
    if (platform == "Android")
        return DevicePlatformEnum::Android;
    // Phones and tablets share this platform name, so the model name decides: one containing iPad
    // gives IPad, and any other gives IPhone.
    if (platform == "iOS") {
        return engine::Device::GetModelName().find("iPad") != std::string::npos
                   ? DevicePlatformEnum::IPad
                   : DevicePlatformEnum::IPhone;
    }
    return DevicePlatformEnum::Desktop;
}
