/*
 * Forwards volume, language and platform requests to the audio, localisation and engine classes,
 * and keeps no state of its own.
 */
#include "shell/ShellPlayerEnvironment.h"

#include "content/AudioManager.h"
#include "content/LocalisationHelper.h"
#include "engine/Device.h"

void ShellPlayerEnvironment::UpdateVolumes() {
    AudioManager::UpdateVolumes();
}

void ShellPlayerEnvironment::SetCurrentLanguage(const std::string& language) {
    LocalisationHelper::SetCurrentLanguage(language);
}

std::string ShellPlayerEnvironment::SystemLanguage() {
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
    // Tablets and phones share this platform name, so the model name has to tell them apart.
    if (platform == "iOS") {
        return engine::Device::GetModelName().find("iPad") != std::string::npos
                   ? DevicePlatformEnum::IPad
                   : DevicePlatformEnum::IPhone;
    }
    // An unlisted platform name ends up here as a generic desktop instead of failing.
    return DevicePlatformEnum::Desktop;
}
