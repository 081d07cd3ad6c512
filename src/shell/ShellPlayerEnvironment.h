#pragma once

#include "userdata/PlayerEnvironment.h"

// What the progress store asks of the device, audio and localisation when it applies the
// player's settings.
class ShellPlayerEnvironment : public PlayerEnvironment {
public:
    void UpdateVolumes() override;
    void SetCurrentLanguage(const std::string& language) override;
    std::string SystemLanguage() override;
    DevicePlatformEnum Platform() override;
};
