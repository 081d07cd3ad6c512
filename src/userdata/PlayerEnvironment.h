#pragma once

#include <string>

#include "userdata/DevicePlatformEnum.h"

// What the progress store asks of the device and tells audio and localisation when the player's
// settings are applied.
class PlayerEnvironment {
public:
    virtual ~PlayerEnvironment() = default;

    // Audio takes Config::SoundVolume and Config::MusicVolume.
    virtual void UpdateVolumes() = 0;
    virtual void SetCurrentLanguage(const std::string& language) = 0;
    // The device's language code, for example "fr".
    virtual std::string SystemLanguage() = 0;
    virtual DevicePlatformEnum Platform() = 0;
};
